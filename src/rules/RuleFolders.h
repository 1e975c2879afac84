#pragma once
// Where the paths of a rules file lead on this computer: each variable's folders from the shell's known
// folders (never from environment variables, which a caller could set), folder parts with wildcards matched
// one level each, and the folders a rule may never empty or reach into (the guarded folders, read once with
// the variables).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GuardedFolders.h"
#include "rules/FolderListings.h"
#include "rules/RulesFile.h"

namespace sweepora::rules {

class RuleFolders {
public:
    // Asks the known-folder provider once for every variable; reads the guarded folders, or takes those
    // given (the run's).
    RuleFolders();
    explicit RuleFolders(std::shared_ptr<const GuardedFolders> guards);

    // The folders a variable stands for (two for the Program Files variables on 64-bit Windows), each
    // once; none when the shell knows none.
    const std::vector<std::wstring>& Of(std::wstring_view variable) const;

    // The path with its variable (or drive) expanded and its parts joined, wildcards kept: one text per
    // folder of the variable.
    std::vector<std::wstring> Expand(const RulePath& path) const;

    // The existing folders the path names: a part with wildcards matches every subfolder of that level
    // whose name fits; a link (junction, symbolic link) is never passed through, nor is it one of them.
    std::vector<std::wstring> Resolve(const RulePath& path) const;

    // Any existing file or folder the path names; its last part may hold wildcards too. Asked of the
    // listings of a detection run. goOn, when given, is asked before each folder the walk looks into; once
    // it answers false the walk ends, and nothing counts as found.
    bool Exists(const RulePath& path, FolderListings& listings, const std::function<bool()>& goOn = {}) const;

    // Why a FileKey may not work in that folder, naming the guard: the folder is or lies in another user's
    // profile; or, when the key recurses or takes every file, it is a guarded folder or lies above one; or, in
    // or below the Windows or a Program Files folder, a mask of the key could take program code. Empty when
    // it may.
    std::wstring Refusal(const std::wstring& folder, const FileKey& key) const;

    // Why a FileKey may not run at all, as it is written: its folder is refused (Refusal); or, when its
    // folder parts hold wildcards, the folder the parts before the first wildcard name is or lies in
    // another user's profile, or a mask could take program code there, or some folder the levels from the
    // wildcard on can match (judged by each guarded folder's names) is another user's profile or lies in
    // one, or, when the key recurses or takes every file, is a guarded folder or lies above one. The
    // folders wildcards match are asked of Refusal again as the erase finds them. Empty when it may run.
    std::wstring WrittenRefusal(const FileKey& key) const;

    const GuardedFolders& Guards() const { return *guards_; }

private:
    // Why a key in or below the system's or the programs' folders may not run: a mask that could take a
    // file of program code (".dll", ".exe", ...), by the mask's own matching rules. Empty when it may.
    std::wstring CodeMaskRefusal(const std::wstring& folder, const FileKey& key) const;

    std::map<std::wstring, std::vector<std::wstring>, std::less<>> variables_;
    std::shared_ptr<const GuardedFolders> guards_;
    std::vector<std::wstring> codeFolders_;  // Windows and Program Files, as written and on the disk
};

// A mask as the rules mean it: "*.*" is every file, as "*" is.
std::wstring RuleMask(const std::wstring& mask);

// The entries of a folder whose names fit the mask (as the rules mean it), as full paths; links left out,
// and files too when foldersOnly.
std::vector<std::wstring> MatchingEntries(const std::wstring& folder, const std::wstring& mask, bool foldersOnly);

}  // namespace sweepora::rules
