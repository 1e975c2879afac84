#include "engine/IndexDelete.h"

#include "engine/IndexDatRecords.h"
#include "engine/IndexFile.h"
#include "support/Error.h"
#include "support/Paths.h"

namespace sweepora {

void TIndexDelete::Scrub() {
    if (!IsExistingFile(FileName)) return;
    const bool planning = Engine && Engine->Planning();
    TIndexFile file(FileName, !planning);
    auto result = indexdat::ScrubCookieRecords(file.Data(), [this](std::string_view domain) {
        return KeepList.count(FromAnsi(domain)) != 0;
    });
    if (!result.complete)
        throw AppError(L"The record at offset " + std::to_wstring(result.faultyRecord) + L" of " + FileName +
                       L" runs past the end of the file; the file was left unchanged.");
    if (!planning) file.WriteBack();
    if (Engine && result.blanked > 0)
        Engine->ReportItem(
            MakeEraseItem(EraseItemKind::IndexRecords, FileName, {}, 0, static_cast<int64_t>(result.blanked)));
    // The cookie files go once their records are gone from the index.
    std::wstring folder = FolderOf(FileName);
    for (const auto& name : result.cookieFiles) {
        std::wstring wide = FromAnsi(name);
        if (!indexdat::IsPlainFileName(std::wstring_view(wide))) continue;  // checked again after conversion
        std::wstring path = JoinPath(folder, wide);
        if (!IsExistingFile(path)) continue;
        // Overwritten before it goes, as every file the erase removes; the engine also reports it.
        if (Engine) {
            Engine->EraseFile(path);
        } else {
            TDustvane quiet;
            quiet.EraseFile(path);
        }
    }
}

}  // namespace sweepora
