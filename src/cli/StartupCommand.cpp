// sweepora-cli startup list: the programs that start at log-on, live and stored.
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliTable.h"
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
    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json entries = nlohmann::json::array();
        for (const TStartupObj& entry : list.Entries)
            entries.push_back({{"name", JsonText(entry.Name)},
                               {"path", JsonText(entry.Path)},
                               {"location", JsonText(entry.Location)},
                               {"state", StateName(entry.State)},
                               {"readOnly", entry.ReadOnly},
                               {"readable", entry.Readable},
                               {"file", JsonText(entry.LinkFile)}});
        WriteJson(run.out, {{"entries", entries}});
        return run.Status();
    }
    TextTable table({{L"STATE"}, {L"LOCATION"}, {L"NAME"}, {L"COMMAND"}});
    for (const TStartupObj& entry : list.Entries)
        table.Add({StateCaption(entry.State), entry.Location + (entry.ReadOnly ? L" (read-only)" : L""), entry.Name,
                   entry.Readable ? entry.Path : UnreadableText(entry)});
    table.Write(run.out);
    return run.Status();
}

constexpr CliOption kOptions[] = {kJsonOption};

}  // namespace

const CliCommand kStartupListCommand{
    L"startup list", L"", 0, 0,
    L"the programs Windows starts at log-on, on, off or kept aside",
    L"", kOptions, RunStartupList};

}  // namespace sweepora::cli
