// The real sweepora-cli.exe, started as a process of its own: what a script that runs it sees.
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"
#include "common/ProjectVersion.h"
#include "common/Sandbox.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::wstring Keep() const { return scratch / L"keep.txt"; }
    void SetUp() override {
        WriteFileBytes(Keep(), "content that must stay");
        WriteFileBytes(scratch / L"relative.txt", "content that must stay");
        WriteFileBytes(scratch / L"old.tmp", "junk");
    }
    // Nothing done: every file still holds what it held. A file that is gone is told as such, and the
    // cases after it are still checked.
    void ExpectNothingDone() const {
        auto content = [](const std::wstring& file) {
            return FileExists(file) ? ReadFileBytes(file) : ToUtf8(file).append(" is gone");
        };
        EXPECT_EQ(content(Keep()), "content that must stay");
        EXPECT_EQ(content(scratch / L"relative.txt"), "content that must stay");
        EXPECT_EQ(content(scratch / L"old.tmp"), "junk");
    }
};

TEST_F(ProgramTest, UsageErrorsExitWithTwoNameTheFaultAndDoNothing) {
    const std::wstring root = scratch.Path(), keep = Keep(), missing = scratch / L"missing";
    struct Case {
        std::vector<std::wstring> words;
        std::wstring message;  // part of what standard error says
    };
    const Case cases[] = {
        {{}, L"no command given"},
        {{L"erasee"}, L"no command named \"erasee\""},
        {{L"junk"}, L"\"junk\" needs a command"},
        {{L"junk", L"sweep"}, L"no command named \"junk sweep\""},
        {{L"list", L"extra"}, L"unexpected operand extra"},
        {{L"list", L"--json=yes"}, L"--json takes no value"},
        {{L"list", L"--jsn"}, L"unknown option --jsn"},
        {{L"shred"}, L"missing FILE..."},
        // A relative path is refused before the full one beside it is touched.
        {{L"shred", keep, L"relative.txt"}, L"\"relative.txt\" is not a full path"},
        {{L"shred", keep, L"--method", L"3"}, L"--method takes 0|1|2, not \"3\""},
        {{L"shred", keep, L"--passes", L"0"}, L"--passes takes 1-5, not \"0\""},
        {{L"shred", keep, L"--passes"}, L"--passes needs a value"},
        {{L"shred", keep, L"--method", L"1", L"--method=2"}, L"--method is given more than once"},
        {{L"junk", L"scan", L"--root", L"C:relative"}, L"is not a full path"},
        {{L"junk", L"scan", L"--root", missing}, L"is not an existing folder"},
        {{L"junk", L"remove", L"--root", root, L"--mask", L"*.tmp"}, L"--action is missing"},
        {{L"junk", L"remove", L"--root", root, L"--mask", L"*.tmp", L"--action", L"wipe"}, L"not \"wipe\""},
        {{L"junk", L"remove", L"--root", root, L"--mask", L"*.tmp", L"--action", L"move"}, L"needs --to DIR"},
        {{L"junk", L"remove", L"--root", root, L"--mask", L"*.tmp", L"--action", L"move", L"--to", L"out"},
         L"\"out\" is not a full path"},
        {{L"junk", L"remove", L"--root", root, L"--mask", L"*.tmp", L"--action", L"move", L"--to", missing},
         L"is not an existing folder"},
        {{L"junk", L"remove", L"--root", root, L"--mask", L"*.tmp", L"--action", L"delete", L"--to", root},
         L"--to goes with --action move only"},
        {{L"--version", L"list"}, L"--version takes nothing more"},
        {{L"help", L"junk", L"bogus"}, L"no command named \"junk bogus\""},
        // Track ids are ASCII digits as "list" shows them: no other script's digits, no leading zero.
        {{L"erase", L"\u0668"}, L"no track \"\u0668\""},
        {{L"erase", L"\uFF10\uFF18"}, L"no track \"\uFF10\uFF18\""},
        {{L"preview", L"08"}, L"no track \"08\""},
        {{L"preview"}, L"give the tracks to take (ids or keys), --all or --selected"},
        {{L"preview", L"--all", L"windows.temp"}, L"--all and track names cannot be given together"},
        {{L"erase", L"--selected", L"18"}, L"--selected and track names cannot be given together"},
        {{L"preview", L"--all", L"--selected"}, L"--all and --selected cannot be given together"},
        {{L"rules", L"check", missing}, L"no such file: " + missing},
    };
    for (const Case& c : cases) {
        std::wstring shown;
        for (const std::wstring& word : c.words) shown += word + L" ";
        SCOPED_TRACE(ToUtf8(shown));
        CliResult result = RunProgram(c.words, scratch.Path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, L"");
        EXPECT_NE(result.err.find(L"sweepora-cli: "), std::wstring::npos) << ToUtf8(result.err);
        EXPECT_NE(result.err.find(c.message), std::wstring::npos) << ToUtf8(result.err);
        EXPECT_NE(result.err.find(L"--help\" for help"), std::wstring::npos) << ToUtf8(result.err);
        ExpectNothingDone();
    }
    // A script that asked for JSON reads one document from standard output, also when the command fails.
    for (const auto& words : {std::vector<std::wstring>{L"rules", L"check", missing, L"--json"},
                              std::vector<std::wstring>{L"preview", L"--all", L"windows.temp", L"--json"}}) {
        CliResult result = RunProgram(words, scratch.Path());
        EXPECT_EQ(result.status, 2);
        const nlohmann::json document = result.Json();
        EXPECT_EQ(document["version"], 1);
        EXPECT_EQ(document["error"]["exitCode"], 2);
        EXPECT_NE(result.err.find(FromUtf8(document["error"]["message"].get<std::string>())), std::wstring::npos);
    }
}

