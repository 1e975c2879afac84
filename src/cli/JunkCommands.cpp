// sweepora-cli junk scan / junk remove: the junk scan over given folders or the fixed drives, with given
// masks or the stored filters, and the removal of what it found.
#include <cstdint>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliTable.h"
#include "junk/JunkFilters.h"
#include "junk/JunkRemoval.h"
#include "junk/JunkScan.h"
#include "support/FolderEntries.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/TextCase.h"

namespace sweepora::cli {

namespace {

constexpr CliOption kRootOption{L"--root", L"DIR", true, L"a folder to search, with its subfolders\n(default: every fixed drive)"};
constexpr CliOption kMaskOption{L"--mask", L"MASK", true,
                                L"a file-name mask such as *.tmp\n(default: the checked junk filters, or the built-in ones)"};
constexpr CliOption kActionOption{L"--action", L"delete|shred|recycle|move", false,
                                  L"delete, delete beyond recovery (the Options' shred settings),\n"
                                  L"move to the Recycle Bin, or move into the folder --to names",
                                  true};
constexpr CliOption kToOption{L"--to", L"DIR", false, L"the existing folder that --action move moves the files into"};

struct JunkRequest {
    std::vector<std::wstring> roots;
    std::vector<std::wstring> masks;
};

JunkRequest RequestOf(const CliArguments& args) {
    JunkRequest request{args.Values(kRootOption.name), args.Values(kMaskOption.name)};
    for (const std::wstring& root : request.roots) {
        RequireFullPath(root, L"--root");
        if (!IsExistingFolder(root)) throw UsageError(L"--root \"" + root + L"\" is not an existing folder");
    }
    for (const std::wstring& mask : request.masks)
        if (mask.empty()) throw UsageError(L"--mask needs a mask");
    if (request.roots.empty()) request.roots = FixedDriveRoots();
    if (request.masks.empty()) {
        std::vector<TJunk> filters = ReadStoredFilters().value_or(DefaultFilters());
        for (const TJunk& filter : filters)
            if (filter.Checked()) request.masks.push_back(filter.Mask);
    }
    return request;
}

// What a scan found, and the matching files whose names cannot be used, which stay where they are.
struct ScanResult {
    std::vector<TJunkFile> found;
    std::vector<std::wstring> stays;  // as shown, never opened
};

ScanResult Scan(const JunkRequest& request, CliOutput& out) {
    ScanResult result;
    SortedTextList seen, seenStays;  // roots inside one another find a file once
    TJunkScan scan;
    scan.Roots = request.roots;
    scan.Masks = request.masks;
    scan.OnFound = [&](const TJunkFile& file) {
        if (seen.insert(file.Path).second) result.found.push_back(file);
    };
    scan.OnUnusable = [&](const TUnusableEntry& entry) {
        if (seenStays.insert(entry.Shown()).second) result.stays.push_back(entry.Shown());
    };
    scan.OnTick = [&] { out.Progress(L"Scanning: " + std::to_wstring(result.found.size()) + L" files found"); };
    scan.Run();
    out.EndProgress();
    return result;
}

nlohmann::json JsonStays(const std::vector<std::wstring>& stays) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::wstring& shown : stays) list.push_back(JsonFailure("file", "path", shown, kUnusableNameReason));
    return list;
}

nlohmann::json JsonFile(const TJunkFile& file) {
    return {{"kind", "file"}, {"path", JsonText(file.Path)}, {"bytes", file.Size}, {"modified", JsonText(IsoTime(file.LastWriteTime))}};
}

std::wstring TotalText(size_t count, uint64_t bytes) {
    return std::to_wstring(count) + (count == 1 ? L" file, " : L" files, ") + ByteSizeText(bytes) + L" (" +
           std::to_wstring(bytes) + L" bytes)";
}

ExitStatus RunJunkScan(CliRun& run) {
    auto [found, stays] = Scan(RequestOf(run.args), run.out);
    uint64_t bytes = 0;
    for (const TJunkFile& file : found) bytes += file.Size;
    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json files = nlohmann::json::array();
        for (const TJunkFile& file : found) files.push_back(JsonFile(file));
        WriteJson(run.out, {{"files", files}, {"stays", JsonStays(stays)}, {"count", found.size()}, {"bytes", bytes}});
        return run.Status();
    }
    TextTable table({{L"MODIFIED"}, {L"SIZE", TextTable::Align::Right}, {L"PATH"}});
    for (const TJunkFile& file : found) table.Add({LocalTimeText(file.LastWriteTime), ByteSizeText(file.Size), file.Path});
    table.Write(run.out);
    for (const std::wstring& shown : stays) run.out.OutLine(L"stays: " + shown + L": " + kUnusableNameReason);
    run.out.OutLine(L"Found " + TotalText(found.size(), bytes));
    return run.Status();
}

