#include "engine/IndexDatRecords.h"

#include <algorithm>
#include <cstring>

namespace sweepora::indexdat {

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kMinimumLeft = 32;

bool HasSignature(std::span<const std::uint8_t> data, std::size_t at, const char (&signature)[5]) {
    return std::memcmp(data.data() + at, signature, 4) == 0;
}

unsigned KindAt(std::span<const std::uint8_t> data, std::size_t at) {
    if (HasSignature(data, at, "URL ")) return kUrlRecord;
    if (HasSignature(data, at, "LEAK")) return kLeakRecord;
    if (HasSignature(data, at, "REDR")) return kRedirectRecord;
    return 0;
}

// Only the low byte of the 32-bit count is read.
std::size_t RecordSpan(std::span<const std::uint8_t> data, std::size_t record) {
    return data[record + 4] * kBlockSize;
}

bool ReadUint32(std::span<const std::uint8_t> data, std::size_t at, std::uint32_t& value) {
    if (at > data.size() || data.size() - at < 4) return false;
    value = static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
            static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
    return true;
}

// The zero-terminated text at offset; false when it has no closing zero before the end of the data.
bool ReadText(std::span<const std::uint8_t> data, std::size_t at, std::string& text) {
    if (at >= data.size()) return false;
    auto first = data.begin() + static_cast<std::ptrdiff_t>(at);
    auto zero = std::find(first, data.end(), std::uint8_t{0});
    if (zero == data.end()) return false;
    text.assign(first, zero);
    return true;
}

struct Range {
    std::size_t start;
    std::size_t length;
};

// Zero bytes over the record's span, cut at the end of the data; returns where the scan goes on.
std::size_t Blank(std::span<std::uint8_t> data, std::size_t record, std::size_t span) {
    std::size_t end = std::min(data.size(), record + span);
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(record), data.begin() + static_cast<std::ptrdiff_t>(end),
              std::uint8_t{0});
    return record + span;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string CookieDomain(std::string_view url) {
    auto at = url.find('@');
    std::string domain = at == std::string_view::npos ? std::string() : AsciiLower(url.substr(at + 1));
    if (!domain.empty() && domain.back() == '/') domain.pop_back();
    return domain;
}

std::size_t BlankRecords(std::span<std::uint8_t> data, unsigned kinds) {
    std::size_t blanked = 0;
    std::size_t position = 0;
    while (data.size() >= kMinimumLeft && position <= data.size() - kMinimumLeft) {
        std::size_t record = position;
        position += kStep;
        if (!(KindAt(data, record) & kinds)) continue;
        std::size_t span = RecordSpan(data, record);
        if (span == 0) continue;
        position = Blank(data, record, span);
        ++blanked;
    }
    return blanked;
}

CookieScrubResult ScrubCookieRecords(std::span<std::uint8_t> data,
                                     const std::function<bool(std::string_view domain)>& isKept) {
    // The records to blank are gathered first and blanked only once the whole file has been read without
    // fault, so a faulty file stays as it was. The scan never looks back at bytes it has passed, so blanking
    // afterwards gives the same result as blanking on the way.
    CookieScrubResult result;
    std::vector<Range> blanks;
    std::string url;
    std::string fileName;
    std::size_t position = 0;
    while (data.size() >= kMinimumLeft && position <= data.size() - kMinimumLeft) {
        std::size_t record = position;
        position += kStep;
        unsigned kind = KindAt(data, record);
        if (kind == kRedirectRecord) {
            if (std::size_t span = RecordSpan(data, record)) {
                blanks.push_back({record, span});
                position = record + span;
            }
            continue;
        }
        if (kind == 0) continue;

        std::uint32_t urlOffset = 0;
        std::uint32_t fileOffset = 0;
        // A header cut off before its URL offset cannot name a cookie: left alone like any other layout.
        if (!ReadUint32(data, record + 52, urlOffset) || urlOffset != kCookieUrlOffset) continue;
        ReadUint32(data, record + 60, fileOffset);  // lies before the URL, which is inside the data
        fileName.clear();
        if (!ReadText(data, record + kCookieUrlOffset, url) ||
            (fileOffset != 0 && !ReadText(data, record + fileOffset, fileName))) {
            return CookieScrubResult{.complete = false, .faultyRecord = record, .blanked = 0, .cookieFiles = {}};
        }
        std::size_t span = RecordSpan(data, record);
        if (span == 0) continue;
        position = record + span;
        if (isKept(CookieDomain(url))) continue;
        blanks.push_back({record, span});
        if (IsPlainFileName(std::string_view(fileName))) result.cookieFiles.push_back(AsciiLower(fileName));
    }
    for (const auto& range : blanks) Blank(data, range.start, range.length);
    result.blanked = blanks.size();
    return result;
}

}  // namespace sweepora::indexdat
