#pragma once
// The folders no cleaner empties, searches through or reaches into from above, because they hold what the
// user keeps or what Windows needs: every drive's root, the Users folder, every profile of the machine's
// profile list and the Public profile, the user's Documents, Desktop, Pictures, Music, Videos, Downloads,
// Favorites and OneDrive (and the same names in every other profile), the Windows, system and Program Files
// folders and ProgramData. Another user's profile is guarded with everything below it. Known by what they
// are (FolderIdentity), never by spelling; built once for a piece of work, cheap to ask.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/FolderIdentity.h"
#include "support/MaskMatch.h"

namespace sweepora {

struct GuardedFolder {
    FolderIdentity folder;
    std::wstring what;          // "the Users folder", "another user's profile", ...
    bool otherProfile = false;  // another user's: nothing below it is ours either
};

class GuardedFolders {
public:
    // Reads the set from this computer now: its drives, the machine's profile list, the known folders.
    GuardedFolders();

    const std::vector<GuardedFolder>& Folders() const { return folders_; }

    // Why work that empties a folder or searches through it may not be done there: it is a drive's root or
    // a guarded folder, lies above one, or lies in another user's profile. The text names the folder and
    // the guard; empty when the work may be done.
    std::wstring Refusal(const FolderIdentity& folder) const;
    // Only the first: the folder is a drive's root or a guarded folder.
    std::wstring GuardedFolderRefusal(const FolderIdentity& folder) const;
    // Why no work at all may be done in the folder: it is or lies in another user's profile. Empty if none.
    std::wstring OtherProfileRefusal(const FolderIdentity& folder) const;

    // How a folder named by levels below a base can meet a guarded folder.
    enum class Reach { Is, LiesIn, LiesAbove };
    struct Reached {
        const GuardedFolder* guard = nullptr;  // none when no folder the levels name can meet one
        Reach how = Reach::Is;
    };
    // The guarded folder that a folder named by levels below base (each level a name or mask of one
    // folder) can be or lie in when it is another user's profile or in one, or, for work that empties its
    // folder or searches through it, be or lie above. Asked of the set alone, by each guarded folder's
    // names below base level by level, without listing a folder.
    Reached ReachedBy(const FolderIdentity& base, const std::vector<TMask>& levels, bool emptying) const;

    // An existing folder, named by a full path ("/" or "\\"), that Refusal lets a cleaner work in; none otherwise.
    std::optional<FolderIdentity> FolderToWorkIn(const std::wstring& path) const;

private:
    void Add(const std::wstring& path, const std::wstring& what, bool otherProfile = false);
    void AddProfiles();
    void NoteFoldersAbove();
    const GuardedFolder* Holding(const FolderIdentity& folder) const;

    std::vector<GuardedFolder> folders_;
    struct Above {
        uint32_t volume;
        uint64_t fileId;
        size_t guard;  // index in folders_
    };
    std::vector<Above> above_;  // each existing folder above an existing guarded folder, by identity
};

}  // namespace sweepora
