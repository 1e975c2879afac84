#include "junk/JunkScan.h"

#include <shlobj.h>
#include <shlwapi.h>

#include "support/Paths.h"
#include "support/SystemInfo.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// "C:\" for "C:\..." paths; empty for any other form.
std::wstring DriveRootOf(const std::wstring& path) {
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2) + L"\\";
    return {};
}

}  // namespace

std::wstring ShortDateText(const FILETIME& local) {
    SYSTEMTIME time{};
    if (!FileTimeToSystemTime(&local, &time)) return {};
    wchar_t text[128] = {};
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text, 128)) return {};
    return text;
}

std::vector<std::wstring> SkippedSystemFolders(const std::wstring& root) {
    std::vector<std::wstring> folders;
    auto add = [&folders](const std::wstring& path) {
        if (!path.empty()) folders.push_back(ComparableFolderPath(path));
    };
    add(SpecialFolderPath(CSIDL_WINDOWS));
    add(SpecialFolderPath(CSIDL_PROGRAM_FILES));
    add(SpecialFolderPath(CSIDL_PROGRAM_FILESX86));
    std::wstring programData = SpecialFolderPath(CSIDL_COMMON_APPDATA);
    if (!programData.empty()) add(JoinPath(programData, L"Microsoft"));
    if (std::wstring drive = DriveRootOf(root); !drive.empty())
        for (const wchar_t* name : {L"System Volume Information", L"$Recycle.Bin", L"Recovery", L"Boot"})
            add(drive + name);
    return folders;
}

void TJunkScan::Stop() noexcept {
    stop_ = true;
    finder_.Abort();
}

void TJunkScan::Run() {
    stop_ = false;
    std::vector<TMask> masks;
    // Junk masks are Windows' own: "[" and "]" are characters of names, not sets.
    for (const std::wstring& mask : Masks) masks.emplace_back(mask, TMaskSyntax::WildcardsOnly);
    for (const std::wstring& root : Roots) {
        if (stop_) break;
        SearchRoot(root, masks);
    }
}

void TJunkScan::SearchRoot(const std::wstring& named, const std::vector<TMask>& masks) {
    // One spelling for the root, so that no way of writing it ("C:\.\", "\\?\C:\", "C:\users\..") gets
    // past the skipped folders; a root the user named is walked even when it is a link, and where it leads
    // must not be a skipped folder either.
    const std::wstring root = ComparableFolderPath(named);
    if (root.empty()) return;
    std::wstring target = FinalFolderPath(root);
    if (SameText(target, root)) target.clear();
    std::vector<std::wstring> skipped;
    for (const std::wstring& place : {root, target})
        if (!place.empty())
            for (std::wstring& folder : SkippedSystemFolders(place)) skipped.push_back(std::move(folder));
    // The same folder, seen below the root as walked and below the place the root leads to.
    auto isSkipped = [&](const std::wstring& path) {
        std::wstring there;
        if (!target.empty()) there = ComparableFolderPath(target + L"\\" + path.substr(std::min(path.size(), root.size())));
        for (const std::wstring& system : skipped)
            if (IsSameOrBelow(path, system) || IsSameOrBelow(there, system)) return true;
        return false;
    };
    if (isSkipped(root)) return;
    finder_.RootPath = root;
    finder_.IncludeSubfolders = true;
    finder_.ListFolders = false;
    finder_.ListFiles = !masks.empty();
    finder_.FileMasks = masks;
    finder_.OnFound = [this, &root](const TFoundItem& item) {
        if (stop_) return finder_.Abort();
        if (item.IsLink || !OnFound) return;
        OnFound(TJunkFile{item.Path, item.Size, item.Data.ftLastWriteTime, root});
        if (OnTick) OnTick();
    };
    finder_.OnUnusable = OnUnusable;
    finder_.EnterFolder = [this, &isSkipped](const TFoundItem& folder) {
        // Also catches a stop that came before the search cleared its own abort flag.
        if (stop_) {
            finder_.Abort();
            return false;
        }
        if (OnTick) OnTick();
        return !isSkipped(folder.Path);
    };
    finder_.Search();
}

}  // namespace sweepora