TEST_F(ProgramTest, ShredExitsWithZeroWhenAllIsDoneAndOneNamingEachFileThatFailed) {
    // A name that is not ASCII reaches a pipe as UTF-8.
    std::wstring first = scratch / L"Pr\u00fcfung \u0436\u2603.txt", second = scratch / L"second.txt";
    WriteFileBytes(first, "secret one");
    WriteFileBytes(second, "secret two");
    CliResult done = RunProgram({L"shred", first, second, L"--passes", L"2"});
    EXPECT_EQ(done.status, 0) << ToUtf8(done.err);
    // Compared whole, so the lines must follow the order of the arguments and no other text may
    // appear.
    EXPECT_EQ(done.out, L"Shredded " + first + L"\nShredded " + second + L"\n");
    EXPECT_EQ(done.err, L"");
    EXPECT_FALSE(FileExists(first));
    EXPECT_FALSE(FileExists(second));

    std::wstring missing = scratch / L"missing.txt", folder = scratch / L"folder";
    MakeFolder(folder);
    WriteFileBytes(first, "secret again");
    // The file that can be shredded stands between two that cannot, so this shows that a failure
    // does not end the run. One failure among successes is enough for status 1.
    CliResult some = RunProgram({L"shred", missing, first, folder});
    EXPECT_EQ(some.status, 1);
    EXPECT_EQ(some.out, L"Shredded " + first + L"\n");
    EXPECT_EQ(some.err, L"sweepora-cli: " + missing + L": no such file\nsweepora-cli: " + folder +
                            L": is a folder, not a file\n");
    EXPECT_FALSE(FileExists(first));
    EXPECT_TRUE(FolderExists(folder));
}

