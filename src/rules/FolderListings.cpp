#include "rules/FolderListings.h"

#include <algorithm>

#include "rules/RuleFolders.h"
#include "support/FolderEntries.h"
#include "support/MaskMatch.h"
#include "support/Paths.h"

namespace sweepora::rules {

namespace {

// Asked of the file system itself, as a path the listing cannot settle.
bool HoldsNow(const std::wstring& folder, const std::wstring& name, bool foldersOnly) {
    std::wstring path = JoinPath(folder, name);
    if (IsLink(path)) return false;
    return foldersOnly ? IsExistingFolder(path) : PathExists(path);
}

}  // namespace

bool IsAsciiOnly(std::wstring_view name) {
    return std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
}

std::wstring AsciiFolded(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return folded;
}

const FolderListings::Listing& FolderListings::Of(const std::wstring& folder) {
    if (auto known = listings_.find(folder); known != listings_.end()) return known->second;
    Listing listing;
    auto add = [&listing](const WIN32_FIND_DATAW& entry) {
        std::wstring name = entry.cFileName;
        const size_t at = listing.items.size();
        listing.otherThanAscii |= !IsAsciiOnly(name);
        listing.byName.emplace(AsciiFolded(name), at);
        if (entry.cAlternateFileName[0]) listing.byName.emplace(AsciiFolded(entry.cAlternateFileName), at);
        listing.items.push_back({std::move(name), (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                 IsLinkEntry(entry)});
        return true;
    };
    // A name that is not one name is no entry a rule can match.
    const DWORD error = ListFolderEntries(LongPathForm(JoinPath(folder, L"*")), add, {}, FindExInfoStandard);
    if (error == ERROR_SUCCESS || !listing.items.empty()) {
        listing.state = Listing::Listed;
    } else {
        // An empty drive root lists nothing at all; a missing folder, or a file, is no folder to list.
        if (error == ERROR_FILE_NOT_FOUND)
            listing.state = IsFolder(folder) ? Listing::Listed : Listing::Missing;
        else if (error != ERROR_PATH_NOT_FOUND && error != ERROR_DIRECTORY)
            listing.state = Listing::Unlistable;
    }
    return listings_.emplace(folder, std::move(listing)).first->second;
}

std::vector<std::wstring> FolderListings::Matching(const std::wstring& folder, const std::wstring& mask,
                                                   bool foldersOnly) {
    std::vector<std::wstring> found;
    const Listing& listing = Of(folder);
    if (listing.state == Listing::Unlistable) return MatchingEntries(folder, mask, foldersOnly);
    TMask fits(RuleMask(mask));
    for (const Item& item : listing.items)
        if (!item.link && (item.folder || !foldersOnly) && fits.Matches(item.name)) found.push_back(JoinPath(folder, item.name));
    return found;
}

bool FolderListings::Holds(const std::wstring& folder, const std::wstring& name, bool foldersOnly) {
    const Listing& listing = Of(folder);
    if (listing.state == Listing::Unlistable || !IsAsciiOnly(name)) return HoldsNow(folder, name, foldersOnly);
    auto found = listing.byName.find(AsciiFolded(name));
    if (found == listing.byName.end()) return listing.otherThanAscii && HoldsNow(folder, name, foldersOnly);
    const Item& item = listing.items[found->second];
    return !item.link && (item.folder || !foldersOnly);
}

bool FolderListings::IsFolder(const std::wstring& path) {
    if (auto known = folders_.find(path); known != folders_.end()) return known->second;
    return folders_.emplace(path, IsExistingFolder(path)).first->second;
}

}  // namespace sweepora::rules
