// sweepora-cli preview / erase: the tracks given (by id or key), all of them, or the stored selection,
// planned or erased by the same session the main window runs. A preview walks the erase's own path and
// changes nothing; what it lists is what the erase removes.
#include <algorithm>
#include <cwctype>
#include <optional>
#include <vector>

#include "app/PanelSelections.h"
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "engine/Dustvane.h"
#include "erase/ItemsByTrack.h"
#include "erase/RecycleBin.h"
#include "erase/RunLog.h"
#include "support/Error.h"
#include "support/SizeText.h"
#include "support/TextConvert.h"

namespace sweepora::cli {

namespace {

constexpr CliOption kAllOption{L"--all", L"", false, L"every track"};
constexpr CliOption kSelectedOption{L"--selected", L"", false, L"the tracks ticked in the stored selections"};

// The tracks a command line names, in catalogue order for --all and --selected, in the order given
// otherwise (each once). Exactly one way of naming them; an unknown track is a usage error.
std::vector<int> TracksOf(const CliArguments& args) {
    const bool all = args.Has(kAllOption.name), selected = args.Has(kSelectedOption.name);
    const bool named = !args.operands.empty();
    if (all + selected + named != 1) throw UsageError(L"give --all, --selected or the tracks to take (ids or keys)");
    if (all) return TrackSelection::All().Ids();
    if (selected) {
        TrackSelection stored;
        ReadStoredSelection(stored);
        return stored.Ids();
    }
    std::vector<int> ids;
    for (const std::wstring& word : args.operands) {
        const TrackInfo* track = nullptr;
        if (!word.empty() && std::all_of(word.begin(), word.end(), [](wchar_t c) { return std::iswdigit(c); }))
            track = word.size() <= 4 ? FindTrack(std::stoi(word)) : nullptr;
        else
            track = FindTrack(std::wstring_view(word));
        if (!track) throw UsageError(L"no track \"" + word + L"\" (\"" + std::wstring(kProgramName) + L" list\" shows them)");
        if (std::find(ids.begin(), ids.end(), track->id) == ids.end()) ids.push_back(track->id);
    }
    return ids;
}

// Collects the run's items and shows which track runs on standard error.
class ConsoleRun : public ItemsByTrack {
public:
    ConsoleRun(CliOutput& out, const wchar_t* doing) : out_(out), doing_(doing) {}
    void RunStarted(int trackCount) override { count_ = trackCount; }
    void TrackStarted(const TrackInfo& track) override {
        ItemsByTrack::TrackStarted(track);
        out_.Progress(std::wstring(doing_) + L" " + std::to_wstring(++done_) + L" of " + std::to_wstring(count_) +
                          L": " + TrimText(std::wstring(track.caption)),
                      true);
    }
    bool CancelWanted() override { return false; }

private:
    CliOutput& out_;
    const wchar_t* doing_;
    int count_ = 0, done_ = 0;
};

nlohmann::json JsonItem(const EraseItem& item) {
    switch (item.kind) {
        case EraseItemKind::File: {
            nlohmann::json file{{"kind", "file"}, {"path", JsonText(item.path)}, {"bytes", item.bytes}};
            if (item.path == kRecycleBinItem) file["count"] = item.count;
            return file;
        }
        case EraseItemKind::RegistryKey: return {{"kind", "registry-key"}, {"key", JsonText(item.path)}};
        case EraseItemKind::RegistryValue:
            return {{"kind", "registry-value"}, {"key", JsonText(item.path)}, {"name", JsonText(item.name)}};
        case EraseItemKind::IndexRecords:
            return {{"kind", "index-records"}, {"path", JsonText(item.path)}, {"count", item.count}};
        case EraseItemKind::CookieLines:
            return {{"kind", "cookie-lines"}, {"path", JsonText(item.path)}, {"count", item.count}};
        case EraseItemKind::Clipboard: return {{"kind", "clipboard"}};
        case EraseItemKind::DatabaseRows:
            return {{"kind", "database-rows"}, {"path", JsonText(item.path)}, {"table", JsonText(item.name)},
                    {"count", item.count}};
        case EraseItemKind::IniSection:
            return {{"kind", "ini-section"}, {"path", JsonText(item.path)}, {"section", JsonText(item.name)},
                    {"count", item.count}};
        case EraseItemKind::DnsCache: return {{"kind", "dns-cache"}};
    }
    return {};
}

nlohmann::json JsonReport(const ItemsByTrack& report) {
    nlohmann::json tracks = nlohmann::json::array();
    for (const TrackItems& track : report.Tracks()) {
        if (!track.track) continue;
        nlohmann::json items = nlohmann::json::array(), errors = nlohmann::json::array();
        for (const EraseItem& item : track.items) items.push_back(JsonItem(item));
        for (const auto& [item, reason] : track.failures) {
            nlohmann::json error = JsonItem(item);
            error["reason"] = JsonText(reason);
            errors.push_back(error);
        }
        if (!track.error.empty()) errors.push_back({{"kind", "track"}, {"reason", JsonText(track.error)}});
        tracks.push_back({{"id", track.track->id},
                          {"key", JsonText(std::wstring(track.track->key))},
                          {"caption", JsonText(TrimText(std::wstring(track.track->caption)))},
                          {"items", items},
                          {"errors", errors}});
    }
    return {{"tracks", tracks}, {"bytes", report.Bytes()}};
}

std::wstring Amount(int64_t count, int64_t bytes) {
    return std::to_wstring(count) + (count == 1 ? L" item, " : L" items, ") + ByteSizeText(static_cast<uint64_t>(bytes));
}

void WriteLines(CliOutput& out, const ItemsByTrack& report, const wchar_t* stays) {
    for (const TrackItems& track : report.Tracks()) {
        if (!track.track) continue;
        out.OutLine(TrimText(std::wstring(track.track->caption)) + L" (" + std::wstring(track.track->key) + L"): " +
                    Amount(static_cast<int64_t>(track.items.size()), track.Bytes()));
        for (const EraseItem& item : track.items) out.OutLine(L"  " + ItemText(item));
        for (const auto& [item, reason] : track.failures) out.OutLine(L"  " + std::wstring(stays) + ItemText(item) + L": " + reason);
        if (!track.error.empty()) out.OutLine(L"  stopped: " + track.error);
    }
}

// Runs the session; an error that ends a track (and the run) goes to that track.
void RunSession(EraseSession& session, const std::vector<int>& ids, EraseObserver& observer, ItemsByTrack& report) {
    try {
        session.Run(ids, observer);
    } catch (const std::exception& error) {
        report.TrackError(ErrorText(error));
    }
}

// The session's targets: a fresh engine of this process and the Recycle Bin's shredding with it.
TrackTargets TargetsOf(TDustvane& engine) {
    return {.engine = &engine,
            .shredRecycleBinItems = [&engine] { ShredRecycleBinItems(engine, RecycleBinItemPaths()); }};
}

// Plans or erases the tracks the command line names, shows the report and names what failed: in a preview
// only a track that could not be planned (what would stay is the answer itself), in an erase also each
// item that stays. An erase keeps the run's log.
ExitStatus RunTracks(CliRun& run, EraseMode mode) {
    const bool erasing = mode == EraseMode::Do;
    std::vector<int> ids = TracksOf(run.args);
    ShredSettings shred = erasing ? ShredSettingsOf(run.args) : ShredSettings{};
    TDustvane engine;
    ConsoleRun report(run.out, erasing ? L"Erasing" : L"Previewing");
    std::optional<RunLog> log;
    if (erasing) log.emplace(L"erase");
    std::optional<RunLogObserver> logged;
    if (log) logged.emplace(report, *log);
    EraseSession session(TargetsOf(engine), shred, mode);
    RunSession(session, ids, logged ? static_cast<EraseObserver&>(*logged) : report, report);
    run.out.EndProgress();
    if (run.args.Has(kJsonOption.name)) {
        WriteJson(run.out, JsonReport(report));
    } else {
        WriteLines(run.out, report, erasing ? L"stays: " : L"would stay: ");
        const std::wstring amount = Amount(report.ItemCount(), report.Bytes());
        run.out.OutLine(erasing ? L"Removed " + amount + L". The log: " + log->Path()
                                : L"Would remove " + amount + L". Nothing has been changed.");
    }
    for (const TrackItems& track : report.Tracks()) {
        if (erasing)
            for (const auto& [item, reason] : track.failures) run.Failed(ItemText(item), reason);
        if (!track.error.empty()) run.Failed(TrimText(std::wstring(track.track ? track.track->caption : L"")), track.error);
    }
    return run.Status();
}

ExitStatus RunPreview(CliRun& run) { return RunTracks(run, EraseMode::Plan); }
ExitStatus RunErase(CliRun& run) { return RunTracks(run, EraseMode::Do); }

constexpr CliOption kPreviewOptions[] = {kAllOption, kSelectedOption, kJsonOption};
constexpr CliOption kEraseOptions[] = {kAllOption, kSelectedOption, kMethodOption, kPassesOption, kJsonOption};

}  // namespace

const CliCommand kPreviewCommand{
    L"preview", L"[TRACK...]", 0, -1,
    L"what an erase of the tracks would remove, changing nothing",
    L"TRACK is a track id or key (\"2\" or \"ie.cookies\"); or --all, or --selected. Nothing is changed:\n"
    L"no file, key, value, index record or clipboard is touched and no browser is closed.",
    kPreviewOptions, RunPreview};

const CliCommand kEraseCommand{
    L"erase", L"[TRACK...]", 0, -1,
    L"erase the tracks beyond recovery",
    L"TRACK is a track id or key (\"2\" or \"ie.cookies\"); or --all, or --selected. Open browsers whose\n"
    L"traces are erased are closed first. The run's log is kept under the local application data.",
    kEraseOptions, RunErase};

}  // namespace sweepora::cli
