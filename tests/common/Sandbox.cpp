#include "common/Sandbox.h"

#include <aclapi.h>
#include <sddl.h>
#include <rpc.h>
#include <winioctl.h>
#include <winternl.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "support/Error.h"
#include "support/FolderEntries.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "support/TextCase.h"

namespace sweepora::test {

namespace {

std::wstring UniqueName() {
    static std::atomic<unsigned> counter{0};
    return std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount64()) + L"_" +
           std::to_wstring(counter++);
}

HKEY CreateScratchKey(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw AppError(L"cannot create scratch key " + path);
    return key;
}

// Gives the user full access to key and every key below it, so that a tree a test locked can be removed.
void OpenUpTree(HKEY root, const std::wstring& key) {
    UniqueRegKey open;
    if (RegOpenKeyExW(root, key.c_str(), 0, MAXIMUM_ALLOWED, open.put()) == ERROR_SUCCESS)
        GrantCurrentUserFullAccess(open.get());
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, open.put()) != ERROR_SUCCESS) return;
    std::vector<std::wstring> children;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(open.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.emplace_back(name, length);
    }
    for (const auto& child : children) OpenUpTree(root, key + L"\\" + child);
}

// The real Session Manager key, which holds the files Windows is to delete at its next start, whatever a
// registry sandbox has redirected (MoveFileEx writes there by its full name, too).
UniqueRegKey OpenSessionManager() {
    using NtOpenKeyFunction = LONG(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
    auto openKey = reinterpret_cast<NtOpenKeyFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtOpenKey")));
    UniqueRegKey key;
    if (!openKey) return key;
    std::wstring path = L"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager";
    UNICODE_STRING name{static_cast<USHORT>(path.size() * sizeof(wchar_t)),
                        static_cast<USHORT>(path.size() * sizeof(wchar_t)), path.data()};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    HANDLE handle = nullptr;
    if (openKey(&handle, KEY_QUERY_VALUE | KEY_SET_VALUE, &attributes) >= 0) key.reset(static_cast<HKEY>(handle));
    return key;
}

// Takes the files below folder off the list of deletes at the next start of Windows: the folder is gone,
// and the list would grow with every run of the tests.
// The list as it is now; nothing when there is none.
std::optional<std::wstring> PendingRenames(HKEY key) {
    const wchar_t* value = L"PendingFileRenameOperations";
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ)
        return std::nullopt;
    std::wstring data(size / sizeof(wchar_t) + 2, L'\0');
    if (RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size / sizeof(wchar_t));
    return data;
}

void ForgetRestartDeletesBelow(const std::wstring& folder) {
    UniqueRegKey key = OpenSessionManager();
    if (!key) return;
    const wchar_t* value = L"PendingFileRenameOperations";
    // Other test programs add to the list meanwhile (each delete left for the restart): the list is written
    // back only while it still reads as it was read, or an entry of theirs would be lost.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::optional<std::wstring> read = PendingRenames(key.get());
        if (!read) return;
        const std::wstring& data = *read;
        // Pairs of names: the file, then where it goes (empty for a delete); an empty file name ends the list.
        std::vector<std::wstring> kept;
        bool dropped = false;
        auto next = [&data](size_t& at) {
            size_t end = std::min(data.find(L'\0', at), data.size());
            std::wstring text = data.substr(at, end - at);
            at = end + 1;
            return text;
        };
        const std::wstring below = L"\\??\\" + folder + L"\\";
        for (size_t at = 0; at < data.size();) {
            std::wstring from = next(at);
            if (from.empty()) break;
            std::wstring to = at < data.size() ? next(at) : std::wstring();
            if (from.size() > below.size() && SameText(from.substr(0, below.size()), below)) {
                dropped = true;
                continue;
            }
            kept.push_back(std::move(from));
            kept.push_back(std::move(to));
        }
        if (!dropped) return;
        if (PendingRenames(key.get()) != read) continue;
        if (kept.empty()) {
            RegDeleteValueW(key.get(), value);
            return;
        }
        std::wstring list;
        for (const auto& name : kept) list += name + L'\0';
        list += L'\0';
        RegSetValueExW(key.get(), value, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                       static_cast<DWORD>(list.size() * sizeof(wchar_t)));
        return;
    }
}

}  // namespace

RegistrySandbox::RegistrySandbox() : base_(L"Software\\SweeporaTestSandbox\\" + UniqueName()) {
    user_ = CreateScratchKey(base_ + L"\\HKCU");
    machine_ = CreateScratchKey(base_ + L"\\HKLM");
    RegOverridePredefKey(HKEY_CURRENT_USER, user_);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_);
}

