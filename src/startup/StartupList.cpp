#include "startup/StartupList.h"

#include "startup/CommandLinePath.h"
#include "startup/ShellLinks.h"
#include "startup/StartupApproval.h"
#include "startup/StartupLocations.h"
#include "support/Error.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/SplStr.h"
#include "support/TaskScheduler.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

std::wstring Trimmed(const std::wstring& text) {
    size_t first = text.find_first_not_of(L" \t");
    // For blank text first is npos, and substr would throw on it.
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

constexpr const wchar_t* kPolicyRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
constexpr const wchar_t* kWinlogonKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr const wchar_t* kPolicyReason = L"Read-only: set by a policy (Group Policy changes it)";
constexpr const wchar_t* kWinlogonReason = L"Read-only: Windows' log-on setting (Winlogon)";
constexpr const wchar_t* kTaskReason = L"Read-only: a task of Task Scheduler (change it there)";
constexpr const wchar_t* kOwnTaskReason = L"Read-only: Sweepora's erase on a schedule (change it in the Options)";

// Where the registry has a 32-bit view of its own (64-bit Windows). Elsewhere, and in a root that stands in
// for another, both views are one key and the 32-bit rows would repeat the others.
bool HasOwn32BitView() { return TRegistry(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY).OpenKeyReadOnly(L"Software\\WOW6432Node"); }

TStartupState LiveStateOf(const TStartupLocation& location, const std::wstring& name) {
    // An entry without a mark counts as on, because Windows starts it unless a mark says
    // otherwise.
    return ReadApprovalMark(location, name) == TApprovalMark::Off ? TStartupState::Off : TStartupState::On;
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = L"";
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // The call returns 0 when it fails and the needed size when the buffer is too short; both give
    // an empty folder.
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// Windows' own Shell ("explorer.exe") and Userinit (the system folder's userinit.exe, with its comma).
bool IsWindowsDefault(const wchar_t* name, const std::wstring& value) {
    std::wstring text = Trimmed(value);
    if (std::wstring(name) == L"Shell") return SameText(text, L"explorer.exe");
    // Only a comma at the very end is dropped, so "userinit.exe," matches the default.
    // "userinit.exe,other.exe" does not match and is listed, since a second program was added to
    // it.
    if (!text.empty() && text.back() == L',') text = Trimmed(text.substr(0, text.size() - 1));
    return SameText(text, L"userinit.exe") || SameText(text, SystemFolder() + L"\\userinit.exe");
}

}  // namespace

const wchar_t* StateCaption(TStartupState state) {
    switch (state) {
        case TStartupState::On: return L"On";
        case TStartupState::Off: return L"Off";
        case TStartupState::KeptAside: return L"Kept aside";
    }
    return L"";
}

TStartupList::TStartupList() : ProgramFolder(ProgramFolderPath()) {
    // Subfolders included, every attribute, "*.*", no date or size filter: the settings at creation.
    EasyFileSearch1.OnFileFound = [this](const TFileInformations& found) { EasyFileSearch1FileFound(found); };
}

void TStartupList::Refresh() {
    Entries.clear();
    ListStartupFolders();
    ListRegistryEntries();
    ListReadOnlyEntries();
}

void TStartupList::ListStartupFolders() {
    const TStartupLocation& common = kStartupLocations[0];
    const TStartupLocation& user = kStartupLocations[1];
    SearchFolder(LiveFolderOf(common), false, true);
    SearchFolder(ProgramFolder + common.StoreFolder, false, false);
    SearchFolder(LiveFolderOf(user), true, true);
    SearchFolder(ProgramFolder + user.StoreFolder, true, false);
}

void TStartupList::SearchFolder(const std::wstring& folder, bool isUser, bool isLive) {
    if (folder.empty()) return;  // the shell has no such folder
    // The search hands its callback only the file it found, so the kind of folder travels in these
    // two fields. They must be set before Execute, and the next search overwrites them.
    FolderIsUser = isUser;
    FolderIsLive = isLive;
    EasyFileSearch1.SetRootPath(folder);
    EasyFileSearch1.Execute();
}

void TStartupList::EasyFileSearch1FileFound(const TFileInformations& found) {
    try {
        std::wstring full = found.FilePath + found.FileName;
        // Leaves out desktop.ini, which Windows keeps in such folders.
        if (ExtensionOf(found.FileName) == L".ini" || !IsExistingFile(full)) return;
        TShellLinkData link;
        ReadShellLink(full, link);  // a file that is no shortcut keeps an empty path
        TStartupObj entry;
        entry.Path = link.Target;
        entry.LinkFile = full;
        // The extension stays in the name, because the mark is looked up under the full file name,
        // for example Tool.lnk.
        entry.Name = found.FileName;
        const TStartupLocation& location = kStartupLocations[FolderIsUser ? 1 : 0];
        entry.Location = location.Label;
        entry.Enabled = FolderIsLive;
        entry.State = FolderIsLive ? LiveStateOf(location, entry.Name) : TStartupState::KeptAside;
        entry.ImageIndex = IconOf && !entry.Path.empty() && PathExists(entry.Path) ? IconOf(entry.Path) : -1;
        Entries.push_back(std::move(entry));
    } catch (const std::exception&) {
        // This file is left out; the search goes on.
    }
}

void TStartupList::ListRegistryEntries() {
    const bool own32BitView = HasOwn32BitView();
    // All live keys come before all store keys. Locations 0 and 1 are the Startup folders, already
    // listed, so the index starts at 2.
    for (bool live : {true, false})
        for (int index = 2; index < kStartupLocationCount; ++index)
            if (own32BitView || kStartupLocations[index].LiveView != KEY_WOW64_32KEY) ListKey(index, live);
}

void TStartupList::ListKey(int locationIndex, bool live) {
    const TStartupLocation& location = kStartupLocations[locationIndex];
    // Listing only reads: the keys are opened for reading and nothing is created.
    const TRegistryPlace place = live ? LiveKeyOf(location) : StoreKeyOf(location);
    TRegistry registry(place.RootKey, place.View);
    if (!registry.OpenKeyReadOnly(place.KeyPath)) return;
    // What every entry of the key has, read or not.
    auto entryOf = [&](const std::wstring& name) {
        TStartupObj entry;
        entry.Name = name;
        entry.Location = location.Label;
        entry.Enabled = live;
        entry.State = live ? LiveStateOf(location, name) : TStartupState::KeptAside;
        entry.Key = place;
        entry.ValueType = registry.ValueType(name);
        return entry;
    };
    auto add = [&](const std::wstring& name, const std::wstring& commandLine) {
        TStartupObj entry = entryOf(name);
        entry.Path = commandLine;
        entry.ImageIndex = RegistryIconOf(commandLine);
        Entries.push_back(std::move(entry));
    };
    auto read = [&](const std::wstring& name, std::wstring& text) {
        try {
            text = registry.ReadString(name);
            return true;
        } catch (const AppError&) {
            // Windows passes over such a value; so does every action here.
            TStartupObj entry = entryOf(name);
            entry.Readable = false;
            entry.ReadOnly = true;
            entry.ReadOnlyReason = UnreadableText(entry) + L": the value holds no text, and Windows starts nothing from it.";
            Entries.push_back(std::move(entry));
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

std::wstring UnreadableText(const TStartupObj& entry) {
    static const std::pair<DWORD, const wchar_t*> kTypes[] = {
        {REG_NONE, L"REG_NONE"},     {REG_BINARY, L"REG_BINARY"}, {REG_DWORD, L"REG_DWORD"},
        {REG_DWORD_BIG_ENDIAN, L"REG_DWORD_BIG_ENDIAN"},           {REG_LINK, L"REG_LINK"},
        {REG_MULTI_SZ, L"REG_MULTI_SZ"}, {REG_QWORD, L"REG_QWORD"}, {REG_RESOURCE_LIST, L"REG_RESOURCE_LIST"},
    };
    std::wstring type = L"type " + std::to_wstring(entry.ValueType);
    for (const auto& [number, name] : kTypes)
        if (number == entry.ValueType) type = name;
    return L"Cannot be read as a command line (" + type + L")";
}

void TStartupList::ListReadOnlyEntries() {
    ListPolicyKey(HKEY_CURRENT_USER, kUserPolicyLabel);
    ListPolicyKey(HKEY_LOCAL_MACHINE, kMachinePolicyLabel);
    ListWinlogonValue(HKEY_CURRENT_USER, kUserWinlogonLabel, L"Shell");
    ListWinlogonValue(HKEY_LOCAL_MACHINE, kMachineWinlogonLabel, L"Shell");
    ListWinlogonValue(HKEY_LOCAL_MACHINE, kMachineWinlogonLabel, L"Userinit");
    ListLogOnTasks();
}

void TStartupList::AddReadOnly(const std::wstring& name, const std::wstring& commandLine, const std::wstring& label,
                               const wchar_t* reason, bool on) {
    // The state comes from the caller alone; no approval mark is read for these entries.
    TStartupObj entry;
    entry.Name = name;
    entry.Path = commandLine;
    entry.Location = label;
    entry.State = on ? TStartupState::On : TStartupState::Off;
    entry.ReadOnly = true;
    entry.ReadOnlyReason = reason;
    entry.ImageIndex = RegistryIconOf(commandLine);
    Entries.push_back(std::move(entry));
}

// Values that hold no text are not programs Windows would start from here; they are left out quietly.
void TStartupList::ListPolicyKey(HKEY root, const wchar_t* label) {
    TRegistry registry(root);
    if (!registry.OpenKeyReadOnly(kPolicyRunKey)) return;
    std::wstring text;
    for (const std::wstring& name : registry.GetValueNames())
        if (QueryStringValue(registry.CurrentKey(), name, text) && !Trimmed(text).empty())
            AddReadOnly(name, text, label, kPolicyReason);
}

void TStartupList::ListWinlogonValue(HKEY root, const wchar_t* label, const wchar_t* name) {
    TRegistry registry(root);
    std::wstring text;
    if (!registry.OpenKeyReadOnly(kWinlogonKey) || !QueryStringValue(registry.CurrentKey(), name, text)) return;
    // Winlogon shows up in the list only when its value differs from what Windows sets itself.
    if (Trimmed(text).empty() || IsWindowsDefault(name, text)) return;
    AddReadOnly(name, text, label, kWinlogonReason);
}

void TStartupList::ListLogOnTasks() {
    if (!ScheduledTasks) return;
    for (const TScheduledTask& task : ScheduledTasks()) {
        // Our own task is listed whatever starts it, so that what Sweepora itself runs is in view.
        const bool own = SameText(task.Path, kScheduledEraseTaskPath);
        if (!task.StartsAtLogOn && !own) continue;
        std::wstring name = task.Path.substr(task.Path.rfind(L'\\') + 1);
        AddReadOnly(name, task.CommandLine, kTaskLabelPrefix + task.Path, own ? kOwnTaskReason : kTaskReason, task.Enabled);
    }
}

int TStartupList::RegistryIconOf(const std::wstring& commandLine) const {
    if (!IconOf) return -1;
    std::wstring program = KorekcijaPutanje(commandLine);
    // A command may name its program without a folder, as in "explorer.exe", so the folders of
    // Path are tried next. FindOnSearchPath returns the name unchanged when it finds nothing,
    // which is why the result is tested again below.
    if (!IsExistingFile(program)) program = FindOnSearchPath(program);
    return !program.empty() && PathExists(program) ? IconOf(program) : -1;
}

std::wstring TStartupList::FindOnSearchPath(const std::wstring& name) const {
    std::vector<std::wstring> folders;
    TSplStr::Split(L';', Environment->Values(L"Path"), folders);
    for (std::wstring folder : folders) {
        folder = Trimmed(folder);
        if (folder.empty()) continue;
        // Folders are written with or without a closing backslash; "C:\Tools\" and "C:\Tools" both
        // give "C:\Tools\" plus the name, and "C:\" gives "C:\" plus the name.
        if (folder.back() == L'\\') folder.pop_back();
        std::wstring candidate = folder + L"\\" + name;
        // The first folder that holds the file wins, so the order of Path counts.
        if (IsExistingFile(candidate)) return candidate;
    }
    return name;
}

}  // namespace sweepora
