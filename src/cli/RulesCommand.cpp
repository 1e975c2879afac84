// sweepora-cli rules check: every problem of the community rules files, by line, with what was read.
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "rules/CommunityRules.h"

namespace sweepora::cli {

namespace {

ExitStatus RunRulesCheck(CliRun& run) {
    rules::CommunityRules rules;
    std::vector<rules::RulesError> missing;
    if (run.args.operands.empty()) {
        rules.Read(rules::DefaultRulesFiles());
    } else {
        const std::wstring& path = run.args.operands[0];
        RequireFullPath(path, L"FILE");
        rules.Read({path});
        if (rules.Files().empty()) missing.push_back({path, 0, {}, L"The file does not exist."});
    }
    rules.Detect(rules::ThisComputer());
    std::vector<rules::RulesError> errors = rules.Errors();
    errors.insert(errors.begin(), missing.begin(), missing.end());

    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json files = nlohmann::json::array(), list = nlohmann::json::array();
        for (const auto& file : rules.Files())
            files.push_back({{"path", JsonText(file.path)},
                             {"version", JsonText(file.version)},
                             {"entries", file.entries},
                             {"applying", file.applying}});
        for (const auto& error : errors)
            list.push_back({{"file", JsonText(error.file)},
                            {"line", error.line},
                            {"entry", JsonText(error.entry)},
                            {"message", JsonText(error.message)}});
        WriteJson(run.out, {{"files", files}, {"errors", list}});
    } else {
        if (rules.Files().empty() && missing.empty()) {
            run.out.OutLine(L"No rules file: put winapp2.ini beside the program or in %APPDATA%\\Sweepora.");
        }
        for (const auto& file : rules.Files())
            run.out.OutLine(file.path + L": " + (file.version.empty() ? L"no version line" : file.version) + L"; " +
                            std::to_wstring(file.entries) + L" entries, " + std::to_wstring(file.applying) +
                            L" apply to this computer");
        for (const auto& error : errors)
            run.out.OutLine(error.file + L":" + std::to_wstring(error.line) + L": " +
                            (error.entry.empty() ? L"" : L"[" + error.entry + L"] ") + error.message);
        run.out.OutLine(errors.empty() ? L"No problems found." : std::to_wstring(errors.size()) + L" problems found.");
    }
    return errors.empty() ? ExitStatus::Done : ExitStatus::SomeFailed;
}

constexpr CliOption kOptions[] = {kJsonOption};

}  // namespace

const CliCommand kRulesCheckCommand{
    L"rules check", L"[FILE]", 0, 1,
    L"every problem of the community rules files (winapp2.ini), by line",
    L"Without FILE: winapp2.ini beside the program and in %APPDATA%\\Sweepora. Exit status 0 when no\n"
    L"entry has a problem, 1 otherwise.",
    kOptions, RunRulesCheck};

}  // namespace sweepora::cli