TEST_F(ProgramTest, AFileThatCannotBeOverwrittenKeepsItsNameAndIsNamedAsNotShredded) {
    // Another program holds the file with delete sharing but not write sharing; and a running program
    // asked to shred its own file.
    const std::wstring held = scratch / L"held.doc", program = scratch / L"copy of sweepora-cli.exe";
    WriteFileBytes(held, "held content");
    ASSERT_TRUE(CopyFileW((BuiltProgramFolder() + L"sweepora-cli.exe").c_str(), program.c_str(), TRUE));
    const std::string programBytes = ReadFileBytes(program);
    {
        UniqueFile holder(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        CliResult result = RunProgram({L"shred", held, program, L"--json"}, scratch.Path(), program);
        EXPECT_EQ(result.status, 1);
        const nlohmann::json document = result.Json();
        EXPECT_EQ(document["shredded"], nlohmann::json::array());
        ASSERT_EQ(document["errors"].size(), 2u);
        EXPECT_EQ(document["errors"][0]["kind"], "file");
        EXPECT_EQ(Text(document["errors"][0]["path"]), held);
        EXPECT_EQ(document["errors"][0]["reason"], "not shredded: Another program holds it; it keeps its name and content.");
        EXPECT_EQ(Text(document["errors"][1]["path"]), program);
        const std::wstring reason = L": not shredded: Another program holds it; it keeps its name and content.\n";
        EXPECT_EQ(result.err, L"sweepora-cli: " + held + reason + L"sweepora-cli: " + program + reason);
    }
    // The holder let go: both are there under their names, as they were.
    EXPECT_EQ(ReadFileBytes(held), "held content");
    EXPECT_EQ(ReadFileBytes(program), programBytes);
    EXPECT_EQ(ReadFileBytes(Keep()), "content that must stay");

    CliResult shredded = RunProgram({L"shred", held, L"--json"});
    EXPECT_EQ(shredded.status, 0) << ToUtf8(shredded.err);
    const nlohmann::json entry{{"kind", "file"}, {"path", ToUtf8(held)}, {"bytes", 12}};
    EXPECT_EQ(shredded.Json(), (nlohmann::json{{"shredded", nlohmann::json::array({entry})},
                                               {"errors", nlohmann::json::array()},
                                               {"version", 1}}));
    EXPECT_FALSE(FileExists(held));
}

namespace {

// The line of a help text that starts with "  " and the name (a command or an option), or "" without one.
std::wstring HelpLineOf(const std::wstring& help, std::wstring_view name) {
    // The newline in front ties the match to the start of a line, so the very first line of a help
    // text is not found. The blank at the end keeps a longer name with the same beginning from
    // matching.
    const std::wstring start = L"\n  " + std::wstring(name) + L" ";
    size_t at = help.find(start);
    if (at == std::wstring::npos) return {};
    // Steps over the newline but keeps the two blanks, so a name stands at position 2 of the
    // result. On a last line without a newline the computed length is huge, and substr cuts it to
    // the rest of the text.
    return help.substr(at + 1, help.find(L'\n', at + 1) - at - 1);
}

}  // namespace

TEST_F(ProgramTest, HelpOfTheProgramAndOfEveryCommand) {
    for (const std::vector<std::wstring>& words : {std::vector<std::wstring>{L"--help"}, {L"help"}}) {
        CliResult help = RunProgram(words);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, L"");
        EXPECT_EQ(help.out.rfind(L"sweepora-cli " + std::wstring(kVersion) + L": ", 0), 0u) << ToUtf8(help.out);
        EXPECT_NE(help.out.find(L"\nUsage: sweepora-cli COMMAND"), std::wstring::npos) << ToUtf8(help.out);
        // Each command on a line of its own, with what it does.
        for (const cli::CliCommand* command : cli::CommandTable())
            EXPECT_NE(HelpLineOf(help.out, command->name).find(command->summary), std::wstring::npos)
                << ToUtf8(std::wstring(command->name));
        for (const wchar_t* more : {L"help", L"--version"}) EXPECT_NE(HelpLineOf(help.out, more), L"") << ToUtf8(more);
        EXPECT_NE(help.out.find(L"Exit status: 0"), std::wstring::npos);
    }
    for (const cli::CliCommand* command : cli::CommandTable()) {
        std::vector<std::wstring> words;
        for (size_t start = 0, blank; start <= command->name.size(); start = blank + 1) {
            blank = command->name.find(L' ', start);
            if (blank == std::wstring_view::npos) blank = command->name.size();
            words.emplace_back(command->name.substr(start, blank - start));
        }
        // --help wins over everything else on the line, wrong operands included; "help COMMAND" says the same.
        std::vector<std::wstring> asked = words;
        asked.insert(asked.end(), {L"--bogus", L"--help"});
        CliResult help = RunProgram(asked);
        EXPECT_EQ(help.status, 0) << ToUtf8(std::wstring(command->name));
        EXPECT_EQ(help.out.rfind(L"Usage: sweepora-cli " + std::wstring(command->name), 0), 0u) << ToUtf8(help.out);
        // Each option on a line of its own, with its value's name and what it does.
        for (const cli::CliOption& option : command->options) {
            const std::wstring line = HelpLineOf(help.out, option.name);
            EXPECT_NE(line.find(option.help.substr(0, option.help.find(L'\n'))), std::wstring::npos) << ToUtf8(help.out);
            if (!option.value.empty()) {
                EXPECT_EQ(line.find(std::wstring(option.name) + L" " + std::wstring(option.value)), 2u) << ToUtf8(line);
            }
        }
        EXPECT_NE(HelpLineOf(help.out, L"--help"), L"") << ToUtf8(help.out);
        words.insert(words.begin(), L"help");
        EXPECT_EQ(RunProgram(words).out, help.out);
    }
    CliResult group = RunProgram({L"junk", L"--help"});
    EXPECT_EQ(group.status, 0);
    EXPECT_NE(group.out.find(L"junk scan"), std::wstring::npos);
    EXPECT_NE(group.out.find(L"junk remove"), std::wstring::npos);
}

