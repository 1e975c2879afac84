// sweepora-cli startup list: the programs that start at log-on, live and stored.
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "startup/StartupList.h"

namespace sweepora::cli {

namespace {

// The state as the console program names it.
const char* StateName(TStartupState state) {
    switch (state) {
        case TStartupState::On: return "on";
        case TStartupState::Off: return "off";
        case TStartupState::KeptAside: return "kept-aside";
    }
    return "";
}

ExitStatus RunStartupList(CliRun& run) {
    TStartupList list;
    list.Refresh();
    for (const std::wstring& problem : list.Problems) run.Failed(L"startup list", problem);
    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json entries = nlohmann::json::array(), errors = nlohmann::json::array();
        for (const TStartupObj& entry : list.Entries)
            entries.push_back({{"name", JsonText(entry.Name)},
                               {"path", JsonText(entry.Path)},
                               {"location", JsonText(entry.Location)},
                               {"enabled", entry.Enabled},
                               {"state", StateName(entry.State)},
                               {"readOnly", entry.ReadOnly},
                               {"file", JsonText(entry.LinkFile)}});
        for (const std::wstring& problem : list.Problems) errors.push_back(JsonText(problem));
        WriteJson(run.out, {{"entries", entries}, {"errors", errors}});
        return run.Status();
    }
    for (const TStartupObj& entry : list.Entries) {
        std::wstring state(StateCaption(entry.State));
        state.resize(12, L' ');
        run.out.OutLine(state + entry.Location + (entry.ReadOnly ? L" (read-only)" : L"") + L"  " + entry.Name +
                        (entry.Path.empty() ? L"" : L"  " + entry.Path));
    }
    return run.Status();
}

constexpr CliOption kOptions[] = {kJsonOption};

}  // namespace

const CliCommand kStartupListCommand{
    L"startup list", L"", 0, 0,
    L"the programs Windows starts at log-on, on, off or kept aside",
    L"", kOptions, RunStartupList};

}  // namespace sweepora::cli
