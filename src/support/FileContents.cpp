#include "support/FileContents.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/Error.h"
#include "support/FileOverwrite.h"
#include "support/Handles.h"

namespace sweepora {

namespace {

AppError FileError(const std::wstring& what, const std::wstring& path, DWORD code) {
    return AppError(what + L" " + path + L". " + SystemErrorText(code));
}

// The attempt-th name beside path for this process, ending in ending (".new", ".old").
std::wstring SiblingName(const std::wstring& path, unsigned attempt, const wchar_t* ending) {
    return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + ending;
}

// A name beside path that no file has yet, created empty and opened for writing.
UniqueFile CreateSibling(const std::wstring& path, std::wstring& siblingPath) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        siblingPath = SiblingName(path, attempt, L".new");
        UniqueFile file(CreateFileW(siblingPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw FileError(L"Cannot create file beside", path, GetLastError());
}

std::function<void(const std::wstring&)>& BeforeReplaceHook() {
    static std::function<void(const std::wstring&)> hook;
    return hook;
}

// A name beside path that no file has, for the old contents; empty when none is found.
std::wstring FreeSiblingName(const std::wstring& path) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        std::wstring name = SiblingName(path, attempt, L".old");
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return name;
    }
    return {};
}

// Overwrites the file with zeros, writes them through and deletes it, through one handle. The file has no
// other name: a read-only mark it carried from the original is lifted for the overwrite.
DWORD OverwriteAndDelete(const std::wstring& path) {
    DWORD failure = ERROR_SUCCESS;
    UniqueFile file = OpenToOverwrite(path, GetFileAttributesW(path.c_str()), DELETE, 0, failure);
    if (!file) return failure;
    failure = OverwriteStep(file.get(), [](uint8_t* block, size_t length) { std::memset(block, 0, length); }, nullptr);
    if (!DeleteOpenFile(file.get()) && failure == ERROR_SUCCESS) failure = GetLastError();
    return failure;
}

}  // namespace

std::function<void(const std::wstring&)> SetBeforeReplaceHook(std::function<void(const std::wstring&)> hook) {
    return std::exchange(BeforeReplaceHook(), std::move(hook));
}

std::string ReadWholeFile(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw FileError(L"Cannot open file", path, GetLastError());
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr))
            throw FileError(L"Cannot read file", path, GetLastError());
        if (got == 0) return bytes;
        bytes.append(buffer, got);
    }
}

void ReplaceFileContents(const std::wstring& path, const std::string& bytes) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    std::wstring newPath;
    UniqueFile file = CreateSibling(path, newPath);
    DWORD failure = ERROR_SUCCESS;
    for (size_t done = 0; done < bytes.size() && failure == ERROR_SUCCESS;) {
        DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, piece, &written, nullptr))
            failure = GetLastError();
        else if (written == 0)
            failure = ERROR_WRITE_FAULT;
        done += written;
    }
    if (failure == ERROR_SUCCESS && !FlushFileBuffers(file.get())) failure = GetLastError();
    file.reset();
    if (failure == ERROR_SUCCESS && BeforeReplaceHook()) BeforeReplaceHook()(newPath);
    // The old contents keep a name of their own (a second link to the same file) through the replace, so
    // that they can be overwritten once the new ones are in place: a replaced file's room on the disk would
    // otherwise keep them. Where the file system has no second links, the old file is moved aside first.
    std::wstring oldPath;
    if (failure == ERROR_SUCCESS) {
        oldPath = FreeSiblingName(path);
        if (oldPath.empty()) {
            failure = ERROR_FILE_EXISTS;
        } else if (CreateHardLinkW(oldPath.c_str(), path.c_str(), nullptr)) {
            if (!MoveFileExW(newPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                failure = GetLastError();
                // The second name goes again; a read-only mark (shared by both names) is put back after.
                if (!DeleteFileW(oldPath.c_str()) && attributes != INVALID_FILE_ATTRIBUTES) {
                    SetFileAttributesW(oldPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
                    DeleteFileW(oldPath.c_str());
                    SetFileAttributesW(path.c_str(), attributes);
                }
            }
        } else if (!MoveFileExW(path.c_str(), oldPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
            failure = GetLastError();
        } else if (!MoveFileExW(newPath.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            failure = GetLastError();
            MoveFileExW(oldPath.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
        }
    }
    if (failure != ERROR_SUCCESS) {
        DeleteFileW(newPath.c_str());
        throw FileError(L"Cannot write file", path, failure);
    }
    // Hidden or system marks of the original belong to the file, not to its old contents.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & ~FILE_ATTRIBUTE_ARCHIVE & ~FILE_ATTRIBUTE_NORMAL))
        SetFileAttributesW(path.c_str(), attributes);
    if (DWORD error = OverwriteAndDelete(oldPath); error != ERROR_SUCCESS)
        throw FileError(L"Cannot overwrite the old contents of", path, error);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

}  // namespace sweepora
