/*
 * Lists what the shell's Recycle Bin folder holds and overwrites it item by item. The listing goes
 * through COM: the desktop folder binds to the bin, the bin's children are enumerated, and each
 * child is turned into its parsing name, of which RecycleBinItemPaths hands on the full paths. The
 * shredding half takes such paths, sends files to ShredRunFile and folders to the engine, and
 * folds the results into one answer.
 */
#include "erase/RecycleBin.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "engine/Dustvane.h"
#include "erase/RuleCleaner.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/WorkProgress.h"

namespace sweepora {

namespace {

// The shell allocates item id lists with the COM task allocator, so CoTaskMemFree is the matching
// release.
struct ItemIdListTraits {
    using Handle = LPITEMIDLIST;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::CoTaskMemFree(h); }
};
using UniqueItemIdList = UniqueHandle<ItemIdListTraits>;

// A STRRET may hold the name as an offset into the child's id list, so StrRetToStrW needs child
// too. A failure gives an empty name.
std::wstring NameOf(IShellFolder& folder, LPCITEMIDLIST child) {
    STRRET name{};
    if (FAILED(folder.GetDisplayNameOf(child, SHGDN_FORPARSING, &name))) return {};
    PWSTR text = nullptr;
    if (FAILED(StrRetToStrW(&name, child, &text)) || !text) return {};
    std::wstring result = text;
    CoTaskMemFree(text);
    return result;
}

std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::wstring> RecycleBinParsingNames() {
    ComScope com;
    std::vector<std::wstring> names;
    ComPtr<IShellFolder> desktop, bin;
    UniqueItemIdList binId;
    if (FAILED(SHGetDesktopFolder(desktop.put())) ||
        FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, binId.put())) ||
        FAILED(desktop->BindToObject(binId.get(), nullptr, IID_IShellFolder, bin.put_void())))
        return names;
    ComPtr<IEnumIDList> items;
    // S_FALSE is a success code that comes without an enumerator, hence the comparison with S_OK
    // instead of FAILED.
    if (bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, items.put()) != S_OK ||
        !items)
        return names;
    UniqueItemIdList child;
    ULONG fetched = 0;
    while (items->Next(1, child.put(), &fetched) == S_OK && fetched == 1)
        names.push_back(NameOf(*bin.get(), child.get()));
    return names;
}

std::vector<std::wstring> RecycleBinItemPaths() {
    std::vector<std::wstring> paths;
    // Where the shell gives a bare name instead of the item's path, that name would be taken relative to the
    // current folder and could name a file the user keeps there.
    for (auto& name : RecycleBinParsingNames())
        if (IsFullPath(name)) paths.push_back(std::move(name));
    return paths;
}

bool ShredRecycleBinItems(TDustvane& engine, const std::vector<std::wstring>& itemPaths) {
    bool allShredded = true;
    for (const auto& path : itemPaths) {
        if (CancelRequested) return false;
        DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
        // An item gone since the listing does not count against the result.
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // The call stands left of the && so that one failure does not keep the later items
            // from being shredded.
            allShredded = ShredRecycleBinFile(engine, path) && allShredded;
        } else if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // A recycled link to a folder holds nothing of its own; emptying the bin removes the link.
            allShredded = engine.DeleteFolderTree(path, false) && allShredded;
        }
    }
    return allShredded;
}

bool ShredRecycleBinFile(TDustvane& engine, const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    if (name == L"desktop.ini" || name == L"INFO2") return true;
    ReportWorkProgress();
    return ShredRunFile(engine, path);
}

}  // namespace sweepora
