#include "engine/Dustvane.h"

#include <iterator>

#include "engine/KeepLists.h"
#include "support/Registry.h"
#include "support/SplStr.h"
#include "support/TextConvert.h"

namespace sweepora {

std::shared_ptr<const GuardedFolders> TDustvane::SharedGuards() const {
    if (!guards_) guards_ = std::make_shared<const GuardedFolders>();
    return guards_;
}

namespace {

// The trimmed filter, or empty when it counts as absent (blank, or exactly "None").
std::wstring EffectiveFilter(const std::wstring& filter) {
    std::wstring trimmed = TrimText(filter);
    // The comparison is exact after trimming: "  None " becomes empty and so matches every name,
    // while "none" stays a real filter.
    return trimmed == L"None" ? std::wstring() : trimmed;
}

bool PassesFilter(const std::wstring& filter, const std::wstring& name) {
    return filter.empty() || TSplStr::FindText(filter, name) > 0;
}

std::wstring LastPart(const std::wstring& path) {
    // The filter must see a key's own name only: for "Software\Run\Items" this gives "Items", so a
    // filter of "Run" does not match it through its parent.
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Empties a list when the scope ends, also when an error leaves it.
class ClearOnExit {
public:
    explicit ClearOnExit(std::vector<std::wstring>& list) : list_(list) {}
    ~ClearOnExit() { list_.clear(); }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    // Held by reference, so the list must outlive this object.
    std::vector<std::wstring>& list_;
};

}  // namespace

void TDustvane::WriteLog(const std::wstring& line) {
    // Turning the log off silences only this event; the progress event below still gets the line,
    // with 0 as its total.
    if (LogEnabled && OnWriteLog) OnWriteLog(*this, releasedBytes_, line);
    if (OnItemProgress) OnItemProgress(*this, 0, releasedBytes_, line);
}

std::optional<TKeepList> TDustvane::LoadKeepList(const std::wstring& listName) {
    StoredKeepList stored = ReadStoredKeepList(listName, !Planning());
    if (!stored.complete) {
        // Part of a list, or none, would let the cleaner erase what the user chose to keep.
        const EraseItem key = KeyItem(HKEY_CURRENT_USER, KeepListKeyPath(listName));
        const std::wstring reason = L"The keep list cannot be read whole, so nothing it could keep is erased.";
        WriteLog(L"[Error]: " + key.path + L": " + reason);
        StoreFailed = true;
        ReportFailure(key, reason);
        return std::nullopt;
    }
    // No list and an empty list differ: an empty set spares nothing, while nullopt tells the
    // caller to erase nothing. Entries that differ only in letter case collapse into one here.
    return TKeepList(std::make_move_iterator(stored.items.begin()), std::make_move_iterator(stored.items.end()));
}

void TDustvane::GrantKeyAccess(HKEY key) { GrantCurrentUserFullAccess(key); }

bool TDustvane::OpenToChange(TRegistry& registry, const std::wstring& keyPath) const {
    return Planning() ? registry.OpenKeyReadOnly(keyPath) : registry.OpenKey(keyPath, false);
}

// The registry object must already be open on the key that holds the value, because the item takes
// its path from there.
void TDustvane::DeleteValueItem(TRegistry& registry, const std::wstring& valueName) {
    EraseItem item = ValueItem(registry.RootKey(), registry.CurrentPath(), valueName);
    if (Planning()) {
        ReportItem(item);
    } else if (registry.DeleteValue(valueName)) {
        WriteLog(L"[Registry] Deleted: " + valueName);
        ReportItem(item);
    } else {
        ReportFailure(item, L"The value could not be deleted.");
    }
}

void TDustvane::DeleteKeyItem(HKEY root, const std::wstring& keyPath, bool logged) {
    // A key that went with its parent is no item of its own.
    if (!KeyExists(root, keyPath)) return;
    EraseItem item = KeyItem(root, keyPath);
    if (Planning()) {
        ReportItem(item);
    } else if (TRegistry(root).DeleteKey(keyPath)) {
        if (logged) WriteLog(L"[Registry] Deleted: " + keyPath);
        ReportItem(item);
    } else {
        ReportFailure(item, L"The key could not be deleted.");
    }
}

void TDustvane::CollectSubKeys(HKEY root, const std::wstring& keyPath, std::vector<std::wstring>& list) {
    // Access is granted before the key is listed, and the recursion repeats this for each child,
    // so a key the user could not read can still be walked. A failure to open is ignored here.
    if (!Planning()) {
        UniqueRegKey any;
        if (RegOpenKeyExW(root, keyPath.c_str(), 0, MAXIMUM_ALLOWED, any.put()) == ERROR_SUCCESS)
            GrantKeyAccess(any.get());
    }
    if (Planning()) {
        // The erase would first give the user access to a key it may not read; a plan changes no access list.
        UniqueRegKey readable;
        if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, readable.put()) == ERROR_ACCESS_DENIED)
            ReportFailure(KeyItem(root, keyPath), L"The key cannot be read before the erase grants access to it.");
    }
    TRegistry registry(root);
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::wstring> names = registry.GetKeyNames();
    // Closed before the recursion, so a deep tree does not hold one open handle per level.
    registry.CloseKey();
    for (const auto& name : names) {
        std::wstring child = keyPath + L"\\" + name;
        // Added before its own children: a key with B (holding C) and D yields B, B\C, D.
        list.push_back(child);
        CollectSubKeys(root, child, list);
    }
}

void TDustvane::DeleteKeyValues(HKEY root, const std::wstring& keyPath, const std::wstring& filter) {
    std::wstring wanted = EffectiveFilter(filter);
    TRegistry registry(root);
    if (!OpenToChange(registry, keyPath)) return;
    // The names are fetched before the first deletion, so removing values cannot upset the
    // enumeration.
    for (const auto& name : registry.GetValueNames())
        if (PassesFilter(wanted, name)) DeleteValueItem(registry, name);
}

void TDustvane::DeleteKeyValue(HKEY root, const std::wstring& keyPath, const std::wstring& valueName) {
    TRegistry registry(root);
    if (!OpenToChange(registry, keyPath) || !registry.ValueExists(valueName)) return;
    DeleteValueItem(registry, valueName);
}

void TDustvane::DeleteKeyTree(HKEY root, const std::wstring& keyPath, bool deleteKey, bool deleteValues,
                              const std::wstring& filter) {
    // Callers fill ExcludedKeys anew before each call; it must stay filled until the loop below
    // has compared every path.
    ClearOnExit clearExcluded(ExcludedKeys);
    std::wstring wanted = EffectiveFilter(filter);
    std::vector<std::wstring> subKeys;
    CollectSubKeys(root, keyPath, subKeys);

    for (const auto& path : subKeys) {
        bool excluded = false;
        for (const auto& spared : ExcludedKeys)
            if (SameText(spared, path)) excluded = true;
        // Parents come first, so a key may already have gone with its parent.
        if (!excluded && PassesFilter(wanted, LastPart(path))) DeleteKeyItem(root, path, true);
    }

    TRegistry registry(root);
    if (deleteValues && OpenToChange(registry, keyPath)) {
        // The filter chooses sub-keys only; the key's own values all go.
        for (const auto& name : registry.GetValueNames()) DeleteValueItem(registry, name);
        // Windows keeps a deleted key until its last handle closes, so this one is released before
        // the key itself is deleted.
        registry.CloseKey();
    }
    if (deleteKey) DeleteKeyItem(root, keyPath, true);
}

}  // namespace sweepora
