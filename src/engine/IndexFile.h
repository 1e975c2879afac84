#pragma once
// One index.dat file during a scrub: opened so that Internet Explorer may keep it open for reading and
// writing, copied whole into memory, and written back whole over itself, keeping its length.
#include <cstdint>
#include <string>
#include <vector>

#include "support/Handles.h"

namespace sweepora {

class TIndexFile {
public:
    // Opens and reads the file; throws AppError (naming the file) when it cannot be opened or read. A file
    // opened only for reading (to count what a scrub would blank) cannot be written back.
    explicit TIndexFile(const std::wstring& path, bool forWriting = true);

    std::vector<std::uint8_t>& Data() { return data_; }

    // Writes the buffer over the file from its first byte and flushes. All or nothing: when a write fails,
    // the bytes read at opening are put back and AppError is thrown.
    void WriteBack();

private:
    bool WriteAll(const std::vector<std::uint8_t>& bytes, std::size_t& written);

    std::wstring path_;
    UniqueFile file_;
    std::vector<std::uint8_t> original_;
    std::vector<std::uint8_t> data_;
};

// Test seam: the next write-back stops with a write fault once this many bytes are written (the putting
// back of the old bytes is then not stopped). Wine enforces no byte-range locks and a write over a file's
// own length does not fail there otherwise, so a failing write cannot be provoked for real.
void FailNextIndexWriteAfter(std::size_t bytes);

}  // namespace sweepora
