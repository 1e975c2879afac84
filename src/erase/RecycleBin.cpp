#include "erase/RecycleBin.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <set>

#include "engine/Dustvane.h"
#include "erase/RuleCleaner.h"
#include "support/FolderEntries.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/Security.h"
#include "support/TextCase.h"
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

constexpr wchar_t kBinFolder[] = L"$Recycle.Bin";
constexpr wchar_t kLinkStaysReason[] = L"The link could not be removed.";

// The user's own bin folder of a drive, when it is there and is what its path says: neither "$Recycle.Bin"
// nor the SID folder is a link, by its attributes and by where the folder's handle leads. Empty otherwise.
std::wstring OwnBinFolder(const std::wstring& root, const std::wstring& sid) {
    const std::wstring bin = JoinPath(root, kBinFolder), own = JoinPath(bin, sid);
    if (!IsExistingFolder(own) || IsLink(bin) || IsLink(own)) return {};
    const std::wstring rootLeadsTo = FinalFolderPath(root);
    if (rootLeadsTo.empty() || !SameText(FinalFolderPath(own), JoinPath(JoinPath(rootLeadsTo, kBinFolder), sid)))
        return {};
    return own;
}

struct BinEntry {
    std::wstring name;
    bool folder = false;
    bool link = false;
};

// The "$R" and "$I" entries of a bin folder, and the entries whose names are not one name.
void ListBinEntries(const std::wstring& folder, std::vector<BinEntry>& entries, std::vector<TUnusableEntry>& unsafe) {
    auto add = [&entries](const WIN32_FIND_DATAW& data) {
        const std::wstring name = data.cFileName;
        if (name.rfind(L"$R", 0) == 0 || name.rfind(L"$I", 0) == 0)
            entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, IsLinkEntry(data)});
        return true;
    };
    auto unusable = [&](const WIN32_FIND_DATAW& data) { unsafe.push_back({folder, data.cFileName, data.dwFileAttributes}); };
    ListFolderEntries(LongPathForm(folder) + L"\\*", add, unusable);
}

void ReportStaying(TDustvane& engine, const std::wstring& item, const std::wstring& reason) {
    if (!engine.Planning()) engine.WriteLog(L"[File] Stays in the Recycle Bin: " + item);
    engine.ReportFailure(MakeEraseItem(EraseItemKind::File, item), reason);
}

// What the walk of the bin folders did: the "$R" entries it took away (a plan: would), and those it tried
// that stay (already reported by the step that tried them), as full paths.
struct BinWalk {
    std::set<std::wstring, TextLessIgnoringCase> taken, tried;
    bool allShredded = true;
};

// Removes one "$R" entry by its kind; true when it is gone (a plan: would be).
bool RemoveBinEntry(TDustvane& engine, const std::wstring& path, const BinEntry& entry) {
    if (!entry.folder) {
        ReportWorkProgress();
        return ShredRunFile(engine, path);
    }
    // A recycled link to a folder holds nothing of its own: the link goes, what it points to stays.
    if (entry.link) {
        engine.RemoveFolder(path);
        if (engine.Planning() || !PathExists(path)) return true;
        ReportStaying(engine, path, kLinkStaysReason);
        return false;
    }
    const bool emptied = engine.DeleteFolderTree(path, true);
    return engine.Planning() ? emptied : !PathExists(path);
}

// Walks one bin folder; false when a cancel ended it.
bool ShredBinFolder(TDustvane& engine, const std::wstring& folder, BinWalk& walk) {
    std::vector<BinEntry> entries;
    std::vector<TUnusableEntry> unsafe;
    ListBinEntries(folder, entries, unsafe);
    for (const TUnusableEntry& entry : unsafe) {
        engine.ReportUnusableEntry(entry);
        walk.allShredded = false;
    }
    // The records of the entries that stay are kept: the shell goes on listing those entries, and the bin
    // is not emptied over them.
    std::set<std::wstring, TextLessIgnoringCase> staying;
    for (const BinEntry& entry : entries) {
        if (entry.name[1] != L'R') continue;
        if (CancelRequested) return false;
        const std::wstring path = JoinPath(folder, entry.name);
        if (RemoveBinEntry(engine, path, entry)) {
            walk.taken.insert(path);
        } else {
            walk.tried.insert(path);
            staying.insert(entry.name.substr(2));
            walk.allShredded = false;
        }
    }
    for (const BinEntry& entry : entries) {
        if (entry.name[1] != L'I' || entry.folder || staying.contains(entry.name.substr(2))) continue;
        if (CancelRequested) return false;
        ReportWorkProgress();
        walk.allShredded = ShredRunFile(engine, JoinPath(folder, entry.name)) && walk.allShredded;
    }
    return true;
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

bool ShredRecycleBin(TDustvane& engine, const RecycleBinPlaces& places) {
    // Only the bin folder of the user who runs the erase: another user's bin is theirs.
    const std::wstring sid = SidText(CurrentUserSid());
    BinWalk walk;
    if (!sid.empty())
        for (const std::wstring& root : places.driveRoots) {
            const std::wstring own = OwnBinFolder(root, sid);
            if (!own.empty() && !ShredBinFolder(engine, own, walk)) return false;
        }
    if (CancelRequested) return false;
    // Listed after the walk, so that what was recycled meanwhile stays too. The shell's names are only
    // compared, never opened: a bare name would be taken relative to the current folder and could name a
    // file the user keeps there.
    for (const std::wstring& item : places.listItems()) {
        if (walk.taken.contains(item) || walk.tried.contains(item)) continue;
        ReportStaying(engine, item, IsFullPath(item) ? kBinItemElsewhere : kBinItemWithoutPath);
        walk.allShredded = false;
    }
    return walk.allShredded;
}

}  // namespace sweepora
