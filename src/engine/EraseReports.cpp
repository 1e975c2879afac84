// The plan-or-do switch's reporting: the items the mutating steps report, and what a plan remembers so
// that it lists each item once, as the erase would find it once.
#include "engine/Dustvane.h"

#include "support/FileOverwrite.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

std::wstring RootName(HKEY root) {
    if (root == HKEY_CURRENT_USER) return L"HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE) return L"HKEY_LOCAL_MACHINE";
    if (root == HKEY_CLASSES_ROOT) return L"HKEY_CLASSES_ROOT";
    if (root == HKEY_USERS) return L"HKEY_USERS";
    return L"HKEY_CURRENT_CONFIG";
}

std::wstring FullKeyName(HKEY root, const std::wstring& keyPath) {
    return keyPath.empty() ? RootName(root) : RootName(root) + L"\\" + keyPath;
}

// What a plan remembers of an item: a kind letter and the upper-case name, folders and keys ending in "\",
// so that the names of what holds an item are the item's own prefixes.
std::wstring PlanKey(const EraseItem& item) {
    switch (item.kind) {
        case EraseItemKind::File:
            return (!item.path.empty() && item.path.back() == L'\\' ? L"D" : L"F") + UpperCaseText(item.path);
        case EraseItemKind::RegistryKey: return L"K" + UpperCaseText(item.path) + L"\\";
        case EraseItemKind::RegistryValue: return L"V" + UpperCaseText(item.path) + L"\\|" + UpperCaseText(item.name);
        default: return L"O" + std::to_wstring(static_cast<int>(item.kind)) + UpperCaseText(item.path + L"|" + item.name);
    }
}

}  // namespace

bool TDustvane::PlannedAway(const EraseItem& item) const {
    if (!Planning() || planned_.empty()) return false;
    if (planned_.count(PlanKey(item))) return true;
    // A file or folder inside a reported folder; a key or value below a reported key.
    wchar_t holder = 0;
    std::wstring name = UpperCaseText(item.path);
    if (item.kind == EraseItemKind::File) holder = L'D';
    if (item.kind == EraseItemKind::RegistryKey || item.kind == EraseItemKind::RegistryValue) {
        holder = L'K';
        name += L'\\';
    }
    if (!holder) return false;
    for (size_t slash = name.find(L'\\'); slash != std::wstring::npos; slash = name.find(L'\\', slash + 1))
        if (planned_.count(holder + name.substr(0, slash + 1))) return true;
    return false;
}

bool TDustvane::ReportItem(const EraseItem& item) {
    if (Planning()) {
        if (PlannedAway(item)) return false;
        planned_.insert(PlanKey(item));
    }
    if (OnItem) OnItem(item);
    return true;
}

void TDustvane::ReportFailure(const EraseItem& item, const std::wstring& reason) {
    if (Planning() && item.kind == EraseItemKind::File) plannedToStay_.push_back(UpperCaseText(item.path));
    if (OnItemFailed) OnItemFailed(item, reason);
}

bool TDustvane::PlannedToStayIn(const std::wstring& folder) const {
    const std::wstring inside = UpperCaseText(FolderItem(folder).path);
    for (const std::wstring& path : plannedToStay_)
        if (path.size() > inside.size() && path.compare(0, inside.size(), inside) == 0) return true;
    return false;
}

EraseItem TDustvane::FileItem(const std::wstring& path) {
    EraseItem item = MakeEraseItem(EraseItemKind::File, path);
    if (IsLink(path)) return item;  // only the link goes
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
    TOpenFileFacts facts;
    if (file && GetOpenFileFacts(file.get(), facts) && facts.Links <= 1) item.bytes = static_cast<int64_t>(facts.Size);
    if (!file) item.bytes = FileEntrySize(path);
    return item;
}

EraseItem TDustvane::FolderItem(const std::wstring& folder) {
    return MakeEraseItem(EraseItemKind::File, !folder.empty() && folder.back() == L'\\' ? folder : folder + L"\\");
}

EraseItem TDustvane::KeyItem(HKEY root, const std::wstring& keyPath) {
    return MakeEraseItem(EraseItemKind::RegistryKey, FullKeyName(root, keyPath));
}

EraseItem TDustvane::ValueItem(HKEY root, const std::wstring& keyPath, const std::wstring& valueName) {
    return MakeEraseItem(EraseItemKind::RegistryValue, FullKeyName(root, keyPath), valueName);
}

}  // namespace sweepora
