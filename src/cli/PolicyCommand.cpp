// sweepora-cli policy show: the settings an organisation can set, the value in force of each and where it
// comes from; and what the console program refuses because of them.
#include <climits>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliTable.h"
#include "cli/PolicyRefusals.h"
#include "erase/TrackPolicy.h"
#include "rules/CommunityRules.h"
#include "support/Error.h"

namespace sweepora::cli {

namespace {

struct InForce {
    const PolicyValue* row;
    Policy::Data value;
    SettingSource source;
};

Policy::Data DefaultOf(const PolicyValue& row) {
    switch (row.kind) {
        case PolicyKind::Keys: return std::vector<std::wstring>{};
        case PolicyKind::Folder: return std::wstring{};
        default: return std::wstring_view(row.name) == policy::kCommunityRules ? 1 : 0;
    }
}

std::vector<InForce> SettingsInForce(const Policy& policy) {
    // Read over two different starting values: a setting that comes out the same from both was stored.
    Options low, high;
    for (const PolicyValue& row : PolicyValues()) {
        if (row.number) {
            low.*row.number = INT_MIN;
            high.*row.number = INT_MAX;
        }
        if (row.truth) {
            low.*row.truth = false;
            high.*row.truth = true;
        }
    }
    ReadStoredOptions(low, MainProgramOptionsKey());
    ReadStoredOptions(high, MainProgramOptionsKey());
    const Options byDefault;
    std::vector<InForce> rows;
    for (const PolicyValue& row : PolicyValues()) {
        if (const Policy::Set* set = policy.Find(row.name)) {
            rows.push_back({&row, set->data, set->source});
        } else if (row.number) {
            const bool stored = low.*row.number == high.*row.number;
            rows.push_back({&row, stored ? low.*row.number : byDefault.*row.number,
                            stored ? SettingSource::UserSetting : SettingSource::Default});
        } else if (row.truth) {
            const bool stored = low.*row.truth == high.*row.truth;
            rows.push_back({&row, (stored ? low.*row.truth : byDefault.*row.truth) ? 1 : 0,
                            stored ? SettingSource::UserSetting : SettingSource::Default});
        } else {
            rows.push_back({&row, DefaultOf(row), SettingSource::Default});
        }
    }
    return rows;
}

std::wstring ValueText(const Policy::Data& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_wstring(*number);
    if (const auto* keys = std::get_if<std::vector<std::wstring>>(&value)) {
        std::wstring text;
        for (const std::wstring& key : *keys) text += (text.empty() ? L"" : L" ") + key;
        return text.empty() ? L"-" : text;
    }
    const std::wstring& text = std::get<std::wstring>(value);
    return text.empty() ? L"-" : text;
}

nlohmann::json ValueJson(const Policy::Data& value) {
    if (const int* number = std::get_if<int>(&value)) return *number;
    if (const auto* keys = std::get_if<std::vector<std::wstring>>(&value)) {
        nlohmann::json list = nlohmann::json::array();
        for (const std::wstring& key : *keys) list.push_back(JsonText(key));
        return list;
    }
    return JsonText(std::get<std::wstring>(value));
}

ExitStatus RunPolicyShow(CliRun& run) {
    rules::ProgramRules();  // the rule tracks' keys join the catalogue
    const Policy policy = ReadTrackPolicy();
    const std::vector<InForce> rows = SettingsInForce(policy);
    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json settings = nlohmann::json::array(), problems = nlohmann::json::array();
        for (const InForce& row : rows)
            settings.push_back({{"name", JsonText(row.row->name)},
                                {"value", ValueJson(row.value)},
                                {"source", JsonText(SourceName(row.source))}});
        for (const std::wstring& problem : policy.Problems()) problems.push_back(JsonText(problem));
        WriteJson(run.out, {{"key", JsonText(kPolicyKey)}, {"settings", settings}, {"ignored", problems}});
        return run.Status();
    }
    TextTable table({{L"SETTING"}, {L"SOURCE"}, {L"VALUE"}});
    for (const InForce& row : rows) table.Add({row.row->name, SourceName(row.source), ValueText(row.value)});
    table.Write(run.out);
    for (const std::wstring& problem : policy.Problems()) run.out.ErrLine(std::wstring(kProgramName) + L": " + problem);
    return run.Status();
}

constexpr CliOption kOptions[] = {kJsonOption};

}  // namespace

void RefusePolicyTool(const CliCommand& command) {
    // A tool's commands: its word alone ("wipe-free") or its first word ("junk scan").
    struct Tool {
        std::wstring_view word;
        const wchar_t* value;
    } tools[] = {{L"junk", policy::kHideJunkRemover},
                 {L"startup", policy::kHideStartupManager},
                 {L"wipe-free", policy::kHideWipeFreeSpace}};
    const Policy policy = Policy::Read();
    const std::wstring_view first = command.name.substr(0, command.name.find(L' '));
    for (const Tool& tool : tools)
        if (first == tool.word && policy.Switched(tool.value))
            throw AppError(L"\"" + std::wstring(command.name) + L"\": this tool is hidden by your organisation");
}

void RefusePolicySetting(const CliArguments& args, const CliOption& option, bool setByPolicy) {
    if (setByPolicy && args.Has(option.name))
        throw AppError(std::wstring(option.name) + L": this setting is set by your organisation");
}

const CliCommand kPolicyShowCommand{
    L"policy show", L"", 0, 0,
    L"the settings an organisation can set, each in force and where it comes from",
    L"A setting comes from the policy of the computer (HKLM\\Software\\Policies\\Sweepora), the policy of\n"
    L"the user (HKCU\\...), the user's own setting, or its default; the computer's policy wins. A policy\n"
    L"value of the wrong type or out of range is ignored and named on standard error.",
    kOptions, RunPolicyShow};

}  // namespace sweepora::cli
