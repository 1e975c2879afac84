#include "support/FileOverwrite.h"

#include <vector>

#include "support/Handles.h"
#include "support/Paths.h"

namespace sweepora {

DWORD OverwriteStep(HANDLE file, const uint8_t* block, DWORD blockSize, const std::function<bool()>& afterFullBlock) {
    LARGE_INTEGER zero{}, size{};
    if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) || !GetFileSizeEx(file, &size)) return GetLastError();
    uint64_t remaining = static_cast<uint64_t>(size.QuadPart);
    DWORD error = 0;
    while (remaining > 0) {
        DWORD piece = remaining < blockSize ? static_cast<DWORD>(remaining) : blockSize;
        DWORD written = 0;
        if (!WriteFile(file, block, piece, &written, nullptr)) {
            error = GetLastError();
            break;
        }
        if (written != piece) {
            error = ERROR_WRITE_FAULT;
            break;
        }
        remaining -= piece;
        if (piece < blockSize || (afterFullBlock && !afterFullBlock())) break;
    }
    // Flushed also after a failure: what was written should not linger only in the cache.
    if (!FlushFileBuffers(file) && !error) error = GetLastError();
    return error;
}

bool GetOpenFileFacts(HANDLE file, TOpenFileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    facts.Size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.Links = info.nNumberOfLinks;
    return true;
}

bool RenameOpenFile(HANDLE file, const std::wstring& target) {
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    target.copy(info->FileName, target.size());
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool DeleteOpenFile(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
}

bool RemoveThisNameOnly(const std::wstring& path, DWORD originalAttributes) {
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file || !DeleteOpenFile(file.get())) return false;
    // Read-only had to go for the delete; the other names keep the marks they had.
    if (originalAttributes != INVALID_FILE_ATTRIBUTES) {
        FILE_BASIC_INFO basic{};  // zero times: left as they are
        basic.FileAttributes = originalAttributes ? originalAttributes : FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic));
    }
    return true;
}

std::wstring OtherNamesKeptLine(const std::wstring& path) {
    return L"[File] Only this name removed, the content stays under its other names: " + path;
}

}  // namespace sweepora
