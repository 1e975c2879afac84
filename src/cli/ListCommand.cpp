// sweepora-cli list: the catalogue of tracks with their stored selection.
#include "app/PanelSelections.h"
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "erase/Tracks.h"
#include "support/TextConvert.h"

namespace sweepora::cli {

namespace {

ExitStatus RunList(CliRun& run) {
    TrackSelection selected;
    ReadStoredSelection(selected);
    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json tracks = nlohmann::json::array();
        for (const TrackInfo& track : TrackCatalogue())
            tracks.push_back({{"id", track.id},
                              {"key", JsonText(std::wstring(track.key))},
                              {"panel", JsonText(std::wstring(PanelName(track.panel)))},
                              {"caption", JsonText(TrimText(std::wstring(track.caption)))},
                              {"selected", selected.Contains(track.id)}});
        WriteJson(run.out, {{"tracks", tracks}});
        return run.Status();
    }
    run.out.OutLine(L" ID  SELECTED  KEY                            PANEL         CAPTION");
    for (const TrackInfo& track : TrackCatalogue()) {
        wchar_t line[200];
        swprintf(line, 200, L"%3d  %-8ls  %-29ls  %-12ls  %ls", track.id, selected.Contains(track.id) ? L"yes" : L"no",
                 std::wstring(track.key).c_str(), std::wstring(PanelName(track.panel)).c_str(),
                 TrimText(std::wstring(track.caption)).c_str());
        run.out.OutLine(line);
    }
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
