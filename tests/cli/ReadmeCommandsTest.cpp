// The console commands and switches the README names against what the program's own help lists: a command
// or a switch the README tells of that the program does not have is a promise the program breaks.
#include <cwctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/CliTestSupport.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

using Switches = std::set<std::string>;

Switches SwitchesIn(const std::string& text) {
    static const std::regex pattern(R"((^|[^\w-])(--[a-z][a-z0-9-]*))");
    Switches found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[2]);
    return found;
}

// Each command help lists ("junk scan" of the row "junk scan [FILE]   ..."), with the switches its own help
// lists; the program's help counts as the help of "help".
std::map<std::string, Switches> CommandsOfHelp() {
    const CliResult program = RunInProcess({L"help"});
    EXPECT_EQ(program.status, 0);
    std::map<std::string, Switches> commands;
    std::wistringstream rows(program.out.substr(program.out.find(L"Commands:\n") + 10));
    std::wstring row;
    // A row's left column starts after two blanks and ends at the gap before the summary.
    while (std::getline(rows, row) && row.starts_with(L"  ")) {
        if (!iswlower(row[2])) continue;  // "--version", or a summary's further line
        std::wistringstream words(row.substr(2, row.find(L"   ", 2) - 2));
        std::vector<std::wstring> name;
        for (std::wstring word; words >> word && iswlower(word[0]);) name.push_back(word);
        if (name == std::vector<std::wstring>{L"help"}) continue;  // its help is the program's, below
        std::vector<std::wstring> asked = name;
        asked.insert(asked.begin(), L"help");
        const CliResult help = RunInProcess(asked);
        EXPECT_EQ(help.status, 0) << ToUtf8(row);
        std::string joined;
        for (const std::wstring& word : name) joined.append(joined.empty() ? "" : " ").append(ToUtf8(word));
        commands[joined] = SwitchesIn(ToUtf8(help.out));
    }
    commands["help"] = SwitchesIn(ToUtf8(program.out));
    return commands;
}

// The words of a command line's start, up to its first operand or switch ("junk scan" of "junk scan --root").
std::string LeadingWords(const std::string& text) {
    static const std::regex words(R"(^[a-z][a-z-]*( [a-z][a-z-]*)*)");
    std::smatch match;
    return std::regex_search(text, match, words) ? match.str(0) : std::string();
}

// The longest command help lists that the words begin with; empty when they begin with none.
std::string CommandOf(std::string words, const std::map<std::string, Switches>& commands) {
    while (!words.empty() && !commands.contains(words)) {
        const size_t blank = words.rfind(' ');
        words.resize(blank == std::string::npos ? 0 : blank);
    }
    return words;
}

struct Line {
    size_t line;
    std::string text;
};

std::vector<Line> LinesOf(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    size_t number = 0;
    for (std::string line; std::getline(in, line);) lines.push_back({++number, line});
    return lines;
}

// Every command the README names and every switch it gives them, each against help. A switch on the line
// that names a command belongs to that command; any other switch to some command.
std::vector<std::string> BrokenPromises(const std::string& readme, const std::map<std::string, Switches>& commands) {
    Switches every;
    for (const auto& [name, switches] : commands) every.insert(switches.begin(), switches.end());
    std::vector<std::string> broken;
    bool inJson = false;
    for (const auto& [number, line] : LinesOf(readme)) {
        const std::string where = "README line " + std::to_string(number) + ": ";
        if (line.starts_with("#")) inJson = line == "### JSON documents";
        Switches ofLine = SwitchesIn(line);
        for (const std::string prefix : {"sweepora-cli ", "scripts/run --cli "}) {
            for (size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at + 1)) {
                const std::string rest = line.substr(at + prefix.size()), words = LeadingWords(rest);
                const std::string command = CommandOf(words, commands);
                if (command.empty()) {
                    broken.push_back(where + "no command \"" + words + "\"");
                    continue;
                }
                for (const std::string& given : SwitchesIn(rest)) {
                    if (!commands.at(command).contains(given))
                        broken.push_back(where + "\"" + command + "\" has no " + given);
                    ofLine.erase(given);
                }
            }
        }
        // scripts/run's own switch, not the program's.
        if (line.find("scripts/run --cli") != std::string::npos) ofLine.erase("--cli");
        for (const std::string& given : ofLine)
            if (!every.contains(given)) broken.push_back(where + "no command has " + given);
        // A JSON paragraph ("- `preview` and `erase`: ...") names its commands before its colon.
        if (inJson && line.starts_with("- `")) {
            const std::string names = line.substr(0, line.find("`:") + 1);
            static const std::regex quoted("`([^`]+)`");
            for (std::sregex_iterator it(names.begin(), names.end(), quoted), end; it != end; ++it)
                if (!commands.contains((*it)[1])) broken.push_back(where + "no command \"" + std::string((*it)[1]) + "\"");
        }
    }
    return broken;
}

}  // namespace

TEST(ReadmeCommands, EveryCommandAndSwitchTheReadmeNamesIsInHelp) {
    const std::map<std::string, Switches> commands = CommandsOfHelp();
    ASSERT_TRUE(commands.contains("junk scan")) << "help's commands were not read";
    const std::string readme = ReadmeText();
    ASSERT_NE(readme.find("sweepora-cli "), std::string::npos);
    for (const std::string& broken : BrokenPromises(readme, commands)) ADD_FAILURE() << broken;

    // What the README could get wrong is seen: a switch a command lacks, one no command has, a command that
    // does not exist, in a synopsis line, in prose and in the JSON section.
    const std::pair<std::string, std::string> wrong[] = {
        {"sweepora-cli list [--all] [--json]\n", "\"list\" has no --all"},
        {"Add `--shred-twice` for safety.\n", "no command has --shred-twice"},
        {"`sweepora-cli purge` erases everything.\n", "no command \"purge\""},
        {"scripts/run --cli junk clean --root 'C:\\users'\n", "no command \"junk clean\""},
        {"### JSON documents\n- `junk purge`: {}\n", "no command \"junk purge\""},
    };
    for (const auto& [text, expected] : wrong) {
        SCOPED_TRACE(text);
        const std::vector<std::string> found = BrokenPromises(text, commands);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found[0].find(expected), std::string::npos) << found[0];
    }
}
