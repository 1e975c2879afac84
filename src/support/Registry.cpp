/*
 * Reads, writes and deletes registry values, either through a TRegistry that holds one open key or
 * through plain functions that open a key for a single call. Open replaces the held key, and the
 * value methods then work on it; KeyExists and DeleteKey take paths from the root instead. The
 * typed writes and RenameValue all end in WriteRaw, the one place where a failed write becomes an
 * AppError. Reads treat a missing value or no open key as empty, zero or REG_NONE, and the typed
 * reads throw only for unsuitable data.
 */
#include "support/Registry.h"

#include <functional>
#include <utility>

#include <aclapi.h>

#include "support/Error.h"
#include "support/Security.h"

namespace sweepora {

namespace {

// Room for the longest value name Windows allows, 16,383 characters, and its terminating zero.
constexpr DWORD kMaxNameChars = 16384;

AppError InvalidType(const std::wstring& name) { return AppError(L"Invalid data type for '" + name + L"'"); }

}  // namespace

bool TRegistry::Open(const std::wstring& path, bool create, REGSAM access) {
    // The old key is closed before the attempt, so after a failure no key is open and CurrentPath
    // is empty; later calls cannot hit the previous key by mistake.
    CloseKey();
    HKEY key = nullptr;
    LONG rc;
    if (create) {
        rc = RegCreateKeyExW(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                             nullptr);
    } else {
        rc = RegOpenKeyExW(root_, path.c_str(), 0, access, &key);
    }
    if (rc != ERROR_SUCCESS) return false;
    key_.reset(key);
    currentPath_ = path;
    return true;
}

// Asks for every right even if the caller only reads, so it fails on keys the user may not change;
// OpenKeyReadOnly suits those.
bool TRegistry::OpenKey(const std::wstring& path, bool create) { return Open(path, create, KEY_ALL_ACCESS | view_); }

bool TRegistry::OpenKeyReadOnly(const std::wstring& path) { return Open(path, false, KEY_READ | view_); }

bool TRegistry::KeyExists(const std::wstring& path) const { return sweepora::KeyExists(root_, path); }

// Collects all names before returning, so a caller can delete or rename values while walking the
// list without shifting the enumeration index.
std::vector<std::wstring> TRegistry::GetValueNames() const {
    std::vector<std::wstring> names;
    if (!key_) return names;
    std::wstring buffer(kMaxNameChars, L'\0');
    for (DWORD index = 0;; ++index) {
        // The call overwrites length with the size of the name found, so the full capacity must be
        // set again in each round.
        DWORD length = kMaxNameChars;
        LONG rc = RegEnumValueW(key_.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) break;
        names.emplace_back(buffer.data(), length);
    }
    return names;
}

std::vector<std::wstring> TRegistry::GetKeyNames() const {
    std::vector<std::wstring> names;
    if (!key_) return names;
    std::wstring buffer(kMaxNameChars, L'\0');
    for (DWORD index = 0;; ++index) {
        DWORD length = kMaxNameChars;
        LONG rc = RegEnumKeyExW(key_.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        // Any error ends the list like its normal end does, so the result may be incomplete.
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buffer.data(), length);
    }
    return names;
}

bool TRegistry::ValueExists(const std::wstring& name) const {
    return key_ && RegQueryValueExW(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Also -1 when no key is open; a value that exists with no data gives 0.
long TRegistry::GetDataSize(const std::wstring& name) const {
    DWORD size = 0;
    if (!key_ || RegQueryValueExW(key_.get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return -1;
    return static_cast<long>(size);
}

bool QueryStringValue(HKEY key, const std::wstring& name, std::wstring& text) {
    // Another process may change the value between measuring and reading, hence the repetition;
    // after four misses the read fails. The argument text is changed only on success.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
        // The extra character also covers an odd byte count: 5 bytes give 2 + 1 characters, which
        // is 6 bytes of room.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = size;
        LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (rc == ERROR_MORE_DATA) continue;  // grew in between: measure again
        if (rc != ERROR_SUCCESS) return false;
        // A stored "ab" with its zero has 6 bytes, so 3 characters remain and the cut at the zero
        // leaves 2. Without a stored zero there are 4 bytes, and the same 2 characters remain.
        buffer.resize(got / sizeof(wchar_t));
        if (auto zero = buffer.find(L'\0'); zero != std::wstring::npos) buffer.resize(zero);
        text = std::move(buffer);
        return true;
    }
    return false;
}

// The type is checked first to tell a missing value (empty result) from one of another type
// (AppError). Variables in a REG_EXPAND_SZ text are returned unexpanded.
std::wstring TRegistry::ReadString(const std::wstring& name) const {
    if (!key_) return {};
    DWORD type = 0;
    if (RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw InvalidType(name);
    std::wstring text;
    QueryStringValue(key_.get(), name, text);
    return text;
}

namespace {
// One hook shared by all TRegistry objects, created at first use. It has no lock.
std::function<bool(const std::wstring&)>& WriteRefusal() {
    static std::function<bool(const std::wstring&)> refuse;
    return refuse;
}
}  // namespace

std::function<bool(const std::wstring&)> SetValueWriteRefusal(std::function<bool(const std::wstring&)> refuse) {
    return std::exchange(WriteRefusal(), std::move(refuse));
}

void TRegistry::WriteRaw(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    // The order matters: the hook is tested before it is called, because calling an empty
    // std::function throws, and it is asked before the write, so a refused value stays untouched.
    if (!key_ || (WriteRefusal() && WriteRefusal()(name)) || RegSetValueExW(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size) !=
                     ERROR_SUCCESS)
        throw AppError(L"Failed to set data for '" + name + L"'");
}

void TRegistry::WriteString(const std::wstring& name, const std::wstring& text) { WriteText(name, text, REG_SZ); }

void TRegistry::WriteText(const std::wstring& name, const std::wstring& text, DWORD type) {
    // The size is in bytes and includes the terminating zero: "ab" is stored as (2 + 1) * 2 = 6
    // bytes.
    WriteRaw(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

DWORD TRegistry::ValueType(const std::wstring& name) const {
    DWORD type = REG_NONE;
    if (!key_ || RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
        return REG_NONE;
    return type;
}

int TRegistry::ReadInteger(const std::wstring& name) const {
    DWORD type = 0, value = 0, size = sizeof(value);
    if (!key_ || RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                     ERROR_SUCCESS) {
        // Data longer than four bytes, such as most strings, makes the query fail but still
        // reports its type, so the wrong kind is detected here. Shorter data of another type
        // passes the query and is caught below.
        if (key_ && type != 0 && type != REG_DWORD) throw InvalidType(name);
        return 0;
    }
    if (type != REG_DWORD || size != sizeof(value)) throw InvalidType(name);
    // The bits are kept, so -1 is stored as 0xFFFFFFFF and read back as -1.
    return static_cast<int>(value);
}

void TRegistry::WriteInteger(const std::wstring& name, int value) {
    DWORD data = static_cast<DWORD>(value);
    WriteRaw(name, REG_DWORD, &data, sizeof(data));
}

std::vector<BYTE> TRegistry::ReadBinaryData(const std::wstring& name) const {
    if (!key_) return {};
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
        if (type != REG_BINARY) throw InvalidType(name);
        std::vector<BYTE> data(size);
        LONG rc = RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, data.data(), &size);
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) return {};
        // The data may have shrunk since it was measured; size now holds the count really read.
        data.resize(size);
        return data;
    }
    return {};
}

void TRegistry::WriteBinaryData(const std::wstring& name, const std::vector<BYTE>& data) {
    WriteRaw(name, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
}

bool TRegistry::DeleteValue(const std::wstring& name) {
    return key_ && RegDeleteValueW(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::wstring& path) {
    if (path.empty()) return false;  // never the root itself
    if (RegDeleteTreeW(root_, path.c_str()) != ERROR_SUCCESS) return false;
    // Succeeds whether or not the tree call has already removed the top key: a remaining key is
    // deleted here, and a failed delete is accepted if the key can no longer be opened.
    return RegDeleteKeyW(root_, path.c_str()) == ERROR_SUCCESS || !KeyExists(path);
}

void TRegistry::RenameValue(const std::wstring& oldName, const std::wstring& newName) {
    // Value names ignore case, so a rename that changes only upper and lower case finds the new
    // name present and does nothing.
    if (!key_ || !ValueExists(oldName) || ValueExists(newName)) return;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key_.get(), oldName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return;
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(key_.get(), oldName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return;
    // Writing comes before deleting: if the write throws, the old value is still there. The raw
    // bytes and the type are copied, so this works for values of any type.
    WriteRaw(newName, type, data.data(), size);
    DeleteValue(oldName);
}

bool TRegistry::NotifyChange(HANDLE event, bool watchSubtree, DWORD filter) const {
    // TRUE makes the call return at once instead of waiting. The event is also signalled when the
    // key is closed, so CloseKey or opening another key wakes the waiter too.
    return key_ && RegNotifyChangeKeyValue(key_.get(), watchSubtree, filter, event, TRUE) == ERROR_SUCCESS;
}

// A key that exists but may not be read counts as missing.
bool KeyExists(HKEY root, const std::wstring& key) {
    UniqueRegKey opened;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS;
}

bool WriteRegData(HKEY root, const std::wstring& key, const std::wstring& valueName, long size, const void* data,
                  DWORD type) {
    // Cast to DWORD, a negative size would become a huge one: -1 turns into 4294967295.
    if (size < 0) return false;
    UniqueRegKey opened;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, opened.put(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExW(opened.get(), valueName.c_str(), 0, type, static_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

// The result is dropped, so a failed write goes unnoticed by the caller.
void WriteRegString(HKEY root, const std::wstring& key, const std::wstring& valueName, const std::wstring& text) {
    WriteRegData(root, key, valueName, static_cast<long>((text.size() + 1) * sizeof(wchar_t)), text.c_str(), REG_SZ);
}

bool DeleteRegValue(HKEY root, const std::wstring& key, const std::wstring& valueName) {
    UniqueRegKey opened;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_WRITE, opened.put()) != ERROR_SUCCESS) return false;
    return RegDeleteValueW(opened.get(), valueName.c_str()) == ERROR_SUCCESS;
}

// The handle must have been opened with the rights to read and change the key's access list
// (READ_CONTROL and WRITE_DAC).
bool GrantCurrentUserFullAccess(HKEY key) {
    auto sid = CurrentUserSid();
    if (sid.empty()) return false;
    PACL oldDacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldDacl, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    // oldDacl points into this descriptor, so the descriptor must live until SetEntriesInAclW has
    // read it, and oldDacl is never freed by itself.
    UniqueLocalMemory descriptorOwner(descriptor);

    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = KEY_ALL_ACCESS;
    access.grfAccessMode = GRANT_ACCESS;
    // The entry applies to this key alone; subkeys do not inherit it.
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
    PACL newDacl = nullptr;
    if (SetEntriesInAclW(1, &access, oldDacl, &newDacl) != ERROR_SUCCESS) return false;
    UniqueLocalMemory newDaclOwner(newDacl);
    return SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, newDacl, nullptr) ==
           ERROR_SUCCESS;
}

}  // namespace sweepora
