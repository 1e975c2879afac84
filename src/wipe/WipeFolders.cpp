#include "wipe/WipeFolders.h"

#include <cstring>
#include <cwctype>

#include "support/Error.h"
#include "support/Paths.h"
#include "support/Registry.h"

namespace sweepora {

namespace {

constexpr size_t kRandomDigits = 16;
constexpr size_t kMaxFillNumberDigits = 9;
constexpr size_t kSmallFolderDigits = 6;
// The data of a record: the volume's serial number, then the file ID, both little-endian.
constexpr size_t kRecordBytes = sizeof(DWORD) + sizeof(uint64_t);

bool IsHexDigit(wchar_t c) { return iswxdigit(c) && c < 0x80; }

// "Global\Sweepora-wipe-" and the volume's name with its separators made harmless: one name per volume,
// whichever drive letter or folder it is reached through.
std::wstring LockName(const std::wstring& root) {
    wchar_t volume[MAX_PATH] = {};
    std::wstring identity = GetVolumeNameForVolumeMountPointW(root.c_str(), volume, MAX_PATH) ? volume : root;
    for (wchar_t& c : identity) c = c == L'\\' ? L'_' : towupper(c);
    return L"Global\\" + std::wstring(kWipeFolderPrefix) + identity;
}

}  // namespace

std::wstring NewWipeFolderName(FastRandom& random) {
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    uint64_t number = random.Next();
    std::wstring name = kWipeFolderPrefix;
    for (size_t i = 0; i < kRandomDigits; ++i) name += kDigits[(number >> (4 * i)) & 0xF];
    return name;
}

bool IsWipeFolderName(const std::wstring& name) {
    const size_t prefix = std::size(kWipeFolderPrefix) - 1;
    if (name.size() != prefix + kRandomDigits) return false;
    for (size_t i = 0; i < prefix; ++i)
        if (towlower(name[i]) != towlower(kWipeFolderPrefix[i])) return false;
    for (size_t i = prefix; i < name.size(); ++i)
        if (!IsHexDigit(name[i])) return false;
    return true;
}

std::wstring FillFileName(wchar_t kind, uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    // Small files' names all of one length, so that each record has the same room left for content.
    if (kind == L's' && digits.size() < kMaxFillNumberDigits) digits.insert(0, kMaxFillNumberDigits - digits.size(), L'0');
    return kind + digits + L".tmp";
}

bool IsFillFileName(const std::wstring& name) {
    // A letter, one to nine digits, ".tmp".
    if (name.size() < 6 || name.size() > 5 + kMaxFillNumberDigits || (name[0] != L'f' && name[0] != L's')) return false;
    if (name.compare(name.size() - 4, 4, L".tmp") != 0) return false;
    for (size_t i = 1; i + 4 < name.size(); ++i)
        if (name[i] < L'0' || name[i] > L'9') return false;
    return true;
}

std::wstring SmallFilesFolderName(uint64_t number) {
    // Of one length, like the small files' names, so that the names that are ours form one exact pattern.
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < kSmallFolderDigits) digits.insert(0, kSmallFolderDigits - digits.size(), L'0');
    return L"g" + digits;
}

bool IsSmallFilesFolderName(const std::wstring& name) {
    if (name.size() != 1 + kSmallFolderDigits || name[0] != L'g') return false;
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] < L'0' || name[i] > L'9') return false;
    return true;
}

std::optional<FileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

void RecordWipeFolder(const std::wstring& folder) {
    // The folder itself, never what a link in its place leads to.
    UniqueFile handle(CreateFileW(LongPathForm(folder).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) throw AppError(L"Cannot open " + folder + L": " + SystemErrorText(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    std::optional<FileIdentity> identity = IdentityOf(handle.get());
    if (!identity || !GetFileInformationByHandle(handle.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != FILE_ATTRIBUTE_DIRECTORY)
        throw AppError(folder + L" is not a folder of its own.");
    std::vector<BYTE> data(kRecordBytes);
    std::memcpy(data.data(), &identity->volumeSerial, sizeof(DWORD));
    std::memcpy(data.data() + sizeof(DWORD), &identity->fileId, sizeof(uint64_t));
    TRegistry registry;
    if (!registry.OpenKey(kWipeFoldersKey, true)) throw AppError(L"Cannot write to HKCU\\" + std::wstring(kWipeFoldersKey));
    registry.WriteBinaryData(folder, data);
}

void ForgetWipeFolder(const std::wstring& folder) {
    // The key stays: deleting it would take the records that another run writes meanwhile with it.
    DeleteRegValue(HKEY_CURRENT_USER, kWipeFoldersKey, folder);
}

std::vector<std::wstring> RecordedWipeFolders() {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kWipeFoldersKey)) return {};
    return registry.GetValueNames();
}

std::optional<FileIdentity> RecordedIdentity(const std::wstring& folder) {
    // Anyone of the user's programs can write here: only data of the exact kind and size is a record.
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kWipeFoldersKey) || registry.ValueType(folder) != REG_BINARY ||
        registry.GetDataSize(folder) != static_cast<long>(kRecordBytes))
        return std::nullopt;
    std::vector<BYTE> data = registry.ReadBinaryData(folder);
    if (data.size() != kRecordBytes) return std::nullopt;
    FileIdentity identity;
    std::memcpy(&identity.volumeSerial, data.data(), sizeof(DWORD));
    std::memcpy(&identity.fileId, data.data() + sizeof(DWORD), sizeof(uint64_t));
    return identity;
}

WipeLock::WipeLock(const std::wstring& root) {
    // The first to create the named object holds the volume; the object goes with the last handle, so a
    // run that ends, or a process that dies, frees the volume.
    mutex_.reset(CreateMutexW(nullptr, FALSE, LockName(root).c_str()));
    held_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    if (!held_) mutex_.reset();
}

bool WipeLock::IsTaken(const std::wstring& root) {
    UniqueKernelHandle existing(OpenMutexW(SYNCHRONIZE, FALSE, LockName(root).c_str()));
    return static_cast<bool>(existing) || GetLastError() == ERROR_ACCESS_DENIED;
}

WipeFolder::WipeFolder(const std::wstring& root, FastRandom& random) {
    for (int attempt = 0; attempt < 8 && path_.empty(); ++attempt) {
        std::wstring path = JoinPath(root, NewWipeFolderName(random));
        if (CreateDirectoryW(LongPathForm(path).c_str(), nullptr)) {
            path_ = path;
        } else if (DWORD error = GetLastError(); error != ERROR_ALREADY_EXISTS) {
            throw AppError(L"Cannot write to " + root + L": " + SystemErrorText(error));
        }
    }
    if (path_.empty()) throw AppError(L"Cannot make a folder of the wipe on " + root + L".");
    SetFileAttributesW(LongPathForm(path_).c_str(), FILE_ATTRIBUTE_HIDDEN);
    try {
        RecordWipeFolder(path_);
    } catch (const AppError& error) {
        // Unrecorded, nothing a power loss left in it would ever be removed: no fill goes there.
        RemoveDirectoryW(LongPathForm(path_).c_str());
        throw AppError(L"Cannot record the wipe's folder on " + root + L": " + error.Text());
    }
}

WipeFolder::~WipeFolder() {
    // A file whose last handle just closed may take a moment to go. A folder that stays keeps its record,
    // for the next start.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (RemoveDirectoryW(LongPathForm(path_).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) {
            ForgetWipeFolder(path_);
            return;
        }
        Sleep(50);
    }
}

}  // namespace sweepora
