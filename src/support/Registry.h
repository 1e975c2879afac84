#pragma once
// Registry access: a registry object with a root and at most one open key, and the plain functions that
// write or delete one value. Opening fails quietly; reading a value of the wrong kind and failing to write
// raise an AppError that names the value.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Handles.h"

namespace sweepora {

class TRegistry {
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER) : root_(root) {}
    // view: KEY_WOW64_32KEY or KEY_WOW64_64KEY to open keys in that view of the registry; 0 for the default.
    TRegistry(HKEY root, REGSAM view) : root_(root), view_(view) {}

    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root) {
        CloseKey();
        root_ = root;
    }

    // Opens path (relative to the root) with full access; with create, missing keys are made.
    bool OpenKey(const std::wstring& path, bool create);
    bool OpenKeyReadOnly(const std::wstring& path);
    void CloseKey() { key_.reset(); currentPath_.clear(); }
    HKEY CurrentKey() const { return key_.get(); }
    const std::wstring& CurrentPath() const { return currentPath_; }

    bool KeyExists(const std::wstring& path) const;
    std::vector<std::wstring> GetValueNames() const;
    std::vector<std::wstring> GetKeyNames() const;
    bool ValueExists(const std::wstring& name) const;
    // Size in bytes of a value's data; -1 when the value is missing.
    long GetDataSize(const std::wstring& name) const;

    std::wstring ReadString(const std::wstring& name) const;
    void WriteString(const std::wstring& name, const std::wstring& text);
    // A string value of the given type (REG_SZ or REG_EXPAND_SZ).
    void WriteText(const std::wstring& name, const std::wstring& text, DWORD type);
    // The value's type (REG_SZ, REG_BINARY, ...); REG_NONE when it is missing.
    DWORD ValueType(const std::wstring& name) const;
    int ReadInteger(const std::wstring& name) const;
    void WriteInteger(const std::wstring& name, int value);
    std::vector<BYTE> ReadBinaryData(const std::wstring& name) const;
    void WriteBinaryData(const std::wstring& name, const std::vector<BYTE>& data);

    bool DeleteValue(const std::wstring& name);
    // Deletes path (relative to the root) with every key and value below it.
    bool DeleteKey(const std::wstring& path);
    // Only when old exists and new does not: copies the data under the new name, then deletes the old.
    void RenameValue(const std::wstring& oldName, const std::wstring& newName);

    // Arms a one-shot change notification on the open key: event is signalled at the next change.
    bool NotifyChange(HANDLE event, bool watchSubtree, DWORD filter) const;

private:
    bool Open(const std::wstring& path, bool create, REGSAM access);
    void WriteRaw(const std::wstring& name, DWORD type, const void* data, DWORD size);

    HKEY root_;
    REGSAM view_ = 0;
    UniqueRegKey key_;
    std::wstring currentPath_;
};

// Test seam: a write of TRegistry to a value for which refuse answers true fails as a refused write does
// (Wine offers no key that takes deletes but refuses writes). Returns the previous one; pass {} to remove.
std::function<bool(const std::wstring& valueName)> SetValueWriteRefusal(
    std::function<bool(const std::wstring& valueName)> refuse);

// Reads a registry string defensively: the data is measured by its returned size, never trusted to end
// in a zero. Returns false when the value is missing or not a string.
bool QueryStringValue(HKEY key, const std::wstring& name, std::wstring& text);

// Plain functions; none raises an error.
bool KeyExists(HKEY root, const std::wstring& key);
bool WriteRegData(HKEY root, const std::wstring& key, const std::wstring& valueName, long size, const void* data,
                  DWORD type);
void WriteRegString(HKEY root, const std::wstring& key, const std::wstring& valueName, const std::wstring& text);
bool DeleteRegValue(HKEY root, const std::wstring& key, const std::wstring& valueName);

// Adds an access entry giving the current user every key right; the key's other entries stay.
bool GrantCurrentUserFullAccess(HKEY key);

}  // namespace sweepora
