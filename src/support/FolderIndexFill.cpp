#include "support/FolderIndexFill.h"

#include <windows.h>

#include "support/FastRandom.h"
#include "support/FileOverwrite.h"
#include "support/Handles.h"
#include "support/MeaninglessName.h"
#include "support/Paths.h"

namespace sweepora {

void FillFolderIndex(const std::wstring& folder, const std::vector<size_t>& nameLengths) {
    const std::wstring base = LongPathForm(folder) + L"\\";
    FastRandom random;
    std::vector<UniqueFile> made;
    made.reserve(nameLengths.size() * kIndexFillPerName);
    for (size_t round = 0; round < kIndexFillPerName; ++round) {
        for (size_t length : nameLengths) {
            // CREATE_NEW: a name that is taken is never opened, so only files made here are removed below.
            UniqueFile file(CreateFileW((base + MeaninglessNameOfLength(length, random)).c_str(), DELETE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file) made.push_back(std::move(file));
        }
    }
    for (UniqueFile& file : made) DeleteOpenFile(file.get());
}

}  // namespace sweepora
