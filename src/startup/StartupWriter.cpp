#include "startup/StartupWriter.h"

#include "startup/ShellLinks.h"
#include "startup/StartupLocations.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/SplStr.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

void WriteValue(HKEY root, const std::wstring& keyPath, const std::wstring& name, const std::wstring& data) {
    TRegistry registry(root);
    registry.OpenKey(keyPath, true);
    registry.WriteString(name, data);  // raises when the key could not be opened or written
}

void WriteRegistryEntry(const TWriteRequest& request) {
    const TEdited& edited = request.Edited;
    if (!request.Editing) return WriteValue(request.RootKey, request.KeyPath, request.Name, request.Path);
    if (edited.RootKey != request.RootKey || edited.KeyPath != request.KeyPath) {
        WriteValue(request.RootKey, request.KeyPath, request.Name, request.Path);
        TRegistry old(edited.RootKey);
        if (old.OpenKey(edited.KeyPath, false)) old.DeleteValue(edited.Name);
        return;
    }
    TRegistry registry(request.RootKey);
    registry.OpenKey(request.KeyPath, true);
    registry.RenameValue(edited.Name, request.Name);
    registry.WriteString(request.Name, request.Path);
}

void WriteFolderEntry(const TWriteRequest& request) {
    const TEdited& edited = request.Edited;
    std::wstring target = TSplStr::ReplaceText(request.Path, L"\"", L"");
    std::wstring file = JoinPath(request.KeyPath, request.Name);
    TShellLinkData fresh{target, request.Params, FolderOf(target)};
    bool sameFile = SameText(request.Name, edited.Name) && SameText(request.KeyPath, edited.KeyPath);
    if (!request.Editing || (sameFile && !IsExistingFile(file))) {
        // A stored entry saved unchanged has no live shortcut yet: it is written anew.
        WriteShellLink(file, fresh);
    } else if (sameFile) {
        RewriteShellLink(file, target, request.Params);
    } else if (IsExistingFile(target) && WriteShellLink(file, fresh)) {
        // The old shortcut goes only once its replacement is there.
        std::wstring old = JoinPath(edited.KeyPath, edited.Name);
        if (!edited.KeyPath.empty() && !edited.Name.empty() && IsExistingFile(old)) DeleteFileW(old.c_str());
    }
}

}  // namespace

void WriteEntry(const TWriteRequest& request) {
    if (request.IsFolder) {
        if (!request.KeyPath.empty() && !request.Name.empty()) WriteFolderEntry(request);
    } else if (request.RootKey) {
        WriteRegistryEntry(request);
    }
}

void DeleteEntry(const TStartupObj& entry) {
    int index = LocationIndexOfLabel(entry.Location);
    if (index < 0) return;
    const TStartupLocation& location = kStartupLocations[index];
    if (location.IsFolder()) {
        // The file the entry was read from, live or in the store (also in a subfolder of either).
        if (!entry.LinkFile.empty()) DeleteFileW(entry.LinkFile.c_str());
        return;
    }
    TRegistry registry(entry.Enabled ? location.LiveRoot : HKEY_CURRENT_USER);
    if (!registry.OpenKey(entry.Enabled ? location.LiveKey : location.StoredKey, false)) return;
    try {
        if (location.SingleValue)
            registry.WriteString(location.SingleValue, L"");
        else
            registry.DeleteValue(entry.Name);
    } catch (const std::exception&) {
        // A value that cannot be changed stays; the refresh that follows shows it again.
    }
}

}  // namespace sweepora
