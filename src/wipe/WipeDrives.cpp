#include "wipe/WipeDrives.h"

#include <winioctl.h>

#include "support/Handles.h"
#include "support/Paths.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

// A disk-less removable drive must answer "not ready", not raise the system's "insert a disk" box.
class NoCriticalErrorBoxes {
public:
    NoCriticalErrorBoxes() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_); }
    ~NoCriticalErrorBoxes() { SetThreadErrorMode(previous_, nullptr); }
    NoCriticalErrorBoxes(const NoCriticalErrorBoxes&) = delete;
    NoCriticalErrorBoxes& operator=(const NoCriticalErrorBoxes&) = delete;

private:
    DWORD previous_ = 0;
};

bool IsDriveLetterRoot(const std::wstring& root) {
    return root.size() == 3 && iswalpha(root[0]) && root[1] == L':' && root[2] == L'\\';
}

}  // namespace

std::wstring VolumeDeviceOf(const std::wstring& root) {
    wchar_t name[MAX_PATH] = {};
    if (GetVolumeNameForVolumeMountPointW(root.c_str(), name, MAX_PATH)) {
        std::wstring device = name;
        if (!device.empty() && device.back() == L'\\') device.pop_back();
        return device;
    }
    return IsDriveLetterRoot(root) ? L"\\\\.\\" + root.substr(0, 2) : std::wstring{};
}

namespace {

template <typename Descriptor>
bool QueryProperty(HANDLE device, STORAGE_PROPERTY_ID property, Descriptor& answer) {
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = property;
    query.QueryType = PropertyStandardQuery;
    DWORD returned = 0;
    return DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), &answer, sizeof(answer),
                           &returned, nullptr) &&
           returned >= sizeof(answer);
}

}  // namespace

std::wstring VolumeRootOf(const std::wstring& path) {
    if (!IsFullPath(path)) return {};
    wchar_t root[MAX_PATH] = {};
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH)) return {};
    std::wstring answer = root;
    if (!answer.empty() && answer.back() != L'\\') answer += L'\\';
    if (answer.size() >= 2 && answer[1] == L':') answer[0] = towupper(answer[0]);
    return answer;
}

std::wstring DriveTypeRefusal(const std::wstring& root, UINT driveType) {
    switch (driveType) {
        case DRIVE_FIXED:
        case DRIVE_REMOVABLE: return {};
        case DRIVE_REMOTE:
            return root + L" is a network drive: wipe its free space on the computer that holds the disk.";
        case DRIVE_CDROM: return root + L" is a CD or DVD drive: its free space cannot be wiped.";
        case DRIVE_RAMDISK: return root + L" is a RAM disk: nothing of it outlasts the computer's power.";
        default: return root + L" is not a drive of this computer.";
    }
}

std::wstring NotReadyText(const std::wstring& root) {
    return root + L" is not ready: it holds no disk, or the disk does not answer.";
}

std::wstring WipeRefusal(const std::wstring& root) {
    NoCriticalErrorBoxes quiet;
    if (std::wstring refusal = DriveTypeRefusal(root, GetDriveTypeW(root.c_str())); !refusal.empty()) return refusal;
    DWORD flags = 0;
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return NotReadyText(root);
    if (flags & FILE_READ_ONLY_VOLUME) return root + L" is read-only: nothing can be written to it.";
    return {};
}

std::vector<WipeableDrive> WipeableDrives() {
    NoCriticalErrorBoxes quiet;
    std::vector<WipeableDrive> drives;
    // Each letter asked for its type: a drive that appeared a moment ago counts too (Wine's mask of
    // drives lags behind letters added while it runs).
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        std::wstring root = std::wstring(1, letter) + L":\\";
        UINT type = GetDriveTypeW(root.c_str());
        if (!DriveTypeRefusal(root, type).empty()) continue;
        if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) continue;  // not ready
        // A volume may answer without a label it can read.
        wchar_t label[MAX_PATH + 1] = {};
        if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) label[0] = 0;
        drives.push_back({root, TrimText(label), type == DRIVE_REMOVABLE});
    }
    return drives;
}

std::optional<VolumeSpace> SpaceOf(const std::wstring& root) {
    NoCriticalErrorBoxes quiet;
    ULARGE_INTEGER available{}, total{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr)) return std::nullopt;
    return VolumeSpace{available.QuadPart, total.QuadPart};
}

StorageFacts QueryStorageFacts(const std::wstring& root) {
    StorageFacts facts;
    std::wstring device = VolumeDeviceOf(root);
    if (device.empty()) return facts;
    // No access rights are asked: the questions need none, and the volume is never opened for writing.
    UniqueFile volume(CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!volume) return facts;
    DEVICE_SEEK_PENALTY_DESCRIPTOR seek{};
    if (QueryProperty(volume.get(), StorageDeviceSeekPenaltyProperty, seek)) facts.seekPenalty = seek.IncursSeekPenalty != FALSE;
    DEVICE_TRIM_DESCRIPTOR trim{};
    if (QueryProperty(volume.get(), StorageDeviceTrimProperty, trim)) facts.trim = trim.TrimEnabled != FALSE;
    return facts;
}

bool IsSolidState(const StorageFacts& facts) {
    return (facts.seekPenalty && !*facts.seekPenalty) || (facts.trim && *facts.trim);
}

std::wstring SolidStateNote(const std::wstring& root) {
    return root + L" is a solid-state (flash) drive. Overwriting its free space cannot reach every copy such a "
                  L"drive keeps: it writes new data to other cells and holds spare cells out of reach. Full-drive "
                  L"encryption (BitLocker, for example) is the sound protection there. The wipe still clears what "
                  L"it can reach.";
}

}  // namespace sweepora
