#pragma once
// Record scanning of Internet Explorer's index.dat files: which records to blank with zero bytes. Portable
// code without Windows headers, so that the scanner can be fuzzed natively; the engine does the file work.
//
// The file is examined in 16-byte steps from its start while at least 32 bytes remain; a record starts at a
// 16-byte boundary with the signature "URL ", "LEAK" or "REDR" and spans (low byte of its block count at
// offset 4) times 128 bytes. Bytes read here come from another program: nothing is read or written outside
// the data, and the data never changes length.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sweepora::indexdat {

// Record kinds, combined as a set.
enum RecordKind : unsigned { kUrlRecord = 1, kLeakRecord = 2, kRedirectRecord = 4 };

inline constexpr std::size_t kBlockSize = 128;
// Offset of the URL text that marks a record the cookie scrub understands.
inline constexpr std::uint32_t kCookieUrlOffset = 104;

// Blanks every record of the given kinds; a record with block count 0 is stepped over in 16-byte steps.
// Returns the number of records blanked.
std::size_t BlankRecords(std::span<std::uint8_t> data, unsigned kinds);

struct CookieScrubResult {
    // False when a URL or file name ran past the end of the data without its closing zero: the data is
    // then left exactly as it was and no cookie file is named.
    bool complete = true;
    std::size_t faultyRecord = 0;  // offset of that record
    std::size_t blanked = 0;
    // The cookie files of the blanked records, lower case; only plain file names (no folder, no drive,
    // not "." or "..") are listed.
    std::vector<std::string> cookieFiles;
};

// Blanks the "URL " and "LEAK" records of cookies whose domain isKept does not accept, and every "REDR"
// record. Records whose URL does not start at offset 104 are left alone.
CookieScrubResult ScrubCookieRecords(std::span<std::uint8_t> data,
                                     const std::function<bool(std::string_view domain)>& isKept);

// The domain of a cookie URL ("Cookie:user@example.com/"): lower case, the part after the first "@" (empty
// without one), one trailing "/" removed.
std::string CookieDomain(std::string_view url);

// True for a name without folder, drive or stream parts: a file name that can only mean a file in the
// folder it is joined to. "." and "..", and names that Windows trims to nothing ("...", ". ."), name a
// folder, not a file.
template <typename Ch>
bool IsPlainFileName(std::basic_string_view<Ch> name) {
    if (name.empty()) return false;
    for (Ch c : name)
        if (c == Ch('\\') || c == Ch('/') || c == Ch(':')) return false;
    for (Ch c : name)
        if (c != Ch('.') && c != Ch(' ')) return true;
    return false;
}

std::string AsciiLower(std::string_view text);

}  // namespace sweepora::indexdat
