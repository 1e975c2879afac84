#pragma once
// What a path names, as guards compare it: its resolved long form and, where it exists, the volume serial
// and file ID of what it opens. Short (8.3) names, letter case, "\\?\", "." and "..", trailing dots and
// links all lead to one identity.
#include <cstdint>
#include <string>

namespace sweepora {

struct FolderIdentity {
    std::wstring path;      // as it was named
    std::wstring full;      // made absolute and normalised as Windows would ("\\?\" taken off); comparable
    std::wstring longForm;  // where it leads: long names, links followed (for a missing path, through the
                            // nearest existing folder above it, the rest appended); comparable
    bool exists = false;
    uint32_t volume = 0;  // with fileId, only when exists
    uint64_t fileId = 0;

    // Resolves the path now (a folder or a file). Empty texts when it has no full form.
    static FolderIdentity Of(const std::wstring& path);

    // The same folder or file: the same volume and file ID when both exist, or the same full or long form.
    bool SameAs(const FolderIdentity& other) const;
    // This lies below other (not other itself), by full or long form.
    bool LiesBelow(const FolderIdentity& other) const;
};

}  // namespace sweepora