RegistrySandbox::~RegistrySandbox() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(user_);
    RegCloseKey(machine_);
    // A test may have left keys the user may only read: opened up, they can go too.
    if (RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str()) != ERROR_SUCCESS) {
        OpenUpTree(HKEY_CURRENT_USER, base_);
        RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, base_.c_str());
}

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    path_ = std::wstring(temp) + L"sweepora-test-" + UniqueName();
    MakeFolder(path_);
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
    ForgetRestartDeletesBelow(path_);
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw AppError(L"cannot write " + path);
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) throw AppError(L"short write to " + path);
}

std::string ReadFileBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw AppError(L"cannot read " + path);
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void WriteFileThrough(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write " << ToUtf8(path);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    FlushFileBuffers(file);
    CloseHandle(file);
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolder(const std::wstring& path) {
    if (path.empty() || FolderExists(path)) return;
    auto slash = path.find_last_of(L'\\');
    if (slash != std::wstring::npos && slash > 2) MakeFolder(path.substr(0, slash));
    CreateDirectoryW(path.c_str(), nullptr);
}

void MakeSparseFile(const std::wstring& path, int64_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw AppError(L"cannot create " + path);
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = size;
    BOOL ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!ok) throw AppError(L"cannot size " + path);
}

void RemoveTree(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = data.cFileName;
                // Joined to the folder, such a name would lead elsewhere: it goes from the Linux side.
                if (IsSingleName(name))
                    RemoveTree(path + L"\\" + name);
                else if (name != L"." && name != L"..")
                    RemoveHostEntry(path, name);
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(path.c_str());
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(path.c_str());  // a link: remove the link only
    } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
}

bool RestrictToReading(HKEY key) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return false;
    EXPLICIT_ACCESSW readOnly{};
    readOnly.grfAccessPermissions = KEY_READ;
    readOnly.grfAccessMode = SET_ACCESS;
    readOnly.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    readOnly.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL acl = nullptr;
    bool set = SetEntriesInAclW(1, &readOnly, nullptr, &acl) == ERROR_SUCCESS &&
               SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                               nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
    LocalFree(acl);
    FreeSid(everyone);
    return set;
}

bool SetKeyAccess(const std::wstring& keyPath, const wchar_t* sddl) {
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, WRITE_DAC, key.put()) != ERROR_SUCCESS) return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return false;
    UniqueLocalMemory owned(descriptor);
    return RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
}

CurrentFolderScope::CurrentFolderScope(const std::wstring& folder) {
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    previous_ = previous;
    SetCurrentDirectoryW(folder.c_str());
}

CurrentFolderScope::~CurrentFolderScope() { SetCurrentDirectoryW(previous_.c_str()); }

std::wstring FixturePath(const std::wstring& set, const std::wstring& relative) {
    return L"C:\\sweepora-fixtures\\" + set + L"\\" + relative;
}

std::string HostPathOf(const std::wstring& windowsPath) {
    // Drive C of the prefix is WINEPREFIX/drive_c; the test wrapper exports WINEPREFIX.
    char prefix[4096] = {};
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix))) return {};
    std::string path = ToUtf8(windowsPath);
    if (path.size() < 3 || (path[0] != 'C' && path[0] != 'c') || path[1] != ':') return {};
    std::string host = std::string(prefix) + "/drive_c" + path.substr(2);
    for (auto& c : host)
        if (c == '\\') c = '/';
    return host;
}

// Starts a Unix program (Wine starts one given by its path in the "\\?\unix" namespace) and waits until
// done() holds. Wine gives no handle that waits for such a program or tells its exit code, so the effect
// is polled for, generously.
bool RunHostProgram(const std::wstring& program, const std::wstring& arguments, const std::function<bool()>& done) {
    std::wstring command = L"\"" + program + L"\" " + arguments;
    std::wstring application = L"\\\\?\\unix" + program;
    for (auto& c : application)
        if (c == L'/') c = L'\\';
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    for (int waited = 0; waited < 30000; waited += 20) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
}

namespace {

std::wstring Quoted(const std::string& hostPath) { return L"\"" + FromUtf8(hostPath) + L"\""; }

}  // namespace

