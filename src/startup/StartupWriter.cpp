/*
 * Carries out changes to startup entries in the registry and in shortcut folders. The location
 * row, found by label or by index, decides between the registry path and the folder path. An edit
 * that stays in place changes the value or shortcut there; one that moves writes the new copy
 * first and removes the old one after, so a failed write leaves the old entry. Failed registry
 * writes raise, while failed shortcut work gives a result or passes silently.
 */
#include "startup/StartupWriter.h"

#include <shlobj.h>

#include "startup/ShellLinks.h"
#include "startup/StartupApproval.h"
#include "startup/StartupLocations.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/SplStr.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

// Null for a label outside the table, such as HKLM\Winlogon or a task's; a result points into the
// static table and is not owned.
const TStartupLocation* LocationOf(const TStartupObj& entry) {
    int index = LocationIndexOfLabel(entry.Location);
    return index < 0 ? nullptr : &kStartupLocations[index];
}

// The view has to agree as well: HKLM\Run and HKLM\Run (32-bit) share root and path, so without it
// a move between them would pass for an edit in place.
bool SamePlace(const TRegistryPlace& a, const TRegistryPlace& b) {
    return a.RootKey == b.RootKey && a.View == b.View && SameText(a.KeyPath, b.KeyPath);
}

// A type other programs may have given a value we rewrite: only the two string types are kept as such.
DWORD TextType(DWORD type) { return type == REG_EXPAND_SZ ? REG_EXPAND_SZ : REG_SZ; }

void WriteValue(const TRegistryPlace& place, const std::wstring& name, const std::wstring& data, DWORD type) {
    TRegistry registry(place.RootKey, place.View);
    registry.OpenKey(place.KeyPath, true);
    registry.WriteText(name, data, type);  // raises when the key could not be opened or written
}

// The win.ini-mapped values stay, emptied; other values go.
void RemoveValue(const TRegistryPlace& place, const std::wstring& name, const TStartupLocation& location) {
    TRegistry registry(place.RootKey, place.View);
    if (!registry.OpenKey(place.KeyPath, false)) return;
    if (location.SingleValue)
        registry.WriteString(location.SingleValue, L"");
    else
        registry.DeleteValue(name);
}

// What the listing filled in tells the kind of entry; with neither a key nor a file, an edit that
// moves has no old place to clear.
bool IsRegistryEntry(const TStartupObj& entry) { return !entry.Key.KeyPath.empty(); }
bool IsFolderEntry(const TStartupObj& entry) { return !entry.LinkFile.empty(); }

void WriteRegistryEntry(const TWriteRequest& request, const TStartupLocation& location) {
    const TStartupObj& edited = request.Edited;
    const bool keptAside = request.Editing && !edited.Enabled;
    const TRegistryPlace target = keptAside ? StoreKeyOf(location) : LiveKeyOf(location);
    if (!request.Editing) return WriteValue(target, request.Name, request.Path, REG_SZ);
    const DWORD type = IsRegistryEntry(edited) ? TextType(edited.ValueType) : REG_SZ;
    if (IsRegistryEntry(edited) && SamePlace(edited.Key, target)) {
        if (request.Name == edited.Name && request.Path == edited.Path) return;  // saved unchanged
        TRegistry registry(target.RootKey, target.View);
        registry.OpenKey(target.KeyPath, true);
        // The rename comes first: once the new name was written it would no longer be free, and
        // the old value would stay beside it.
        registry.RenameValue(edited.Name, request.Name);
        registry.WriteText(request.Name, request.Path, type);
        return;
    }
    WriteValue(target, request.Name, request.Path, type);
    // Moved: the entry leaves the place it was read from, once it is written in the new one.
    if (IsRegistryEntry(edited)) {
        // The old row, not the new one, decides how the value goes: Load moved to HKCU\Run is
        // emptied in the win.ini key, not deleted.
        if (const TStartupLocation* from = LocationOf(edited)) RemoveValue(edited.Key, edited.Name, *from);
    } else if (IsFolderEntry(edited)) {
        DeleteFileW(edited.LinkFile.c_str());
    }
}

void WriteFolderEntry(const TWriteRequest& request, const TStartupLocation& location) {
    const TStartupObj& edited = request.Edited;
    const bool keptAside = request.Editing && !edited.Enabled;
    std::wstring folder = keptAside ? request.ProgramFolder + location.StoreFolder : LiveFolderOf(location);
    // An edit within the location stays in the folder the shortcut lies in, a subfolder too.
    if (request.Editing && IsFolderEntry(edited) && edited.Location == location.Label)
        folder = FolderOf(edited.LinkFile);
    if (folder.empty() || request.Name.empty()) return;
    std::wstring target = TSplStr::ReplaceText(request.Path, L"\"", L"");
    std::wstring file = JoinPath(folder, request.Name);
    TShellLinkData fresh{target, request.Params, FolderOf(target)};
    if (!request.Editing) {
        WriteShellLink(file, fresh);
        return;
    }
    if (IsFolderEntry(edited) && SameText(file, edited.LinkFile)) {
        TShellLinkData held;
        // A shortcut that cannot be read counts as changed and is rewritten.
        if (ReadShellLink(file, held) && held.Target == target && held.Arguments == request.Params) return;
        RewriteShellLink(file, target, request.Params);
        return;
    }
    if (!IsExistingFile(target) || !WriteShellLink(file, fresh)) return;
    // The old entry goes only once its replacement is there.
    if (IsFolderEntry(edited)) {
        if (IsExistingFile(edited.LinkFile)) DeleteFileW(edited.LinkFile.c_str());
    } else if (IsRegistryEntry(edited)) {
        if (const TStartupLocation* from = LocationOf(edited)) RemoveValue(edited.Key, edited.Name, *from);
    }
}

