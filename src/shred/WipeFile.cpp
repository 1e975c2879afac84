#include "shred/WipeFile.h"

#include <windows.h>

#include "support/Error.h"
#include "support/FileErase.h"
#include "support/FileOverwrite.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/WorkProgress.h"

namespace sweepora {

namespace {

// CancelRequested is looked at after every full block (never before the first), which ends the shred;
// otherwise the shred reports its progress at the pace of blocks.
bool KeepGoing() {
    if (CancelRequested) return false;
    ReportWorkProgress(WorkPace::Block);
    return true;
}

// Why a file that was not shredded stays; empty for a file that is gone (or left on purpose by a cancel).
std::wstring StayReason(const TFileEraseOutcome& outcome) {
    using Kind = TFileEraseOutcome::Kind;
    switch (outcome.kind) {
        case Kind::LinkRemoved:
        case Kind::OtherNamesGone:
        case Kind::Removed:
        case Kind::Stopped:
            return {};
        case Kind::InUse:
            return HeldFileReason();
        case Kind::LeadsElsewhere:
            return LeadsElsewhereReason();
        case Kind::NoRoom:
            return NoRoomReason(outcome.needed, outcome.available);
        case Kind::NotOverwritten:
            return L"It was not fully overwritten (" + SystemErrorText(outcome.error) + L"); it keeps its name.";
        case Kind::Left:
            return L"It was overwritten but could not be deleted.";
        case Kind::LinkKept:
        case Kind::OtherNamesKept:
            return L"The name could not be removed.";
        case Kind::Missing:
        case Kind::Refused:
        case Kind::NoSuchMode:
            break;
    }
    return outcome.error ? SystemErrorText(outcome.error) : L"It could not be shredded.";
}

}  // namespace

std::wstring HeldFileReason() { return L"Another program holds it; it keeps its name and content."; }

bool WipeFile(const std::wstring& path, const WipeLog& log, std::wstring* stayReason) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    // Only files are shredded: a folder must not be renamed and emptied.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (stayReason) *stayReason = L"It is a folder, not a file.";
        return false;
    }
    const TFileEraseOutcome outcome = EraseFileForGood(path, ShredMethod, ShredPasses, KeepGoing);
    if (outcome.kind == TFileEraseOutcome::Kind::OtherNamesGone && log) log(OtherNamesKeptLine(path));
    const std::wstring reason = StayReason(outcome);
    if (stayReason) *stayReason = reason;
    return reason.empty();
}

}  // namespace sweepora
