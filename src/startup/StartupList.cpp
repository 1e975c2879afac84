#include "startup/StartupList.h"

#include "startup/CommandLinePath.h"
#include "startup/ShellLinks.h"
#include "startup/StartupLocations.h"
#include "support/Error.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/SplStr.h"
#include "ui/SpecialFolders.h"

namespace sweepora {

namespace {

std::wstring Trimmed(const std::wstring& text) {
    size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

TStartupList::TStartupList() : ProgramFolder(ProgramFolderPath()) {
    // Subfolders included, every attribute, "*.*", no date or size filter: the settings at creation.
    EasyFileSearch1.OnFileFound = [this](const TFileInformations& found) { EasyFileSearch1FileFound(found); };
}

void TStartupList::Refresh() {
    Entries.clear();
    Problems.clear();
    ListStartupFolders();
    ListRegistryEntries();
}

void TStartupList::ListStartupFolders() {
    const TStartupLocation& common = kStartupLocations[0];
    const TStartupLocation& user = kStartupLocations[1];
    SearchFolder(ui::SpecialFolderPath(common.FolderId), false, true);
    SearchFolder(ProgramFolder + common.StoreFolder, false, false);
    SearchFolder(ui::SpecialFolderPath(user.FolderId), true, true);
    SearchFolder(ProgramFolder + user.StoreFolder, true, false);
}

void TStartupList::SearchFolder(const std::wstring& folder, bool isUser, bool isLive) {
    if (folder.empty()) return;  // the shell has no such folder
    FolderIsUser = isUser;
    FolderIsLive = isLive;
    EasyFileSearch1.SetRootPath(folder);
    EasyFileSearch1.Execute();
}

void TStartupList::EasyFileSearch1FileFound(const TFileInformations& found) {
    try {
        std::wstring full = found.FilePath + found.FileName;
        if (ExtensionOf(found.FileName) == L".ini" || !IsExistingFile(full)) return;
        TShellLinkData link;
        ReadShellLink(full, link);  // a file that is no shortcut keeps an empty path
        TStartupObj entry;
        entry.Path = link.Target;
        entry.LinkFile = full;
        entry.Name = found.FileName;
        entry.Location = FolderIsUser ? kStartupLocations[1].Label : kStartupLocations[0].Label;
        entry.Enabled = FolderIsLive;
        entry.ImageIndex = IconOf && !entry.Path.empty() && PathExists(entry.Path) ? IconOf(entry.Path) : -1;
        Entries.push_back(std::move(entry));
    } catch (const std::exception&) {
        // This file is left out; the search goes on.
    }
}

void TStartupList::ListRegistryEntries() {
    for (bool live : {true, false})
        for (int index = 2; index < kStartupLocationCount; ++index) ListKey(index, live);
}

void TStartupList::ListKey(int locationIndex, bool live) {
    const TStartupLocation& location = kStartupLocations[locationIndex];
    // Listing only reads: the keys are opened for reading and nothing is created.
    TRegistry registry(live ? location.LiveRoot : HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(live ? location.LiveKey : location.StoredKey)) return;
    auto add = [&](const std::wstring& name, const std::wstring& commandLine) {
        TStartupObj entry;
        entry.Name = name;
        entry.Path = commandLine;
        entry.Location = location.Label;
        entry.Enabled = live;
        entry.ImageIndex = RegistryIconOf(commandLine);
        Entries.push_back(std::move(entry));
    };
    auto read = [&](const std::wstring& name, std::wstring& text) {
        try {
            text = registry.ReadString(name);
            return true;
        } catch (const AppError& error) {
            const HKEY root = live ? location.LiveRoot : HKEY_CURRENT_USER;
            Problems.push_back({std::wstring(root == HKEY_LOCAL_MACHINE ? L"HKEY_LOCAL_MACHINE\\" : L"HKEY_CURRENT_USER\\") +
                                    (live ? location.LiveKey : location.StoredKey),
                                name, error.Text()});
            return false;
        }
    };
    std::wstring text;
    if (location.SingleValue) {
        if (read(location.SingleValue, text) && !Trimmed(text).empty()) add(location.SingleValue, text);
        return;
    }
    for (const std::wstring& name : registry.GetValueNames())
        if (read(name, text)) add(name, text);
}

int TStartupList::RegistryIconOf(const std::wstring& commandLine) const {
    if (!IconOf) return -1;
    std::wstring program = KorekcijaPutanje(commandLine);
    if (!IsExistingFile(program)) program = FindOnSearchPath(program);
    return !program.empty() && PathExists(program) ? IconOf(program) : -1;
}

std::wstring TStartupList::FindOnSearchPath(const std::wstring& name) const {
    std::vector<std::wstring> folders;
    TSplStr::Split(L';', Environment->Values(L"Path"), folders);
    for (std::wstring folder : folders) {
        folder = Trimmed(folder);
        if (folder.empty()) continue;
        if (folder.back() == L'\\') folder.pop_back();
        std::wstring candidate = folder + L"\\" + name;
        if (IsExistingFile(candidate)) return candidate;
    }
    return name;
}

}  // namespace sweepora
