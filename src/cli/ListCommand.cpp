// sweepora-cli list: the catalogue of tracks with their stored selection.
#include "app/PanelSelections.h"
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliTable.h"
#include "erase/Tracks.h"
#include "rules/CommunityRules.h"
#include "support/TextConvert.h"

namespace sweepora::cli {

namespace {

ExitStatus RunList(CliRun& run) {
    rules::ProgramRules();
    TrackSelection selected;
    ReadStoredSelection(selected);
    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json tracks = nlohmann::json::array();
        for (const TrackInfo& track : TrackCatalogue()) {
            nlohmann::json row{{"id", track.id},
                               {"key", JsonText(std::wstring(track.key))},
                               {"panel", JsonText(std::wstring(PanelName(track.panel)))},
                               {"caption", JsonText(TrimText(std::wstring(track.caption)))},
                               {"selected", selected.Contains(track.id)}};
            if (track.panel == EraserPanelId::MoreApplications) {
                row["group"] = JsonText(std::wstring(track.group));
                row["warning"] = track.warning.empty() ? nlohmann::json() : JsonText(std::wstring(track.warning));
            }
            tracks.push_back(row);
        }
        WriteJson(run.out, {{"tracks", tracks}});
        return run.Status();
    }
    TextTable table({{L"ID", TextTable::Align::Right}, {L"SELECTED"}, {L"KEY"}, {L"PANEL"}, {L"CAPTION"}});
    for (const TrackInfo& track : TrackCatalogue())
        table.Add({std::to_wstring(track.id), selected.Contains(track.id) ? L"yes" : L"no", std::wstring(track.key),
                   std::wstring(PanelName(track.panel)), TrimText(std::wstring(track.caption))});
    table.Write(run.out);
    return run.Status();
}

constexpr CliOption kOptions[] = {kJsonOption};

}  // namespace

const CliCommand kListCommand{
    L"list", L"", 0, 0,
    L"the erasable tracks, and which ones the stored selection ticks",
    L"A track is named by its id or its key (\"2\" or \"ie.cookies\").",
    kOptions, RunList};

}  // namespace sweepora::cli