struct ActionName {
    const wchar_t* name;
    TJunkAction action;
    const wchar_t* done;    // the readable line's verb
    const wchar_t* failed;  // the failure's message
};
constexpr ActionName kActions[] = {
    {L"delete", TJunkAction::Delete, L"Deleted", L"could not be deleted"},
    {L"shred", TJunkAction::DeleteForGood, L"Shredded", L"could not be shredded"},
    {L"recycle", TJunkAction::Recycle, L"Moved to the Recycle Bin", L"could not be moved to the Recycle Bin"},
    {L"move", TJunkAction::MoveTo, L"Moved", L"could not be moved"},
};

ExitStatus RunJunkRemove(CliRun& run) {
    const std::wstring* actionText = run.args.Value(kActionOption.name);
    const ActionName* action = nullptr;
    for (const ActionName& candidate : kActions)
        if (*actionText == candidate.name) action = &candidate;
    if (!action) throw UsageError(L"--action takes delete, shred, recycle or move, not \"" + *actionText + L"\"");
    const std::wstring* to = run.args.Value(kToOption.name);
    if (action->action == TJunkAction::MoveTo) {
        if (!to) throw UsageError(L"--action move needs --to DIR");
        RequireFullPath(*to, L"--to");
        if (!IsMoveTarget(*to)) throw UsageError(L"--to \"" + *to + L"\" is not an existing folder");
    } else if (to) {
        throw UsageError(L"--to goes with --action move only");
    }
    JunkRequest request = RequestOf(run.args);
    ShredSettings shred = ShredSettingsOf(run.args);

    auto [found, stays] = Scan(request, run.out);
    // What already lies in the folder the files move into is not part of the move.
    if (to) std::erase_if(found, [&](const TJunkFile& file) { return LiesIn(file.Path, *to); });
    ApplyShredSettings(shred);
    CancelRequested = false;
    bool json = run.args.Has(kJsonOption.name);
    nlohmann::json removed = nlohmann::json::array(), errors = JsonStays(stays);
    for (const std::wstring& shown : stays) run.Failed(shown, kUnusableNameReason);
    uint64_t bytes = 0;
    size_t count = 0, done = 0;
    TextTable table({{L"DONE"}, {L"SIZE", TextTable::Align::Right}, {L"PATH"}});
    for (const TJunkFile& file : found) {
        run.out.Progress(L"Removing " + std::to_wstring(++done) + L" of " + std::to_wstring(found.size()));
        bool answered = RemoveJunkFile(file.Path, action->action, to ? *to : std::wstring(), file.Root);
        // The delete actions answer true whatever became of the file: what is left on disk decides.
        bool deleting = action->action == TJunkAction::Delete || action->action == TJunkAction::DeleteForGood;
        if (!answered || (deleting && PathExists(file.Path))) {
            run.Failed(file.Path, action->failed);
            errors.push_back(JsonFailure("file", "path", file.Path, action->failed));
            continue;
        }
        ++count;
        bytes += file.Size;
        if (json) removed.push_back(JsonFile(file));
        else table.Add({action->done, ByteSizeText(file.Size), file.Path});
    }
    run.out.EndProgress();
    if (json) {
        WriteJson(run.out, {{"removed", removed}, {"errors", errors}, {"count", count}, {"bytes", bytes}});
    } else {
        table.Write(run.out);
        run.out.OutLine(L"Removed " + TotalText(count, bytes));
    }
    return run.Status();
}

constexpr CliOption kScanOptions[] = {kRootOption, kMaskOption, kJsonOption};
constexpr CliOption kRemoveOptions[] = {kRootOption, kMaskOption, kActionOption, kToOption, kJsonOption};

}  // namespace

const CliCommand kJunkScanCommand{
    L"junk scan", L"", 0, 0,
    L"list the junk files: files whose names match the junk filters",
    L"Links below a root and the folders Windows needs (the Windows and Program Files folders and the like) "
    L"are never searched; a --root that is such a folder, lies inside one or leads into one is not searched "
    L"at all, however it is written.",
    kScanOptions, RunJunkScan};

const CliCommand kJunkRemoveCommand{
    L"junk remove", L"", 0, 0,
    L"scan as \"junk scan\" does, then remove every file found",
    L"The files go the way --action says; a moved file that meets one of its name gets a new name "
    L"(\"name (2).ext\").",
    kRemoveOptions, RunJunkRemove};

}  // namespace sweepora::cli