TEST_F(ProgramTest, VersionIsTheProjectVersion) {
    CliResult version = RunProgram({L"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, L"sweepora-cli " + std::wstring(kVersion) + L"\n");
}

TEST_F(ProgramTest, JunkScanJsonOverASeededTree) {
    MakeFolder(scratch / L"deep\\er");
    // The ending is in capitals while the mask is "*.tmp", so this file also shows that masks
    // ignore case.
    WriteFileBytes(scratch / L"deep\\er\\cache.TMP", "12345");
    WriteFileBytes(scratch / L"deep\\notes.txt", "kept");
    WriteFileBytes(scratch / L"deep\\\u00e9t\u00e9.bak", "123");
    // "deep" lies inside the second root, so its files can be reached through both. The two masks
    // are given in the two spellings an option allows.
    CliResult scan = RunProgram({L"junk", L"scan", L"--root", scratch / L"deep", L"--root", scratch.Path(), L"--mask",
                                 L"*.tmp", L"--mask=*.bak", L"--json"});
    ASSERT_EQ(scan.status, 0) << ToUtf8(scan.err);
    EXPECT_EQ(scan.err, L"");  // no progress line into a pipe
    nlohmann::json document = scan.Json();
    std::vector<std::wstring> paths;
    for (const auto& file : document["files"]) {
        paths.push_back(Text(file["path"]));
        // ISO 8601 in UTC
        EXPECT_EQ(Text(file["modified"]).size(), 20u);
        // Twenty characters leave room for a time in whole seconds: 10 for the date, the "T", 8
        // for the time and the "Z".
        EXPECT_EQ(Text(file["modified"]).back(), L'Z');
    }
    // A root inside another one: its files are listed once.
    std::vector<std::wstring> expected = {scratch / L"deep\\\u00e9t\u00e9.bak", scratch / L"deep\\er\\cache.TMP",
                                          scratch / L"old.tmp"};
    // Both lists are sorted the same way, so neither the order of the scan nor where the accented
    // name sorts matters.
    std::sort(paths.begin(), paths.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(document["count"], 3);
    // cache.TMP has 5 bytes, the .bak file 3 and old.tmp 4, together 12. Listing "deep" once per
    // root would give 5 files and 20 bytes.
    EXPECT_EQ(document["bytes"], 5 + 3 + 4);
    // A scan removes nothing, so each reported size can be compared with the file still on disk.
    for (const auto& file : document["files"])
        EXPECT_EQ(file["bytes"], ReadFileBytes(Text(file["path"])).size());
}

}  // namespace
