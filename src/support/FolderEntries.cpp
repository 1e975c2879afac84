#include "support/FolderEntries.h"

#include "support/Handles.h"
#include "support/Paths.h"

namespace sweepora {

bool IsSingleName(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

std::wstring TUnusableEntry::Shown() const { return JoinPath(Folder, Name); }

DWORD ListFolderEntries(const std::wstring& search, const std::function<bool(const WIN32_FIND_DATAW&)>& onEntry,
                        const std::function<void(const WIN32_FIND_DATAW&)>& onUnusable, FINDEX_INFO_LEVELS detail) {
    WIN32_FIND_DATAW entry;
    // Large fetches: the walks are dominated by listing calls.
    UniqueFind find(FindFirstFileExW(search.c_str(), detail, &entry, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return GetLastError();
    do {
        const std::wstring_view name = entry.cFileName;
        if (IsSingleName(name)) {
            if (!onEntry(entry)) return ERROR_CANCELLED;
        } else if (name != L"." && name != L".." && onUnusable) {
            onUnusable(entry);
        }
    } while (FindNextFileW(find.get(), &entry));
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
}

}  // namespace sweepora
