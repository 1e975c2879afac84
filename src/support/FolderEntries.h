#pragma once
// The one way a folder's entries are read. A listed name is outside data: on disks written by other
// systems, through some network file systems and under Wine it may hold a separator or a drive's colon,
// and joined to its folder it would name something elsewhere ("..\Documents\thesis.docx" in Temp). Every
// listed name is checked here, and only a name that is one entry's name is given out as an entry.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace sweepora {

// Why an entry whose name is not one name stays where it is.
inline constexpr wchar_t kUnusableNameReason[] = L"The name cannot be used safely";

// True for a name that names one entry of its folder: not empty, neither "." nor "..", and without "\",
// "/" or ":".
bool IsSingleName(std::wstring_view name);

// A listed entry whose name is not one name. It is never joined to its folder to be opened.
struct TUnusableEntry {
    std::wstring Folder;  // as walked, without a trailing separator
    std::wstring Name;    // as listed
    DWORD Attributes = 0;
    // Folder and name as one text, for reports and logs only.
    std::wstring Shown() const;
};

// Lists the entries that fit search ("C:\folder\*", a folder and a pattern, written as the caller opens
// it), in the file system's order: onEntry with each entry whose name is one name (false from it ends the
// listing), onUnusable (when given) with the name of each other entry but the folder's own "." and "..".
// Short names are read only at FindExInfoStandard. ERROR_SUCCESS when everything was listed, ERROR_CANCELLED
// when onEntry ended it, otherwise the listing's error (ERROR_FILE_NOT_FOUND when nothing fits).
DWORD ListFolderEntries(const std::wstring& search, const std::function<bool(const WIN32_FIND_DATAW&)>& onEntry,
                        const std::function<void(const WIN32_FIND_DATAW&)>& onUnusable = {},
                        FINDEX_INFO_LEVELS detail = FindExInfoBasic);

}  // namespace sweepora
