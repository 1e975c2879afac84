/*
 * Holds one file in memory twice: the bytes as read, and a working copy that callers change
 * through Data(). Both come from a single handle, which stays open so that WriteBack can put the
 * working copy over the same file. The untouched copy is the fallback when that write fails.
 */
#include "engine/IndexFile.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "support/Error.h"

namespace sweepora {

namespace {

// Bounds each ReadFile or WriteFile call, whose length is a DWORD: 40 MiB goes as 16, 16 and 8
// MiB.
constexpr std::size_t kChunk = 1 << 24;

AppError FileError(const wchar_t* what, const std::wstring& path, DWORD code) {
    return AppError(std::wstring(what) + path + L": " + SystemErrorText(code));
}

std::optional<std::size_t>& InjectedFault() {
    static std::optional<std::size_t> writableBytes;
    return writableBytes;
}

// Reading leaves the file pointer at the end, so a write without this would lengthen the file.
bool Rewind(HANDLE file) {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) != FALSE;
}

}  // namespace

void FailNextIndexWriteAfter(std::size_t bytes) { InjectedFault() = bytes; }

TIndexFile::TIndexFile(const std::wstring& path, bool forWriting) : path_(path) {
    const DWORD access = forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    file_.reset(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) throw FileError(L"Cannot open ", path, GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.get(), &size)) throw FileError(L"Cannot read ", path, GetLastError());
    original_.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < original_.size()) {
        DWORD part = static_cast<DWORD>(std::min(kChunk, original_.size() - got));
        DWORD read = 0;
        if (!ReadFile(file_.get(), original_.data() + got, part, &read, nullptr))
            throw FileError(L"Cannot read ", path, GetLastError());
        if (read == 0) break;  // the file got shorter meanwhile: what was read is the file
        got += read;
    }
    // Drops the unread tail, whose zeros would otherwise be written back as content.
    original_.resize(got);
    data_ = original_;
}

bool TIndexFile::WriteAll(const std::vector<std::uint8_t>& bytes, std::size_t& written) {
    written = 0;
    if (!Rewind(file_.get())) return false;
    // Taken and cleared in one step, so the restoring call that follows a fault runs unhindered.
    std::optional<std::size_t> writable = std::exchange(InjectedFault(), std::nullopt);
    while (written < bytes.size()) {
        DWORD part = static_cast<DWORD>(std::min(kChunk, bytes.size() - written));
        // With a limit of 100 and 4096 bytes to write, 100 go out and the call fails with written
        // at 100.
        if (writable && written + part > *writable) {
            DWORD done = 0;
            WriteFile(file_.get(), bytes.data() + written, static_cast<DWORD>(*writable - written), &done, nullptr);
            written += done;
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        DWORD done = 0;
        if (!WriteFile(file_.get(), bytes.data() + written, part, &done, nullptr)) return false;
        written += done;
        // A short write counts as success and sets no error, so one is set for WriteBack to
        // report.
        if (done != part) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
    }
    return FlushFileBuffers(file_.get()) != FALSE;
}

void TIndexFile::WriteBack() {
    std::size_t written = 0;
    if (WriteAll(data_, written)) return;
    // Saved first, because the restoring write can replace the last error.
    DWORD error = GetLastError();
    // Nothing half written may stay: put back what was there.
    std::size_t restored = 0;
    // A failed flush also leads here, with all bytes counted as written.
    if (written > 0 && !WriteAll(original_, restored))
        throw FileError(L"Cannot write, and cannot restore, ", path_, error);
    throw FileError(L"Cannot write ", path_, error);
}

}  // namespace sweepora
