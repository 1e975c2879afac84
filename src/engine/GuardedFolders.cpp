#include "engine/GuardedFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <map>

#include "support/Paths.h"
#include "support/Registry.h"
#include "support/Security.h"
#include "support/SpecialFolders.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

constexpr wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

struct KnownFolder {
    int id;
    const wchar_t* name;  // its name in a profile, and in the guard's text
};

constexpr KnownFolder kUserFolders[] = {
    {CSIDL_PERSONAL, L"Documents"}, {CSIDL_DESKTOPDIRECTORY, L"Desktop"}, {CSIDL_MYPICTURES, L"Pictures"},
    {CSIDL_MYMUSIC, L"Music"},      {CSIDL_MYVIDEO, L"Videos"},           {kDownloadsFolder, L"Downloads"},
    {CSIDL_FAVORITES, L"Favorites"}, {kOneDriveFolder, L"OneDrive"},
};

std::vector<std::wstring> NamesBelow(const std::wstring& path, const std::wstring& folder) {
    std::vector<std::wstring> names;
    if (path.empty() || folder.empty() || path.size() <= folder.size() || !IsSameOrBelow(path, folder)) return names;
    size_t at = folder.back() == L'\\' ? folder.size() : folder.size() + 1;
    while (at < path.size()) {
        size_t end = std::min(path.find(L'\\', at), path.size());
        names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// A path the profile list holds: the system's own variables from the known folders (a caller could set the
// environment's), any other from the environment.
std::wstring Expanded(std::wstring text) {
    const std::wstring windows = SpecialFolderPath(CSIDL_WINDOWS);
    const std::pair<const wchar_t*, std::wstring> own[] = {
        {L"%SystemDrive%", windows.size() >= 2 && windows[1] == L':' ? windows.substr(0, 2) : std::wstring()},
        {L"%SystemRoot%", windows},
        {L"%WinDir%", windows},
        {L"%ProgramData%", SpecialFolderPath(CSIDL_COMMON_APPDATA)},
    };
    for (const auto& [variable, value] : own) {
        const std::wstring upper = UpperCaseText(variable);
        for (size_t at; !value.empty() && (at = UpperCaseText(text).find(upper)) != std::wstring::npos;)
            text.replace(at, upper.size(), value);
    }
    if (text.find(L'%') == std::wstring::npos) return text;
    DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring expanded(size, L'\0');
    DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (length == 0 || length > size) return {};
    expanded.resize(length - 1);
    return expanded;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

}  // namespace

GuardedFolders::GuardedFolders() {
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
        if (drives & (1u << (letter - L'A'))) {
            const std::wstring root = std::wstring(1, letter) + L":\\";
            const UINT type = GetDriveTypeW(root.c_str());
            // Only a drive that is always there is opened: a floppy or card reader would be asked for media.
            if (type == DRIVE_FIXED || type == DRIVE_RAMDISK) {
                Add(root, L"a drive's root");
            } else {
                folders_.push_back({{root, root, root}, L"a drive's root"});
            }
        }
    AddProfiles();
    for (const auto& known : kUserFolders)
        Add(SpecialFolderPath(known.id), L"the user's " + std::wstring(known.name) + L" folder");
    Add(SpecialFolderPath(CSIDL_WINDOWS), L"the Windows folder");
    Add(SpecialFolderPath(CSIDL_SYSTEM), L"the system folder");
    Add(SpecialFolderPath(CSIDL_SYSTEMX86), L"the 32-bit system folder");
    Add(SpecialFolderPath(CSIDL_PROGRAM_FILES), L"a Program Files folder");
    Add(SpecialFolderPath(CSIDL_PROGRAM_FILESX86), L"a Program Files folder");
    // The environment's names of the same folders can only add guards, never take one away.
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
        wchar_t value[MAX_PATH * 2];
        DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
        if (length > 0 && length < MAX_PATH * 2) Add(std::wstring(value, length), L"a Program Files folder");
    }
    Add(SpecialFolderPath(CSIDL_COMMON_APPDATA), L"the ProgramData folder");
    NoteFoldersAbove();
}

void GuardedFolders::AddProfiles() {
    const FolderIdentity own = FolderIdentity::Of(SpecialFolderPath(CSIDL_PROFILE));
    if (!own.full.empty()) folders_.push_back({own, L"the user's profile folder"});
    TRegistry registry(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY);
    if (!registry.OpenKeyReadOnly(kProfileList)) return;
    const std::wstring ownSid = SidText(CurrentUserSid());
    auto text = [&](const std::wstring& name) {
        return registry.ValueType(name) == REG_SZ || registry.ValueType(name) == REG_EXPAND_SZ
                   ? Expanded(registry.ReadString(name))
                   : std::wstring();
    };
    Add(text(L"ProfilesDirectory"), L"the Users folder");
    Add(text(L"Public"), L"the Public profile");
    Add(text(L"ProgramData"), L"the ProgramData folder");
    std::vector<std::pair<std::wstring, std::wstring>> profiles;  // SID, folder
    for (const std::wstring& sid : registry.GetKeyNames()) {
        TRegistry entry(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY);
        if (!entry.OpenKeyReadOnly(std::wstring(kProfileList) + L"\\" + sid)) continue;
        const DWORD type = entry.ValueType(L"ProfileImagePath");
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        profiles.emplace_back(sid, Expanded(entry.ReadString(L"ProfileImagePath")));
    }
    for (const auto& [sid, path] : profiles) {
        const FolderIdentity profile = FolderIdentity::Of(path);
        if (profile.full.empty() || profile.SameAs(own)) continue;
        if (SameText(sid, ownSid)) {
            folders_.push_back({profile, L"the user's profile folder"});
            continue;
        }
        folders_.push_back({profile, L"another user's profile", true});
        for (const auto& known : kUserFolders)
            Add(JoinPath(profile.full, known.name), L"another user's " + std::wstring(known.name) + L" folder", true);
    }
    Add(SpecialFolderPath(kPublicFolder), L"the Public profile");
}

void GuardedFolders::Add(const std::wstring& path, const std::wstring& what, bool otherProfile) {
    if (path.empty()) return;
    FolderIdentity folder = FolderIdentity::Of(path);
    if (!folder.full.empty()) folders_.push_back({std::move(folder), what, otherProfile});
}

void GuardedFolders::NoteFoldersAbove() {
    std::map<std::wstring, FolderIdentity, TextLessIgnoringCase> opened;
    for (size_t at = 0; at < folders_.size(); ++at) {
        const FolderIdentity& guarded = folders_[at].folder;
        for (const std::wstring* form : {&guarded.full, &guarded.longForm})
            for (std::wstring above = ParentFolder(*form); !above.empty(); above = ParentFolder(above)) {
                auto found = opened.find(above);
                if (found == opened.end()) found = opened.emplace(above, FolderIdentity::Of(above)).first;
                if (found->second.exists) above_.push_back({found->second.volume, found->second.fileId, at});
            }
    }
}

const GuardedFolder* GuardedFolders::Holding(const FolderIdentity& folder) const {
    for (const auto& guarded : folders_)
        if (guarded.otherProfile && (folder.SameAs(guarded.folder) || folder.LiesBelow(guarded.folder)))
            return &guarded;
    return nullptr;
}

std::wstring GuardedFolders::OtherProfileRefusal(const FolderIdentity& folder) const {
    const GuardedFolder* profile = Holding(folder);
    if (!profile) return {};
    if (folder.SameAs(profile->folder)) return L"Refused: " + Quoted(folder.path) + L" is " + profile->what + L".";
    return L"Refused: " + Quoted(folder.path) + L" lies in " + profile->what + L", " + Quoted(profile->folder.path) +
           L".";
}

std::wstring GuardedFolders::GuardedFolderRefusal(const FolderIdentity& folder) const {
    const std::wstring named = L"Refused: " + Quoted(folder.path);
    if (folder.full.empty()) return named + L" is not a full path.";
    // The written form alone tells a drive's root: Wine may name any folder as the root of a drive that
    // leads into it.
    if (IsVolumeRoot(folder.full)) return named + L" is a drive's root.";
    for (const auto& guarded : folders_)
        if (folder.SameAs(guarded.folder)) {
            const bool sameSpelling = SameText(folder.full, guarded.folder.full);
            return named + L" is " + guarded.what + (sameSpelling ? L"" : L", " + Quoted(guarded.folder.path)) + L".";
        }
    return {};
}

std::wstring GuardedFolders::Refusal(const FolderIdentity& folder) const {
    if (std::wstring why = GuardedFolderRefusal(folder); !why.empty()) return why;
    if (std::wstring why = OtherProfileRefusal(folder); !why.empty()) return why;
    const GuardedFolder* below = nullptr;
    if (folder.exists)
        for (const auto& above : above_)
            if (above.volume == folder.volume && above.fileId == folder.fileId) below = &folders_[above.guard];
    for (const auto& guarded : folders_)
        if (!below && guarded.folder.LiesBelow(folder)) below = &guarded;
    if (below)
        return L"Refused: " + Quoted(folder.path) + L" lies above the guarded folder " + Quoted(below->folder.path) + L" (" + below->what + L").";
    return {};
}

GuardedFolders::Reached GuardedFolders::ReachedBy(const FolderIdentity& base, const std::vector<TMask>& levels,
                                                  bool emptying) const {
    if (const GuardedFolder* holding = Holding(base)) return {holding, Reach::LiesIn};
    for (const auto& guarded : folders_) {
        for (const auto& [folder, from] : {std::pair{&guarded.folder.full, &base.full},
                                           std::pair{&guarded.folder.longForm, &base.longForm},
                                           std::pair{&guarded.folder.longForm, &base.full},
                                           std::pair{&guarded.folder.full, &base.longForm}}) {
            const std::vector<std::wstring> names = NamesBelow(*folder, *from);
            if (names.empty()) continue;
            const Reach how = names.size() == levels.size() ? Reach::Is
                              : names.size() < levels.size() ? Reach::LiesIn
                                                             : Reach::LiesAbove;
            // Below a guarded folder only another user's profile is out of bounds; the folder itself and
            // those above it only for work that empties or searches through them, unless it is another's.
            const bool refused = how == Reach::LiesIn    ? guarded.otherProfile
                                 : how == Reach::Is      ? guarded.otherProfile || emptying
                                                         : emptying;
            if (!refused) continue;
            bool fits = true;
            for (size_t at = 0; at < std::min(names.size(), levels.size()) && fits; ++at)
                fits = levels[at].Matches(names[at]);
            if (fits) return {&guarded, how};
        }
    }
    return {};
}

std::optional<FolderIdentity> GuardedFolders::FolderToWorkIn(const std::wstring& path) const {
    FolderIdentity folder = FolderIdentity::Of(path);
    if (folder.full.empty() || !folder.exists || !IsExistingFolder(path) || !Refusal(folder).empty())
        return std::nullopt;
    return folder;
}

}  // namespace sweepora
