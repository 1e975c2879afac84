#include "cli/CliCommands.h"

#include <algorithm>
#include <cwctype>
#include <exception>

#include "SweeporaVersion.h"
#include "cli/CliArguments.h"
#include "cli/CliOptions.h"
#include "cli/PolicyRefusals.h"
#include "support/Error.h"

namespace sweepora::cli {

namespace {

constexpr const CliCommand* kTable[] = {
    &kListCommand,      &kPreviewCommand,    &kEraseCommand,       &kShredCommand,
    &kJunkScanCommand,  &kJunkRemoveCommand, &kStartupListCommand, &kWipeFreeCommand,
    &kRulesCheckCommand, &kPolicyShowCommand, &kScheduleShowCommand, &kScheduleSetCommand, &kScheduleOffCommand,
};

constexpr wchar_t kVersion[] = L"" SWEEPORA_VERSION_TEXT;

std::wstring Program() { return kProgramName; }

// The command whose words begin the command line, the longest one; how many words its name took.
const CliCommand* FindCommand(std::span<const std::wstring> words, size_t& nameWords) {
    const CliCommand* best = nullptr;
    for (const CliCommand* command : kTable) {
        std::wstring_view name = command->name;
        size_t count = 0;
        bool matches = true;
        while (matches && !name.empty()) {
            size_t blank = name.find(L' ');
            std::wstring_view word = name.substr(0, blank);
            matches = count < words.size() && words[count] == word;
            ++count;
            name = blank == std::wstring_view::npos ? std::wstring_view{} : name.substr(blank + 1);
        }
        if (matches && (!best || count > nameWords)) {
            best = command;
            nameWords = count;
        }
    }
    return best;
}

// The commands whose name begins with the word ("junk": "junk scan", "junk remove").
std::vector<const CliCommand*> CommandsOfGroup(const std::wstring& word) {
    std::vector<const CliCommand*> group;
    for (const CliCommand* command : kTable)
        if (command->name.starts_with(word + L" ")) group.push_back(command);
    return group;
}

std::wstring UsageLine(const CliCommand& command) {
    std::wstring line = Program() + L" " + std::wstring(command.name);
    if (!command.operands.empty()) line += L" " + std::wstring(command.operands);
    for (const CliOption& option : command.options) {
        // An option that is one of the operands' alternatives is shown there already.
        if (std::wstring_view(command.operands).find(option.name) != std::wstring_view::npos) continue;
        std::wstring shown(option.name);
        if (!option.value.empty()) shown += L" " + std::wstring(option.value);
        line += option.required ? L" " + shown : L" [" + shown + (option.repeatable ? L"]..." : L"]");
    }
    return line;
}

// Rows of two columns, the second one aligned.
std::wstring Columns(const std::vector<std::pair<std::wstring, std::wstring>>& rows) {
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    std::wstring text;
    for (const auto& [left, right] : rows) {
        std::wstring line = L"  " + left + std::wstring(width - left.size() + 3, L' ');
        // Further lines of the right column start under its first.
        for (wchar_t c : right) line += c == L'\n' ? L"\n" + std::wstring(width + 5, L' ') : std::wstring(1, c);
        text += line + L"\n";
    }
    return text;
}

std::wstring GroupHelp(const std::wstring& group) {
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (const CliCommand* command : CommandsOfGroup(group))
        rows.push_back({std::wstring(command->name), std::wstring(command->summary)});
    return L"Usage: " + Program() + L" " + group + L" COMMAND ...\n\nCommands:\n" + Columns(rows) + L"\nRun \"" +
           Program() + L" " + group + L" COMMAND --help\" for a command's options.\n";
}

int Usage(CliOutput& out, const std::wstring& message, const std::wstring& helpCommand) {
    out.ErrLine(Program() + L": " + message);
    out.ErrLine(L"Run \"" + Program() + (helpCommand.empty() ? L"" : L" " + helpCommand) + L" --help\" for help.");
    return static_cast<int>(ExitStatus::Usage);
}

bool AsksForHelp(std::span<const std::wstring> words) {
    for (const std::wstring& word : words) {
        if (word == L"--") return false;
        if (word == L"--help") return true;
    }
    return false;
}

int RunCommand(const CliCommand& command, std::span<const std::wstring> words, CliOutput& out) {
    if (AsksForHelp(words)) {
        out.Out(CommandHelp(command));
        return static_cast<int>(ExitStatus::Done);
    }
    // A script that asked for JSON reads standard output: an error that ends the command is a document there
    // too, besides its text on standard error.
    const bool json = std::find(words.begin(), words.end(), std::wstring(kJsonOption.name)) != words.end();
    // With --quiet, once the command line has been read, nothing more is shown: the run's log is all.
    SilentOutput silent;
    CliOutput* shown = &out;
    auto ended = [&](const std::wstring& message, ExitStatus status) {
        if (json) WriteJson(*shown, {{"error", {{"message", JsonText(message)}, {"exitCode", static_cast<int>(status)}}}});
        return static_cast<int>(status);
    };
    try {
        RefusePolicyTool(command);
        CliArguments args = ParseArguments(command, words);
        if (args.Has(kQuietOption.name)) shown = &silent;
        CliRun run(std::move(args), *shown);
        return static_cast<int>(command.run(run));
    } catch (const UsageError& error) {
        shown->EndProgress();
        Usage(*shown, error.Text(), std::wstring(command.name));
        return ended(error.Text(), ExitStatus::Usage);
    } catch (const std::exception& error) {
        shown->ErrLine(Program() + L": " + ErrorText(error));
        return ended(ErrorText(error), ExitStatus::SomeFailed);
    } catch (...) {
        shown->ErrLine(Program() + L": the command ended with an unknown error");
        return ended(L"the command ended with an unknown error", ExitStatus::SomeFailed);
    }
}

}  // namespace

std::span<const CliCommand* const> CommandTable() { return kTable; }

bool AsksForQuiet(std::span<const std::wstring> words) {
    for (const std::wstring& word : words) {
        if (word == L"--") return false;
        if (word == kQuietOption.name) return true;
    }
    return false;
}

std::wstring ProgramHelp() {
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (const CliCommand* command : kTable) {
        std::wstring left(command->name);
        if (!command->operands.empty()) left += L" " + std::wstring(command->operands);
        rows.push_back({left, std::wstring(command->summary)});
    }
    rows.push_back({L"help [COMMAND]", L"this help, or a command's"});
    rows.push_back({L"--version", L"the program's version"});
    return Program() + L" " + kVersion + L": Sweepora's erasing tools for scripts and scheduled tasks.\n\n"
           L"Usage: " + Program() + L" COMMAND [OPERANDS] [OPTIONS]\n\n"
           L"Commands:\n" + Columns(rows) +
           L"\nEvery command takes --help. Files and folders are given as full paths (\"C:\\...\").\n"
           L"--json prints one JSON document on standard output instead of readable lines.\n"
           L"Exit status: 0 everything asked was done, 1 some items failed (each is named on standard\n"
           L"error), 2 the command line was wrong (nothing was done).\n";
}

std::wstring CommandHelp(const CliCommand& command) {
    std::wstring summary(command.summary);
    summary[0] = towupper(summary[0]);
    std::wstring text = L"Usage: " + UsageLine(command) + L"\n\n" + summary + L".\n";
    if (!command.details.empty()) text += std::wstring(command.details) + L"\n";
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (const CliOption& option : command.options) {
        std::wstring left(option.name);
        if (!option.value.empty()) left += L" " + std::wstring(option.value);
        rows.push_back({left, std::wstring(option.help)});
    }
    rows.push_back({L"--help", L"this help"});
    return text + L"\nOptions:\n" + Columns(rows);
}

int RunCli(std::span<const std::wstring> words, CliOutput& out) {
    if (words.empty()) return Usage(out, L"no command given", {});
    const std::wstring& first = words[0];
    if (first == L"--help" || first == L"help") {
        size_t nameWords = 0;
        std::span<const std::wstring> rest = words.subspan(1);
        if (rest.empty()) {
            out.Out(ProgramHelp());
        } else if (const CliCommand* command = FindCommand(rest, nameWords); command && nameWords == rest.size()) {
            out.Out(CommandHelp(*command));
        } else if (rest.size() == 1 && !CommandsOfGroup(rest[0]).empty()) {
            out.Out(GroupHelp(rest[0]));
        } else {
            // Named as far as the words go: "junk bogus", not just "junk".
            std::wstring asked;
            for (const std::wstring& word : rest) asked += (asked.empty() ? L"" : L" ") + word;
            return Usage(out, L"no command named \"" + asked + L"\"", {});
        }
        return static_cast<int>(ExitStatus::Done);
    }
    if (first == L"--version") {
        if (words.size() > 1) return Usage(out, L"--version takes nothing more", {});
        out.OutLine(Program() + L" " + kVersion);
        return static_cast<int>(ExitStatus::Done);
    }
    size_t nameWords = 0;
    if (const CliCommand* command = FindCommand(words, nameWords))
        return RunCommand(*command, words.subspan(nameWords), out);
    if (!CommandsOfGroup(first).empty()) {
        if (AsksForHelp(words.subspan(1))) {
            out.Out(GroupHelp(first));
            return static_cast<int>(ExitStatus::Done);
        }
        return Usage(out, words.size() > 1 ? L"no command named \"" + first + L" " + words[1] + L"\""
                                           : L"\"" + first + L"\" needs a command",
                     first);
    }
    return Usage(out, L"no command named \"" + first + L"\"", {});
}

}  // namespace sweepora::cli
