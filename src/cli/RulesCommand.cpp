// sweepora-cli rules check: every problem of the community rules files, by line, with what was read.
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "rules/CommunityRules.h"
#include "support/Paths.h"

namespace sweepora::cli {

namespace {

constexpr CliOption kVerboseOption{L"--verbose", L"", false,
                                   L"also what the reader took its own way, which is no fault of the file"};

std::wstring LineOf(const rules::RulesError& error) {
    return error.file + L":" + std::to_wstring(error.line) + L": " +
           (error.entry.empty() ? L"" : L"[" + error.entry + L"] ") + error.message;
}

nlohmann::json JsonOf(const std::vector<rules::RulesError>& list) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& error : list)
        rows.push_back({{"kind", "rule"},
                        {"file", JsonText(error.file)},
                        {"line", error.line},
                        {"entry", JsonText(error.entry)},
                        {"message", JsonText(error.message)}});
    return rows;
}

ExitStatus RunRulesCheck(CliRun& run) {
    rules::CommunityRules rules;
    if (run.args.operands.empty()) {
        rules.Read(rules::DefaultRulesFiles());
    } else {
        const std::wstring& path = run.args.operands[0];
        RequireFullPath(path, L"FILE");
        // A file named that is not there is a mistake of the command line, not a problem of a file.
        if (!IsExistingFile(path)) throw UsageError(L"no such file: " + path);
        rules.Read({path});
    }
    rules.Detect(rules::ThisComputer());
    const std::vector<rules::RulesError> errors = rules.Errors();
    const std::vector<rules::RulesError> notes = rules.Notes();
    const bool verbose = run.args.Has(kVerboseOption.name);

    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json files = nlohmann::json::array();
        for (const auto& file : rules.Files())
            files.push_back({{"path", JsonText(file.path)},
                             {"version", JsonText(file.version)},
                             {"entries", file.entries},
                             {"applying", file.applying}});
        nlohmann::json document = {{"files", files}, {"errors", JsonOf(errors)}};
        if (verbose) document["notes"] = JsonOf(notes);
        WriteJson(run.out, document);
    } else {
        if (rules.Files().empty())
            run.out.OutLine(L"No rules file: put winapp2.ini beside the program or in %APPDATA%\\Sweepora.");
        for (const auto& file : rules.Files())
            run.out.OutLine(file.path + L": " + (file.version.empty() ? L"no version line" : file.version) + L"; " +
                            std::to_wstring(file.entries) + (file.entries == 1 ? L" entry, " : L" entries, ") + std::to_wstring(file.applying) +
                            L" apply to this computer");
        for (const auto& error : errors) run.out.OutLine(LineOf(error));
        if (verbose)
            for (const auto& note : notes) run.out.OutLine(LineOf(note) + L" (note)");
        run.out.OutLine(errors.empty()       ? std::wstring(L"No problems found.")
                        : errors.size() == 1 ? std::wstring(L"1 problem found.")
                                             : std::to_wstring(errors.size()) + L" problems found.");
    }
    return errors.empty() ? ExitStatus::Done : ExitStatus::SomeFailed;
}

constexpr CliOption kOptions[] = {kJsonOption, kVerboseOption};

}  // namespace

const CliCommand kRulesCheckCommand{
    L"rules check", L"[FILE]", 0, 1,
    L"every problem of the community rules files (winapp2.ini), by line",
    L"Without FILE: winapp2.ini beside the program and in %APPDATA%\\Sweepora. The problems go to standard\n"
    L"output. Exit status 0 when no entry has a problem, 1 otherwise, 2 when FILE does not exist.",
    kOptions, RunRulesCheck};

}  // namespace sweepora::cli