bool MakeHostSymlink(const std::wstring& target, const std::wstring& link) {
    std::string hostTarget = HostPathOf(target), hostLink = HostPathOf(link);
    if (hostTarget.empty() || hostLink.empty()) return false;
    return RunHostProgram(L"/bin/ln", L"-s " + Quoted(hostTarget) + L" " + Quoted(hostLink),
                          [&] { return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

std::optional<uint64_t> ListedSize(const std::wstring& folder, const std::wstring& name) {
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return std::nullopt;
    do {
        if (name == data.cFileName) return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    } while (FindNextFileW(find.get(), &data));
    return std::nullopt;
}

bool MakeHostFile(const std::wstring& folder, const std::wstring& name, const std::string& bytes) {
    std::string hostFolder = HostPathOf(folder);
    if (hostFolder.empty() || bytes.find('"') != std::string::npos) return false;
    return RunHostProgram(L"/usr/bin/perl",
                          L"-e \"open(F, '>', $ARGV[0]) or die; print F $ARGV[1]; close F\" " +
                              Quoted(hostFolder + "/" + ToUtf8(name)) + L" \"" + FromUtf8(bytes) + L"\"",
                          [&] { return ListedSize(folder, name) == bytes.size(); });
}

bool RemoveHostEntry(const std::wstring& folder, const std::wstring& name) {
    std::string hostFolder = HostPathOf(folder);
    return !hostFolder.empty() && RunHostProgram(L"/bin/rm", L"-rf -- " + Quoted(hostFolder + "/" + ToUtf8(name)),
                                                 [&] { return !ListedSize(folder, name); });
}

bool RemoveHostSymlink(const std::wstring& link) {
    std::string hostLink = HostPathOf(link);
    return !hostLink.empty() &&
           RunHostProgram(L"/bin/rm", L"-f " + Quoted(hostLink),
                          [&] { return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

bool MakeHostFolderChain(const std::wstring& root, int depth) {
    std::string hostRoot = HostPathOf(root);
    if (hostRoot.empty()) return false;
    std::wstring done = root + L"\\chain.done";
    std::wstring script = L"-e \"chdir shift or die; for (1..shift) { mkdir 'd' or die; chdir 'd' or die } "
                          L"open(F, '>bottom.txt') or die; print F 'at the bottom'; close F; "
                          L"open(F, '>' . shift) or die; close F\" ";
    return RunHostProgram(L"/usr/bin/perl", script + Quoted(hostRoot) + L" " + std::to_wstring(depth) + L" " +
                                                Quoted(HostPathOf(done)),
                          [&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }) &&
           DeleteFileW(done.c_str());
}

ScratchDrive::ScratchDrive() {
    char prefix[4096] = {};
    std::string target = HostPathOf(folder_.Path());
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix)) || target.empty()) return;
    // A marker tells this drive from one another test program may have made meanwhile.
    const std::wstring marker = L"drive-" + std::to_wstring(GetCurrentProcessId()) + L".mark";
    WriteFileBytes(folder_ / marker, "");
    const DWORD taken = GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter >= L'M'; --letter) {
        if (taken & (1u << (letter - L'A'))) continue;
        const std::wstring root = std::wstring(1, letter) + L":\\";
        const std::string link = std::string(prefix) + "/dosdevices/" + static_cast<char>(letter - L'A' + 'a') + ":";
        RunHostProgram(L"/bin/ln", L"-s " + Quoted(target) + L" " + Quoted(link),
                       [&] { return GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES; });
        if (GetFileAttributesW((root + marker).c_str()) != INVALID_FILE_ATTRIBUTES) {
            root_ = root;
            link_ = link;
            break;
        }
    }
    DeleteFileW((folder_ / marker).c_str());
}

ScratchDrive::~ScratchDrive() {
    if (link_.empty()) return;
    RunHostProgram(L"/bin/rm", L"-f " + Quoted(link_),
                   [&] { return GetFileAttributesW(root_.c_str()) == INVALID_FILE_ATTRIBUTES; });
    // Wine knows its drives by the file ID of their roots and reads them again at most once a second. Were
    // the folder removed at once, the next folder given its file ID would be named by this drive's letter
    // until then: the folder is kept until Wine has forgotten the drive.
    Sleep(1100);
}

ScratchVolume::ScratchVolume() {
    char prefix[4096] = {};
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix))) return;
    folder_ = "/dev/shm/sweepora-volume-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    const DWORD taken = GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter >= L'M'; --letter) {
        if (taken & (1u << (letter - L'A'))) continue;
        const std::wstring root = std::wstring(1, letter) + L":\\";
        const std::string link = std::string(prefix) + "/dosdevices/" + static_cast<char>(letter - L'A' + 'a') + ":";
        const std::wstring marker = root + L"volume.mark";
        RunHostProgram(L"/bin/sh", L"-c \"mkdir -p '" + FromUtf8(folder_) + L"' && touch '" + FromUtf8(folder_) +
                                       L"/volume.mark' && ln -s '" + FromUtf8(folder_) + L"' '" + FromUtf8(link) + L"'\"",
                       [&] { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; });
        if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES && DeleteFileW(marker.c_str())) {
            root_ = root;
            link_ = link;
            break;
        }
    }
}

ScratchVolume::~ScratchVolume() {
    if (link_.empty()) return;
    RunHostProgram(L"/bin/rm", L"-rf " + Quoted(link_) + L" " + Quoted(folder_),
                   [&] { return GetFileAttributesW(root_.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

}  // namespace sweepora::test
