#pragma once
// Answers about the machine: which drive letters exist and what a volume reports about itself.
#include <cstdint>
#include <string>
#include <vector>

namespace sweepora {

struct TVolumeInfo {
    std::wstring VolumeName;
    uint32_t SerialNumber = 0;
    uint32_t MaxComponentLength = 0;
    uint32_t FileSystemFlags = 0;
    std::wstring FileSystemName;
};

class TtvAPIThing {
public:
    // One upper-case letter per existing drive, A to Z, nothing between them ("ACD").
    std::wstring LogicalDrives() const;
    // Fills info for the drive's root; a drive that does not answer gives empty texts and zeros.
    void GetVolumeInfo(wchar_t drive, TVolumeInfo& info) const;
};

// The roots ("C:\") of the fixed drives, in drive-letter order.
std::vector<std::wstring> FixedDriveRoots();

}  // namespace sweepora
