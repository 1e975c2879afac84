#include "support/FileErase.h"

#include "support/FileIdentity.h"
#include "support/FileOverwrite.h"
#include "support/MeaninglessName.h"
#include "support/Paths.h"
#include "support/SizeText.h"

namespace sweepora {

namespace {

using Outcome = TFileEraseOutcome;

bool InUse(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
bool NothingThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// 1 January 2000, 00:00 UTC, the time every erased file shows at the end.
constexpr LONGLONG kMeaninglessTime = 125911584000000000LL;

// What the file's record keeps besides its content: its size and its times. The content is overwritten
// by now, so a cut or a time the system refuses (a file mapped by another program) stops nothing.
void ClearMarks(HANDLE file) {
    FILE_END_OF_FILE_INFO end{};
    SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof(end));
    FILE_BASIC_INFO basic{};  // attributes 0: left as they are
    basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = kMeaninglessTime;
    basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = kMeaninglessTime;
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic));
}

// Returns the name the file stays under; empty when it is gone. The rename comes after the marks are
// cleared, so that the record's new name entry carries the cleared size and times too.
std::wstring RenameAndDelete(const std::wstring& path, UniqueFile& file) {
    ClearMarks(file.get());
    std::wstring target = RenameToMeaninglessName(file.get(), path);
    if (target.empty()) target = path;  // no meaningless name could be taken: it keeps its own
    bool deleted = DeleteOpenFile(file.get());
    file.reset();
    return deleted ? std::wstring() : target;
}

}  // namespace

Outcome EraseFileForGood(const std::wstring& path, int method, int passes, const std::function<bool()>& keepGoing) {
    Outcome outcome;
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path)) {
        // A link found in a folder is removed itself; what it points to is not ours to overwrite.
        bool gone = DeleteFileW(longPath.c_str()) != 0;
        outcome.kind = gone ? Outcome::Kind::LinkRemoved : Outcome::Kind::LinkKept;
        outcome.error = gone ? 0 : GetLastError();
        return outcome;
    }
    // The one exclusive open is also the in-use test: nothing can open the file after it, and everything
    // up to the delete goes through this handle. The file's marks change only once it is open.
    DWORD openError = 0;
    UniqueFile file = OpenToOverwrite(path, attributes, DELETE, 0, openError);
    TOpenFileFacts facts;
    if (!file || !GetOpenFileFacts(file.get(), facts)) {
        outcome.error = file ? GetLastError() : openError;
        if (file) RestoreAttributes(file.get(), attributes);
        // Only a file that someone else holds is "in use"; other refusals are reported as errors.
        outcome.kind = file                               ? Outcome::Kind::Refused
                       : openError == kLeadsElsewhere     ? Outcome::Kind::LeadsElsewhere
                       : InUse(outcome.error)             ? Outcome::Kind::InUse
                       : NothingThere(outcome.error)      ? Outcome::Kind::Missing
                                                          : Outcome::Kind::Refused;
        return outcome;
    }
    if (facts.Links > 1) {
        // Other names show the same content: it is theirs, so only this name goes and nothing is written.
        file.reset();
        outcome.kind = RemoveThisNameOnly(path, attributes) ? Outcome::Kind::OtherNamesGone : Outcome::Kind::OtherNamesKept;
        return outcome;
    }
    outcome.size = facts.Size;
    TOverwritePlan plan;
    const bool planned = PlanOverwrite(file.get(), path, plan);
    if (method < 0 || method >= kOverwriteMethods || !planned || !plan.Fits()) {
        RestoreAttributes(file.get(), attributes);
        outcome.kind = !planned ? Outcome::Kind::Refused : !plan.Fits() ? Outcome::Kind::NoRoom : Outcome::Kind::NoSuchMode;
        outcome.error = planned ? 0 : GetLastError();
        outcome.needed = plan.needed;
        outcome.available = plan.available;
        return outcome;
    }
    if (DWORD error = OverwriteByMethod(file.get(), method, passes, plan.ranges, keepGoing)) {
        // Not overwritten whole: the file keeps its name and its marks, and nothing waits for a restart.
        RestoreAttributes(file.get(), attributes);
        outcome.kind = error == ERROR_CANCELLED ? Outcome::Kind::Stopped : Outcome::Kind::NotOverwritten;
        outcome.error = error;
        return outcome;
    }
    outcome.left = RenameAndDelete(path, file);
    outcome.kind = outcome.left.empty() ? Outcome::Kind::Removed : Outcome::Kind::Left;
    return outcome;
}

std::wstring LeadsElsewhereReason() {
    return L"It leads to another place than the one it was found in (a link); nothing of it was changed.";
}

std::wstring NoRoomReason(uint64_t needed, uint64_t available) {
    return L"The drive lacks the free space to overwrite it whole (" + ByteSizeText(needed) + L" needed, " +
           ByteSizeText(available) + L" free); nothing of it was changed.";
}

}  // namespace sweepora