// The folder an entry's file lies under (live Startup folder or store folder) and the store/live twin.
struct FolderPair {
    std::wstring from, to;
};

TMoveResult MoveFolderEntry(const TStartupObj& entry, const FolderPair& folders) {
    if (folders.from.empty() || folders.to.empty() || entry.LinkFile.empty()) return TMoveResult::Failed;
    std::wstring from = folders.from.back() == L'\\' ? folders.from : folders.from + L"\\";
    // The shortcut keeps the subfolder it lies in; a file outside the folder goes to the top.
    std::wstring relative = entry.LinkFile.size() > from.size() && SameText(entry.LinkFile.substr(0, from.size()), from)
                                ? entry.LinkFile.substr(from.size())
                                : entry.LinkFile.substr(FolderOf(entry.LinkFile).size());
    // For C:\Start\Tools\a.lnk under C:\Start, relative is Tools\a.lnk, so the file lands in Tools
    // under the target folder.
    std::wstring destination = JoinPath(folders.to, relative);
    // MoveFileExW would refuse an existing destination too, as it is given no replace flag, but
    // the caller would then get Failed instead of NameTaken.
    if (PathExists(destination)) return TMoveResult::NameTaken;
    SHCreateDirectoryExW(nullptr, FolderOf(destination).c_str(), nullptr);
    // Copying is allowed because the store and the Startup folder may be on different drives.
    return MoveFileExW(entry.LinkFile.c_str(), destination.c_str(), MOVEFILE_COPY_ALLOWED) ? TMoveResult::Moved
                                                                                          : TMoveResult::Failed;
}

TMoveResult MoveRegistryEntry(const TStartupObj& entry, const TStartupLocation& location, const TRegistryPlace& to) {
    TRegistry destination(to.RootKey, to.View);
    if (destination.OpenKeyReadOnly(to.KeyPath)) {
        std::wstring held;
        // A single-value row's value stays behind as empty text, so only non-blank text counts as
        // taken: after Load is kept aside its live value is empty, and Restore can fill it.
        // Elsewhere a value's mere presence blocks the move.
        bool taken = location.SingleValue
                         ? QueryStringValue(destination.CurrentKey(), entry.Name, held) &&
                               held.find_first_not_of(L" \t") != std::wstring::npos
                         : destination.ValueExists(entry.Name);
        if (taken) return TMoveResult::NameTaken;
    }
    WriteValue(to, entry.Name, entry.Path, TextType(entry.ValueType));
    RemoveValue(entry.Key, entry.Name, location);
    return TMoveResult::Moved;
}

TMoveResult Move(const TStartupObj& entry, const std::wstring& programFolder, bool toStore) {
    const TStartupLocation* location = LocationOf(entry);
    // Enabled says live or stored, not on or off in Windows: an entry switched off there can still
    // be kept aside, while keeping aside a stored one gives false != true and is refused.
    if (entry.ReadOnly || !location || entry.Enabled != toStore) return TMoveResult::Refused;
    if (location->IsFolder()) {
        std::wstring live = LiveFolderOf(*location), store = programFolder + location->StoreFolder;
        return MoveFolderEntry(entry, toStore ? FolderPair{live, store} : FolderPair{store, live});
    }
    return MoveRegistryEntry(entry, *location, toStore ? StoreKeyOf(*location) : LiveKeyOf(*location));
}

}  // namespace

void WriteEntry(const TWriteRequest& request) {
    if (request.Editing && request.Edited.ReadOnly) return;
    if (request.LocationIndex < 0 || request.LocationIndex >= kStartupLocationCount) return;
    const TStartupLocation& location = kStartupLocations[request.LocationIndex];
    if (location.IsFolder())
        WriteFolderEntry(request, location);
    else
        WriteRegistryEntry(request, location);
}

void DeleteEntry(const TStartupObj& entry) {
    const TStartupLocation* location = LocationOf(entry);
    if (entry.ReadOnly || !location) return;
    if (location->IsFolder()) {
        // The file the entry was read from, live or in the store (also in a subfolder of either).
        if (!entry.LinkFile.empty()) DeleteFileW(entry.LinkFile.c_str());
        return;
    }
    // The key the value was read from comes first; without one, the label and Enabled give the
    // live or stored key.
    const TRegistryPlace place = IsRegistryEntry(entry) ? entry.Key
                                 : entry.Enabled        ? LiveKeyOf(*location)
                                                        : StoreKeyOf(*location);
    try {
        RemoveValue(place, entry.Name, *location);
    } catch (const std::exception&) {
        // A value that cannot be changed stays; the refresh that follows shows it again.
    }
}

TMoveResult KeepAside(const TStartupObj& entry, const std::wstring& programFolder) {
    return Move(entry, programFolder, true);
}

TMoveResult Restore(const TStartupObj& entry, const std::wstring& programFolder) {
    return Move(entry, programFolder, false);
}

bool CanSwitch(const TStartupObj& entry) {
    const TStartupLocation* location = LocationOf(entry);
    // A null ApprovalKey, as for HKCU\RunOnce, rules switching out; State is not looked at, so an
    // entry already off can be switched on.
    return !entry.ReadOnly && entry.Enabled && location && location->ApprovalKey;
}

bool SwitchEntry(const TStartupObj& entry, bool on) {
    // CanSwitch has to come first, since it proves that LocationOf is not null before the result
    // is dereferenced.
    return CanSwitch(entry) && WriteApprovalMark(*LocationOf(entry), entry.Name, on);
}

}  // namespace sweepora
