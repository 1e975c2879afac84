#pragma once
// The one switch between erasing and planning, and what each removal step reports about the item it
// removes (or, when planning, would remove). The cleaners walk the same way in both modes; at the point of
// change they either change or only report.
#include <cstdint>
#include <string>
#include <utility>

namespace sweepora {

enum class EraseMode { Do, Plan };

enum class EraseItemKind {
    File, RegistryKey, RegistryValue, IndexRecords, CookieLines, Clipboard, DatabaseRows, IniSection, DnsCache
};

// The path of the File item that stands for the Recycle Bin's contents, counted as the shell counts them.
inline constexpr wchar_t kRecycleBinItem[] = L"Recycle Bin";

// File: path, and bytes that removing it releases (0 for a link, or for one name of a file that has
// others); a folder is a File whose path ends with "\"; the Recycle Bin's contents are one File named
// kRecycleBinItem with their count. RegistryKey: path is the key's full name ("HKEY_CURRENT_USER\..."),
// with everything below it. RegistryValue: path is the key's full name, name the value's. IndexRecords:
// path of an index.dat file, count of records blanked. CookieLines: path of a cookie file, count of cookie
// lines dropped. Clipboard: what the clipboard holds. DatabaseRows: path of a database file, name its
// table, count of rows deleted. IniSection: path of a settings file, name the section dropped, count of its
// lines. DnsCache: the host names the system's resolver keeps.
struct EraseItem {
    EraseItemKind kind = EraseItemKind::File;
    std::wstring path;
    std::wstring name;
    int64_t bytes = 0;
    int64_t count = 0;
};

inline EraseItem MakeEraseItem(EraseItemKind kind, std::wstring path = {}, std::wstring name = {},
                               int64_t bytes = 0, int64_t count = 0) {
    return {kind, std::move(path), std::move(name), bytes, count};
}

}  // namespace sweepora
