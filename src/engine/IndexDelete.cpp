#include "engine/IndexDelete.h"

#include "engine/IndexDatRecords.h"
#include "engine/IndexFile.h"
#include "support/Error.h"
#include "support/Paths.h"

namespace sweepora {

namespace {

// Record texts are single-byte texts in the system's code page.
std::wstring FromAnsi(std::string_view text) {
    if (text.empty()) return {};
    int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

bool IsExistingFile(const std::wstring& path) { return PathExists(path) && !IsExistingFolder(path); }

}  // namespace

void TIndexDelete::Scrub() {
    if (!IsExistingFile(FileName)) return;
    TIndexFile file(FileName);
    auto result = indexdat::ScrubCookieRecords(file.Data(), [this](std::string_view domain) {
        return KeepList.count(FromAnsi(domain)) != 0;
    });
    if (!result.complete)
        throw AppError(L"The record at offset " + std::to_wstring(result.faultyRecord) + L" of " + FileName +
                       L" runs past the end of the file; the file was left unchanged.");
    file.WriteBack();
    // The cookie files go once their records are gone from the index.
    std::wstring folder = FolderOf(FileName);
    for (const auto& name : result.cookieFiles) {
        std::wstring wide = FromAnsi(name);
        if (!indexdat::IsPlainFileName(std::wstring_view(wide))) continue;  // checked again after conversion
        std::wstring path = JoinPath(folder, wide);
        if (IsExistingFile(path)) DeleteFileW(LongPathForm(path).c_str());
    }
}

}  // namespace sweepora
