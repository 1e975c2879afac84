#include "support/Paths.h"

#include "support/FolderIdentity.h"
#include "support/Handles.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

// The separator is required: "C:" and "C:name" depend on the current folder of that drive.
bool HasDrive(const std::wstring& path) {
    return path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

bool IsPlainAbsolute(const std::wstring& path) {
    bool drive = HasDrive(path);
    bool unc = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\' && path[2] != L'?' &&
               path[2] != L'.';
    if (!drive && !unc) return false;
    // Behind the "\\?\" prefix Windows no longer turns "/" into a separator, so such a path has to
    // be normalised first.
    if (path.find(L'/') != std::wstring::npos) return false;
    // Any "." or ".." part needs normalising, which the long form does not do.
    for (size_t start = drive ? 3 : 2; start <= path.size();) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring_view part(path.data() + start, end - start);
        if (part == L"." || part == L"..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Stopping at three characters keeps "C:\" whole, since "C:" alone would mean the drive's current
// folder.
std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

std::wstring FullPathOf(const std::wstring& path) {
    // The first call returns the size with the terminating zero, the second the length without it.
    // A length not below size therefore means that the result no longer fitted.
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return WithoutTrailingSeparator(std::move(full));
}

std::wstring ComparableFolderPath(const std::wstring& path) {
    std::wstring plain = path;
    // The longer prefix is tested first because the shorter one matches it too:
    // "\\?\UNC\server\share" must become "\\server\share", not "UNC\server\share".
    if (plain.rfind(L"\\\\?\\UNC\\", 0) == 0)
        plain = L"\\\\" + plain.substr(8);
    else if (plain.rfind(L"\\\\?\\", 0) == 0)
        plain = plain.substr(4);
    for (wchar_t& c : plain)
        if (c == L'/') c = L'\\';
    // Doubled separators after the start (which "\\server" needs) name no empty folder.
    for (size_t at = 2; (at = plain.find(L"\\\\", at)) != std::wstring::npos;) plain.erase(at, 1);
    // Without this test FullPathOf would resolve a relative path against the current folder and
    // return an unrelated place.
    if (!IsFullPath(plain)) return {};
    return FullPathOf(plain);
}

bool IsSameOrBelow(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || path.size() < folder.size()) return false;
    if (!SameText(std::wstring_view(path).substr(0, folder.size()), folder)) return false;
    // A common beginning is not enough: "C:\ab" starts with "C:\a", but the character at index 4
    // is "b", not a separator. A drive root already ends with its separator, so nothing more is
    // checked there.
    return path.size() == folder.size() || folder.back() == L'\\' || path[folder.size()] == L'\\';
}

std::wstring FinalFolderPath(const std::wstring& folder) {
    const FolderIdentity identity = FolderIdentity::Of(folder);
    return identity.exists ? identity.longForm : std::wstring();
}

// Expects no trailing separator: "\\server\share" has no separator after the share and is a root,
// while "\\server\share\" is not recognised.
bool IsVolumeRoot(const std::wstring& full) {
    if (full.size() <= 3) return true;
    if (full.rfind(L"\\\\", 0) != 0) return false;
    size_t share = full.find(L'\\', 2);
    return share == std::wstring::npos || full.find(L'\\', share + 1) == std::wstring::npos;
}

std::wstring ParentFolder(const std::wstring& full) {
    if (IsVolumeRoot(full)) return {};
    const size_t slash = full.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    return slash == 2 && full[1] == L':' ? full.substr(0, 3) : full.substr(0, slash);
}

bool IsFullPath(const std::wstring& path) {
    return HasDrive(path) || (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\');
}

std::wstring LongPathForm(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    std::wstring full = path;
    if (!IsPlainAbsolute(path)) {
        DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
        if (size == 0) return path;
        full.assign(size, L'\0');
        DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
        if (length == 0 || length >= size) return path;
        full.resize(length);
        // A device name such as "NUL" resolves to "\\.\NUL", which must not get a second prefix.
        if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
    }
    if (full.size() > 2 && full[0] == L'\\' && full[1] == L'\\') return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}

std::wstring FolderOf(const std::wstring& path) {
    // The colon counts as an end too, so "C:name" gives "C:".
    size_t slash = path.find_last_of(L"\\:");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ExtensionOf(const std::wstring& path) {
    // Searching for separators as well keeps a dot in a folder name out: "C:\a.b\file" stops at
    // the last "\" and gives an empty result.
    size_t dot = path.find_last_of(L"\\:.");
    if (dot == std::wstring::npos || path[dot] != L'.') return {};
    return path.substr(dot);
}

bool IsLinkEntry(const WIN32_FIND_DATAW& entry) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    // dwReserved0 holds the reparse tag only when the reparse attribute is set, which the first
    // test has ensured.
    return IsReparseTagNameSurrogate(entry.dwReserved0);
}

bool IsLink(const std::wstring& path) {
    const std::wstring longPath = LongPathForm(path);
    // The attributes alone settle nearly every case; only a file reparse point needs its tag, which a
    // directory listing gives (and a listing is slow in large folders).
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass as a linked folder.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileExW(longPath.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    return find && IsLinkEntry(entry);
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(LongPathForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsExistingFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace sweepora
