// The engine's own file deletion: EraseFile with its overwrite routines, and the folder removal built on it.
#include "engine/Dustvane.h"

#include <atomic>
#include <map>

#include "support/Error.h"
#include "support/FileErase.h"
#include "support/FileIdentity.h"
#include "support/FileFinder.h"
#include "support/FolderEntries.h"
#include "support/FolderIndexFill.h"
#include "support/FileOverwrite.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/WorkInOrder.h"
#include "support/WorkProgress.h"

namespace sweepora {

namespace {

// Files of a folder are erased this many at a time: the flush of one does not wait for the next one's
// overwrite.
constexpr int kEraseWorkers = 4;
bool InUse(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
bool NothingThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

constexpr wchar_t kInUseReason[] = L"In use by another program; it is deleted at the next start of Windows.";

// Progress is reported after every full block of a file erased on its own.
bool KeepWindowAlive() {
    ReportWorkProgress(WorkPace::Block);
    return true;
}

// True when the file is already on the list of deletions at the next start of Windows.
bool IsPendingDeleteAtRestart(const std::wstring& path) {
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                      key.put()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ)
        return false;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return false;
    data.resize(size / sizeof(wchar_t));
    // Pairs of source and target: the file's name after "\??\", and an empty target for a delete.
    const std::wstring wanted = LongPathForm(path);
    auto nameOf = [](std::wstring_view entry) {
        if (entry.starts_with(L"\\??\\")) entry.remove_prefix(4);
        return std::wstring(entry);
    };
    bool source = true, target = false;
    for (size_t at = 0; at < data.size();) {
        size_t end = data.find(L'\0', at);
        if (end == std::wstring::npos) end = data.size();
        std::wstring_view entry(data.data() + at, end - at);
        if (source) {
            std::wstring name = nameOf(entry);
            target = SameText(LongPathForm(name), wanted);
        } else if (target && entry.empty()) {
            return true;
        }
        source = !source;
        at = end + 1;
    }
    return false;
}

// True when the folder is gone or holds nothing (a folder that cannot be read may hold something, and so
// may an entry whose name cannot be used).
bool HoldsNothing(const std::wstring& folder) {
    bool holds = false;
    auto found = [&holds](const WIN32_FIND_DATAW&) {
        holds = true;
        return false;
    };
    const DWORD error = ListFolderEntries(LongPathForm(folder) + L"\\*", found, found);
    return !holds && (error == ERROR_SUCCESS || NothingThere(error));
}

// A folder that is gone took its index with it into free space; one that stays has it filled over.
void FillFolderIndexes(const TDustvane::ErasedNames& erased) {
    for (const auto& [folder, lengths] : erased)
        if (GetFileAttributesW(LongPathForm(folder).c_str()) != INVALID_FILE_ATTRIBUTES) FillFolderIndex(folder, lengths);
}

}  // namespace

namespace {

using Outcome = TFileEraseOutcome;

}  // namespace

// A file that was not overwritten whole keeps its name, its attributes and its place: it is reported,
// never removed, and nothing waits for a restart.
bool TDustvane::EraseFile(const std::wstring& path) {
    if (Planning()) return PlanFileErase(path);
    return ReportFileErase(path, EraseFileForGood(path, WipeMode, WipePasses, KeepWindowAlive));
}

bool TDustvane::ReportFileErase(const std::wstring& path, const TFileEraseOutcome& outcome) {
    using Kind = Outcome::Kind;
    EraseItem item = MakeEraseItem(EraseItemKind::File, path);
    if (outcome.kind >= Kind::NoSuchMode) item.bytes = static_cast<int64_t>(outcome.size);
    switch (outcome.kind) {
        case Kind::LinkRemoved:
            WriteLog(L"[File] Deleted: " + path);
            ReportItem(item);
            return true;
        case Kind::LinkKept:
            ReportFailure(item, SystemErrorText(outcome.error));
            return false;
        case Kind::InUse:
            ReportInUse(path);
            ReportFailure(FileItem(path), kInUseReason);
            return false;
        case Kind::Missing:
            WriteLog(L"[Error]: " + SystemErrorText(outcome.error) + L"  " + path);
            return true;
        case Kind::Refused:
            WriteLog(L"[Error]: " + SystemErrorText(outcome.error) + L"  " + path);
            ReportFailure(item, SystemErrorText(outcome.error));
            return false;
        case Kind::LeadsElsewhere:
            WriteLog(L"[File] Left in place, it leads elsewhere: " + path);
            ReportFailure(item, LeadsElsewhereReason());
            return false;
        case Kind::OtherNamesGone:
            WriteLog(OtherNamesKeptLine(path));
            ReportItem(item);
            return true;
        case Kind::OtherNamesKept:
            WriteLog(L"[File] Can't delete: " + path);
            ReportFailure(item, L"The name could not be removed.");
            return false;
        case Kind::NoSuchMode:
            ReportFailure(item, L"No such overwrite mode.");
            return false;
        case Kind::NoRoom:
            WriteLog(L"[File] Left in place, no room to overwrite it: " + path);
            ReportFailure(item, NoRoomReason(outcome.needed, outcome.available));
            return false;
        case Kind::NotOverwritten:
            WriteLog(L"[Error]: " + SystemErrorText(outcome.error) + L"  " + path);
            ReportFailure(item, L"Not fully overwritten: " + SystemErrorText(outcome.error));
            return false;
        case Kind::Stopped:
            return false;
        case Kind::Removed:
            releasedBytes_ += static_cast<int64_t>(outcome.size);
            WriteLog(L"[File] Deleted: " + path);
            ReportItem(item);
            return true;
        case Kind::Left:
            // What is left (under the temporary name, if the rename worked) is what waits for the restart;
            // the original name being gone is no success.
            ReportInUse(outcome.left);
            ReportFailure(item, kInUseReason);
            return outcome.left != path;
    }
    return false;
}

bool TDustvane::PlanFileErase(const std::wstring& path) {
    EraseItem item = MakeEraseItem(EraseItemKind::File, path);
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || PlannedAway(item)) return true;  // nothing there to erase
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path)) {
        ReportItem(item);
        return true;
    }
    // Read access with no sharing answers as the erase's exclusive open would: held by another program or
    // not, and the entry found or a place a link leads to. Nothing is read or written, and the attributes stay.
    DWORD openError = 0;
    UniqueFile file = OpenWalkedEntry(path, GENERIC_READ, 0, 0, openError);
    TOpenFileFacts facts;
    if (!file || !GetOpenFileFacts(file.get(), facts)) {
        DWORD error = file ? GetLastError() : openError;
        if (!file && NothingThere(error)) return true;
        ReportFailure(FileItem(path), file                      ? SystemErrorText(error)
                                      : error == kLeadsElsewhere ? LeadsElsewhereReason()
                                      : InUse(error)             ? kInUseReason
                                                                 : SystemErrorText(error));
        return false;
    }
    if (facts.Links <= 1) item.bytes = static_cast<int64_t>(facts.Size);
    if (WipeMode > 2) {
        ReportFailure(item, L"No such overwrite mode.");
        return false;
    }
    TOverwritePlan plan;
    if (facts.Links <= 1 && PlanOverwrite(file.get(), path, plan) && !plan.Fits()) {
        ReportFailure(item, NoRoomReason(plan.needed, plan.available));
        return false;
    }
    ReportItem(item);
    return true;
}

