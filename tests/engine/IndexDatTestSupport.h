#pragma once
// Small hand-made index.dat files for the scrubber tests, and checks on what a scrub left.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sweepora::test {

// Bytes of an index file: filler that is never zero, so that blanked bytes show, with records placed at
// chosen offsets.
class IndexBytes {
public:
    explicit IndexBytes(size_t size) : bytes(size, '\x11') {}

    // A record with the layout the cookie scrub reads: signature, block count at 4, URL offset at 52 and the
    // URL there, file name offset at 60 and, when a name is given, the name right after the URL.
    IndexBytes& Record(size_t at, const char* signature, uint32_t count, const std::string& url = "",
                       const std::string& fileName = "", uint32_t urlOffset = 104) {
        bytes.replace(at, 4, signature, 4);
        Put32(at + 4, count);
        Put32(at + 52, urlOffset);
        if (!url.empty()) bytes.replace(at + urlOffset, url.size() + 1, url.c_str(), url.size() + 1);
        uint32_t nameOffset = 0;
        if (!fileName.empty()) {
            nameOffset = urlOffset + static_cast<uint32_t>(url.size()) + 1;
            bytes.replace(at + nameOffset, fileName.size() + 1, fileName.c_str(), fileName.size() + 1);
        }
        Put32(at + 60, nameOffset);
        return *this;
    }
    IndexBytes& Put32(size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
        return *this;
    }
    // The bytes with the given ranges (offset, length) set to zero, cut at the end.
    std::string Blanked(const std::vector<std::pair<size_t, size_t>>& ranges) const {
        std::string result = bytes;
        for (auto [at, length] : ranges)
            for (size_t i = at; i < at + length && i < result.size(); ++i) result[i] = '\0';
        return result;
    }

    std::string bytes;
};

// Offsets of the 16-byte boundaries at which one of the given signatures stands.
inline std::vector<size_t> SignatureOffsets(const std::string& bytes, std::vector<std::string> signatures) {
    std::vector<size_t> found;
    for (size_t at = 0; at + 32 <= bytes.size(); at += 16)
        for (const auto& signature : signatures)
            if (bytes.compare(at, 4, signature) == 0) found.push_back(at);
    return found;
}

// True when every byte of after is the byte of before or zero.
inline bool OnlyZerosWritten(const std::string& before, const std::string& after) {
    if (before.size() != after.size()) return false;
    for (size_t i = 0; i < before.size(); ++i)
        if (after[i] != before[i] && after[i] != '\0') return false;
    return true;
}

}  // namespace sweepora::test
