// sweepora-cli preview / erase: the tracks given (by id or key), all of them, or the stored selection,
// planned or erased by the same session the main window runs. A preview walks the erase's own path and
// changes nothing; what it lists is what the erase removes.
#include <algorithm>
#include <optional>
#include <vector>

#include "app/PanelSelections.h"
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "engine/Dustvane.h"
#include "engine/RunningBrowsers.h"
#include "erase/ItemsByTrack.h"
#include "erase/RecycleBin.h"
#include "erase/RunLog.h"
#include "erase/TrackPolicy.h"
#include "rules/CommunityRules.h"
#include "support/Error.h"
#include "support/ProgramFlags.h"
#include "support/SizeText.h"
#include "support/TextConvert.h"

namespace sweepora::cli {

namespace {

constexpr CliOption kAllOption{L"--all", L"", false, L"every track"};
constexpr CliOption kSelectedOption{L"--selected", L"", false, L"the tracks ticked in the stored selections"};
constexpr CliOption kCloseBrowsersOption{L"--close-browsers", L"", false,
                                         L"first ask the running browsers whose stores the tracks take to close,\n"
                                         L"as their close boxes would, waiting up to 10 s for them"};
constexpr CliOption kAcceptOption{L"--accept-warnings", L"", false,
                                  L"run the rule tracks named although their warnings (\"list\" shows\n"
                                  L"them) were not accepted when they were ticked"};

// The tracks a command line names, in catalogue order for --all and --selected, in the order given
// otherwise (each once). Exactly one way of naming them; an unknown track is a usage error.
std::vector<int> TracksOf(const CliArguments& args) {
    const bool all = args.Has(kAllOption.name), selected = args.Has(kSelectedOption.name);
    const bool named = !args.operands.empty();
    if (!all && !selected && !named) throw UsageError(L"give the tracks to take (ids or keys), --all or --selected");
    if (named && (all || selected))
        throw UsageError(std::wstring(all ? L"--all" : L"--selected") + L" and track names cannot be given together");
    if (all && selected) throw UsageError(L"--all and --selected cannot be given together");
    const bool accept = args.Has(kAcceptOption.name);
    if (accept && !named) throw UsageError(L"--accept-warnings takes the tracks it accepts by name");
    rules::ProgramRules();  // the rule tracks join the catalogue
    // The stored ticks bring the warnings accepted with them: a track with a warning runs after that only.
    TrackSelection stored;
    ReadStoredSelection(stored);
    const TrackPolicy policy(ReadTrackPolicy());
    if (all) return policy.WithoutNeverErased(TrackSelection::All().Ids());
    if (selected) return policy.Applied(stored).Ids();
    std::vector<int> ids;
    for (const std::wstring& word : args.operands) {
        // An id is written as "list" shows it: ASCII digits without a leading zero.
        const bool digits =
            !word.empty() && std::all_of(word.begin(), word.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        const TrackInfo* track = nullptr;
        if (digits)
            track = word.size() <= 6 && word[0] != L'0' ? FindTrack(std::stoi(word)) : nullptr;
        else
            track = FindTrack(std::wstring_view(word));
        if (!track) throw UsageError(L"no track \"" + word + L"\" (\"" + std::wstring(kProgramName) + L" list\" shows them)");
        if (policy.LockOf(track->id) == TrackLock::NeverErased)
            throw AppError(L"track \"" + word + L"\" is never erased: set by your organisation");
        if (std::find(ids.begin(), ids.end(), track->id) == ids.end()) ids.push_back(track->id);
        if (accept) AcceptWarning(track->id);
    }
    return ids;
}

// Collects the run's items and shows which track runs on standard error. Ctrl+C (the cancel request)
// ends the run after the current track; with --no-wait it does not wait for another erase.
class ConsoleRun : public ItemsByTrack {
public:
    ConsoleRun(CliOutput& out, const wchar_t* doing, bool wait) : out_(out), doing_(doing), wait_(wait) {}
    void RunStarted(int trackCount) override { count_ = trackCount; }
    void TrackStarted(const TrackInfo& track) override {
        ItemsByTrack::TrackStarted(track);
        out_.Progress(std::wstring(doing_) + L" " + std::to_wstring(++done_) + L" of " + std::to_wstring(count_) +
                          L": " + TrimText(std::wstring(track.caption)),
                      true);
    }
    bool CancelWanted() override { return CancelRequested; }
    bool WaitForOtherErase() override {
        out_.ErrLine(std::wstring(kProgramName) +
                     (wait_ ? L": another erase is running; waiting for it to end (Ctrl+C gives up)"
                            : L": another erase is running"));
        return wait_;
    }

private:
    CliOutput& out_;
    const wchar_t* doing_;
    bool wait_;
    int count_ = 0, done_ = 0;
};

nlohmann::json JsonItem(const EraseItem& item) {
    switch (item.kind) {
        case EraseItemKind::File:
            if (item.path == kRecycleBinItem) return {{"kind", "recycle-bin"}, {"count", item.count}, {"bytes", item.bytes}};
            return {{"kind", "file"}, {"path", JsonText(item.path)}, {"bytes", item.bytes}};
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

nlohmann::json JsonReport(const ItemsByTrack& report, const std::optional<RunLog>& log) {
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
        if (!track.error.empty())
            errors.push_back(JsonFailure("track", "key", std::wstring(track.track->key), track.error));
        tracks.push_back({{"id", track.track->id},
                          {"key", JsonText(std::wstring(track.track->key))},
                          {"caption", JsonText(TrimText(std::wstring(track.track->caption)))},
                          {"status", TrackStatusWord(track.status)},
                          {"items", items},
                          {"errors", errors}});
    }
    nlohmann::json document{{"tracks", tracks}, {"count", report.ItemCount()}, {"bytes", report.Bytes()}};
    if (log) document["log"] = JsonText(log->Path());
    return document;
}

std::wstring Amount(int64_t count, int64_t bytes) {
    return std::to_wstring(count) + (count == 1 ? L" item, " : L" items, ") + ByteSizeText(static_cast<uint64_t>(bytes));
}

void WriteLines(CliOutput& out, const ItemsByTrack& report, const wchar_t* stays) {
    for (const TrackItems& track : report.Tracks()) {
        if (!track.track) continue;
        out.OutLine(TrimText(std::wstring(track.track->caption)) + L" (" + std::wstring(track.track->key) + L"): " +
                    Amount(track.ItemCount(), track.Bytes()));
        for (const EraseItem& item : track.items) out.OutLine(L"  " + ItemText(item));
        for (const auto& [item, reason] : track.failures) out.OutLine(L"  " + std::wstring(stays) + ItemText(item) + L": " + reason);
        if (!track.error.empty()) out.OutLine(L"  failed: " + track.error);
        if (track.status == TrackStatus::NotRun) out.OutLine(L"  not run: canceled");
    }
}

// The session's targets: a fresh engine of this process and the Recycle Bin's shredding with it.
TrackTargets TargetsOf(TDustvane& engine) {
    return {.engine = &engine,
            .shredRecycleBinItems = [&engine] { return ShredRecycleBin(engine); }};
}

// Starts the run's log; without one (its folder cannot be made) the erase goes on, and standard error
// says so.
void OpenRunLog(std::optional<RunLog>& log, CliOutput& out) {
    try {
        log.emplace(L"erase");
    } catch (const std::exception& error) {
        log.reset();
        out.ErrLine(std::wstring(kProgramName) + L": no log is kept of this run: " + ErrorText(error));
    }
}

// Asks the running browsers that hold the tracks' stores to close and waits for them; one that stays open
// is left running, and standard error names it.
void CloseBrowsersFirst(std::span<const int> ids, CliOutput& out) {
    std::vector<std::wstring_view> keys;
    for (int id : ids)
        if (const TrackInfo* track = FindTrack(id)) keys.push_back(track->key);
    for (const std::wstring& name : CloseBrowsers(FindRunningBrowsers(BrowserKeysOf(keys))))
        out.ErrLine(std::wstring(kProgramName) + L": " + name + L" stayed open: what it holds stays");
}

// Plans or erases the tracks the command line names, shows the report and names what failed: each item
// that stays (or would stay), each track that failed, and, after Ctrl+C or when the run gave way to
// another erase, each track that did not run. An erase keeps the run's log.
ExitStatus RunTracks(CliRun& run, EraseMode mode) {
    const bool erasing = mode == EraseMode::Do;
    if (run.args.Has(kQuietOption.name) && run.args.Has(kJsonOption.name))
        throw UsageError(L"--quiet and --json cannot be given together");
    std::vector<int> ids = TracksOf(run.args);
    ShredSettings shred = erasing ? ShredSettingsOf(run.args) : ShredSettings{};
    if (erasing && run.args.Has(kCloseBrowsersOption.name)) CloseBrowsersFirst(ids, run.out);
    TDustvane engine;
    ConsoleRun report(run.out, erasing ? L"Erasing" : L"Previewing", !run.args.Has(kNoWaitOption.name));
    std::optional<RunLog> log;
    if (erasing) OpenRunLog(log, run.out);
    std::optional<RunLogObserver> logged;
    if (log) logged.emplace(report, *log);
    EraseSession session(TargetsOf(engine), shred, mode);
    const bool ran = session.Run(ids, logged ? static_cast<EraseObserver&>(*logged) : report);
    if (logged) logged->Finish(!ran || CancelRequested);
    run.out.EndProgress();
    if (run.args.Has(kJsonOption.name)) {
        WriteJson(run.out, JsonReport(report, log));
    } else {
        WriteLines(run.out, report, erasing ? L"stays: " : L"would stay: ");
        const std::wstring amount = Amount(report.ItemCount(), report.Bytes());
        run.out.OutLine(erasing ? L"Removed " + amount + L". " + (log ? L"The log: " + log->Path() : L"No log was kept.")
                                : L"Would remove " + amount + L". Nothing has been changed.");
    }
    for (const TrackItems& track : report.Tracks()) {
        const std::wstring caption = TrimText(std::wstring(track.track ? track.track->caption : L""));
        for (const auto& [item, reason] : track.failures) run.Failed(ItemText(item), reason);
        if (!track.error.empty()) run.Failed(caption, track.error);
        if (track.status == TrackStatus::NotRun) run.Failed(caption, ran ? L"not run: canceled" : L"not run: another erase is running");
    }
    return run.Status();
}

ExitStatus RunPreview(CliRun& run) { return RunTracks(run, EraseMode::Plan); }
ExitStatus RunErase(CliRun& run) { return RunTracks(run, EraseMode::Do); }

constexpr CliOption kPreviewOptions[] = {kAllOption, kSelectedOption, kAcceptOption, kJsonOption};
constexpr CliOption kEraseOptions[] = {kAllOption,    kSelectedOption, kAcceptOption, kMethodOption,
                                       kPassesOption, kNoWaitOption,   kCloseBrowsersOption, kQuietOption, kJsonOption};

}  // namespace

const CliCommand kPreviewCommand{
    L"preview", L"(--all | --selected | TRACK...)", 0, -1,
    L"what an erase of the tracks would remove, changing nothing",
    L"TRACK is a track id or key (\"2\" or \"ie.cookies\"); or --all, or --selected. Nothing is changed:\n"
    L"no file, key, value, index record or clipboard is touched and no browser is closed.",
    kPreviewOptions, RunPreview};

const CliCommand kEraseCommand{
    L"erase", L"(--all | --selected | TRACK...)", 0, -1,
    L"erase the tracks beyond recovery",
    L"TRACK is a track id or key (\"2\" or \"ie.cookies\"); or --all, or --selected. Open browsers whose\n"
    L"traces are erased are closed first. A rule track with a warning runs only when its warning was\n"
    L"accepted as it reads now: when it was ticked, or by --accept-warnings. The run's log is kept under\n"
    L"the local application data.\n"
    L"One erase runs at a time for each user: another one waits for it, unless --no-wait is given.\n"
    L"Ctrl+C ends the erase after the track that runs; the tracks left are named.",
    kEraseOptions, RunErase};

}  // namespace sweepora::cli
