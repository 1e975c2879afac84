#pragma once
// The drives whose free space can be wiped, and what they tell about themselves: type, readiness and
// whether a flash drive lies beneath, which overwriting cannot fully reach.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sweepora {

// The root of the volume a full path lies on ("D:\", or a mounted folder's "C:\Mount\Disk\"); empty when
// the path is not full or the system knows no volume for it.
std::wstring VolumeRootOf(const std::wstring& path);

// The device a volume's questions go to: its volume name without the trailing separator, or "\\.\D:";
// empty when there is none.
std::wstring VolumeDeviceOf(const std::wstring& root);

// Why the free space of a drive of this type (GetDriveTypeW) is not wiped; empty for fixed and removable
// drives, the ones that can be.
std::wstring DriveTypeRefusal(const std::wstring& root, UINT driveType);
// The text for a drive that does not answer (no disk in it, for example).
std::wstring NotReadyText(const std::wstring& root);
// Why the free space of the volume at root is not wiped: its type, no answer, or a read-only volume;
// empty when it can be.
std::wstring WipeRefusal(const std::wstring& root);

struct WipeableDrive {
    std::wstring root;   // "C:\"
    std::wstring label;  // the volume's label, blanks trimmed; may be empty
    bool removable = false;
};
// The fixed and removable drives that are ready, in letter order.
std::vector<WipeableDrive> WipeableDrives();

// Free and total bytes of a volume as the caller may use them; nullopt when the volume does not answer.
struct VolumeSpace {
    uint64_t free = 0;
    uint64_t total = 0;
};
std::optional<VolumeSpace> SpaceOf(const std::wstring& root);

// What the storage device beneath a volume answers (IOCTL_STORAGE_QUERY_PROPERTY); nullopt for a question
// it left unanswered.
struct StorageFacts {
    std::optional<bool> seekPenalty;  // StorageDeviceSeekPenaltyProperty
    std::optional<bool> trim;         // StorageDeviceTrimProperty
};
StorageFacts QueryStorageFacts(const std::wstring& root);
// A drive without a seek penalty, or one that takes TRIM, is flash storage.
bool IsSolidState(const StorageFacts& facts);

// What the window and the console program say about such a drive before its wipe.
std::wstring SolidStateNote(const std::wstring& root);

}  // namespace sweepora