bool TDustvane::IsHeldByAnotherProgram(const std::wstring& path) {
    const std::wstring longPath = LongPathForm(path);
    if (GetFileAttributesW(longPath.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    // Reading without sharing is refused while any other handle is open, and changes nothing (a plan asks too).
    UniqueFile exclusive(CreateFileW(longPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (exclusive) return false;
    return InUse(GetLastError());
}

bool TDustvane::ScheduleIfInUse(const std::wstring& path) {
    if (!IsHeldByAnotherProgram(path)) return false;
    ReportInUse(path);
    return true;
}

void TDustvane::ReportInUse(const std::wstring& path) {
    MarkForDeletionAtRestart(path);
    ++FilesLeftForRestart;
    WriteLog(L"[File] Can't Delete File" + path);
}

int64_t TDustvane::FileEntrySize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA entry;
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &entry)) return 0;
    return static_cast<int64_t>((static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
}

bool TDustvane::MarkForDeletionAtRestart(const std::wstring& path) {
    // The list Windows works through at its start only grows: a path already on it is not added again.
    if (IsPendingDeleteAtRestart(path)) return true;
    return MoveFileExW(LongPathForm(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

void TDustvane::ReportUnusableEntry(const TUnusableEntry& entry) {
    // Joined to its folder only as text to show: as a path it would lead somewhere else.
    const std::wstring shown = entry.Shown();
    if (!Planning()) WriteLog(L"[File] Left alone: " + shown + L": " + kUnusableNameReason);
    const bool folder = entry.Attributes & FILE_ATTRIBUTE_DIRECTORY;
    ReportFailure(folder ? FolderItem(shown) : MakeEraseItem(EraseItemKind::File, shown), kUnusableNameReason);
}

void TDustvane::ReportUnusableEntriesOf(TFileFinder& finder) {
    finder.OnUnusable = [this](const TUnusableEntry& entry) { ReportUnusableEntry(entry); };
}

bool TDustvane::DeleteFolderTree(const std::wstring& folder, bool removeFolder) {
    return EraseFolderTree(folder, removeFolder, L"[File] Can't delete:");
}

bool TDustvane::EraseFolderTree(const std::wstring& folder, bool removeFolder, const std::wstring& survivorLine) {
    if (!IsExistingFolder(folder)) return true;
    std::vector<std::wstring> files, folders;
    TFileFinder finder;
    finder.RootPath = folder;
    finder.OnFound = [&](const TFoundItem& item) { (item.IsFolder() ? folders : files).push_back(item.Path); };
    ReportUnusableEntriesOf(finder);
    finder.Search();

    // A held file was marked for the restart by EraseFile itself; one that failed otherwise (not overwritten
    // whole) must not be deleted un-overwritten at the restart.
    ErasedNames erased;
    const bool stopped = !EraseFiles(files, survivorLine, &erased);
    if (!stopped) {
        // Parents were listed before their children: the reverse order removes the deepest first.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            if (RemoveFolder(*it)) erased[WithoutTrailingSeparator(FolderOf(*it))].push_back(it->size() - FolderOf(*it).size());
        if (removeFolder) RemoveFolder(folder);
    }
    FillFolderIndexes(erased);
    if (stopped) return false;  // the files not reached keep their folders
    return Planning() ? !PlannedToStayIn(folder) : HoldsNothing(folder);
}

bool TDustvane::EraseFiles(const std::vector<std::wstring>& files, const std::wstring& survivorLine,
                           ErasedNames* erasedNames) {
    auto survived = [&](const std::wstring& file) {
        if (!survivorLine.empty()) WriteLog(survivorLine + file);
    };
    if (Planning()) {
        for (const auto& file : files) {
            ReportWorkProgress(WorkPace::Block);
            EraseFile(file);
        }
        return true;
    }
    // The answers come from the calls that removed the files: under Wine a look-up of a missing name reads
    // the whole folder.
    std::atomic<bool> stopping = false;
    std::vector<Outcome> outcomes(files.size());
    WorkInOrder run;
    run.workers = kEraseWorkers;
    run.work = [&](size_t index, int) {
        outcomes[index] = EraseFileForGood(files[index], WipeMode, WipePasses, [&stopping] { return !stopping; });
    };
    ErasedNames erased;
    run.done = [&](size_t index) {
        if (outcomes[index].kind == Outcome::Kind::Removed) {
            const std::wstring folder = FolderOf(files[index]);
            erased[WithoutTrailingSeparator(folder)].push_back(files[index].size() - folder.size());
        }
        if (!ReportFileErase(files[index], outcomes[index]) && outcomes[index].kind != Outcome::Kind::Stopped)
            survived(files[index]);
        outcomes[index] = {};
    };
    run.idle = [] { ReportWorkProgress(WorkPace::Block); };
    run.stop = [&stopping] { return stopping = CancelRequested.load(); };
    const size_t done = run.Run(files.size());
    if (!erasedNames) {
        FillFolderIndexes(erased);
    } else {
        for (const auto& [folder, lengths] : erased) {
            auto& into = (*erasedNames)[folder];
            into.insert(into.end(), lengths.begin(), lengths.end());
        }
    }
    return done == files.size();
}

bool TDustvane::RemoveFolder(const std::wstring& folder) {
    DWORD attributes = GetFileAttributesW(LongPathForm(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    EraseItem item = FolderItem(folder);
    if (Planning()) {
        if (!PlannedToStayIn(folder))
            ReportItem(item);
        else
            ReportFailure(item, L"The folder could not be removed; something in it stays.");
        return false;
    }
    switch (RemoveWalkedFolder(folder)) {
        case FolderRemoval::Removed:
            ReportItem(item);
            return true;
        case FolderRemoval::NothingThere:
            return false;
        case FolderRemoval::LeadsElsewhere:
            // A folder link the system reaches through (Wine) is no folder of ours: it stays, and what it
            // leads to is never touched.
            WriteLog(L"[File] Link left in place: " + folder);
            return false;
        case FolderRemoval::Stays:
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                WriteLog(L"[File] Link left in place: " + folder);
            else
                ReportFailure(item, L"The folder could not be removed; something in it stays.");
            return false;
    }
    return false;
}

bool TDustvane::RemoveEmptyFolder(const std::wstring& folder) {
    // Never a delete of the folder with what is in it: a file that could not be overwritten stays there, and
    // a plain delete would leave its contents readable on the disk.
    const FolderRemoval removal = RemoveWalkedFolder(folder);
    return removal == FolderRemoval::Removed || removal == FolderRemoval::NothingThere;
}

}  // namespace sweepora
