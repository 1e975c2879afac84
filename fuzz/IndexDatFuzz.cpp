// Fuzz target for the index.dat record scanner: checks it against a plain reference scan and checks that
// the data keeps its length, that only zero bytes are written, that a faulty file stays unchanged and that
// only plain file names come out. AddressSanitizer watches every read and write.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/IndexDatRecords.h"

using namespace sweepora::indexdat;

namespace {

// The reference reads through vector::at, so an out-of-range read throws instead of passing unnoticed.
std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d.at(at) | d.at(at + 1) << 8 | d.at(at + 2) << 16 | static_cast<std::uint32_t>(d.at(at + 3)) << 24;
}

unsigned Kind(const std::vector<std::uint8_t>& d, std::size_t at) {
    auto is = [&](const char* signature) {
        return d.at(at) == signature[0] && d.at(at + 1) == signature[1] && d.at(at + 2) == signature[2] &&
               d.at(at + 3) == signature[3];
    };
    return is("URL ") ? kUrlRecord : is("LEAK") ? kLeakRecord : is("REDR") ? kRedirectRecord : 0;
}

void ZeroFrom(std::vector<std::uint8_t>& d, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count && i < d.size(); ++i) d[i] = 0;
}

void ReferenceBlank(std::vector<std::uint8_t>& d, unsigned kinds) {
    for (std::size_t pos = 0; pos + 32 <= d.size();) {
        std::size_t count = d.at(pos + 4);
        if ((Kind(d, pos) & kinds) && count) {
            ZeroFrom(d, pos, count * 128);
            pos += count * 128;
        } else {
            pos += 16;
        }
    }
}

bool Text(const std::vector<std::uint8_t>& d, std::size_t at, std::string& out) {
    out.clear();
    for (std::size_t i = at; i < d.size(); ++i) {
        if (d[i] == 0) return true;
        out += static_cast<char>(d[i]);
    }
    return false;
}

bool Kept(std::string_view domain) { return !domain.empty() && (domain[0] == 'k' || domain.size() % 3 == 0); }

// Blanks on the way, as the scrub is described; on a fault the caller's copy is left as it was.
bool ReferenceCookies(std::vector<std::uint8_t>& original, std::vector<std::string>& files) {
    std::vector<std::uint8_t> d = original;
    for (std::size_t pos = 0; pos + 32 <= d.size();) {
        unsigned kind = Kind(d, pos);
        std::size_t count = d.at(pos + 4);
        if (kind == kRedirectRecord && count) {
            ZeroFrom(d, pos, count * 128);
            pos += count * 128;
            continue;
        }
        if (!(kind & (kUrlRecord | kLeakRecord)) || pos + 56 > d.size() || Le32(d, pos + 52) != 104) {
            pos += 16;
            continue;
        }
        std::string url, name;
        if (!Text(d, pos + 104, url)) return false;
        std::uint32_t fileOffset = Le32(d, pos + 60);
        if (fileOffset && !Text(d, pos + fileOffset, name)) return false;
        if (!count) {
            pos += 16;
            continue;
        }
        std::size_t next = pos + count * 128;
        if (!Kept(CookieDomain(url))) {
            ZeroFrom(d, pos, count * 128);
            if (IsPlainFileName(std::string_view(name))) files.push_back(AsciiLower(name));
        }
        pos = next;
    }
    original = d;
    return true;
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) return 0;
    unsigned kinds = bytes[0] & 7;
    const std::vector<std::uint8_t> original(bytes + 1, bytes + size);

    // Exact-size heap copies, so that AddressSanitizer sees any access one byte past the end.
    std::vector<std::uint8_t> data = original;
    BlankRecords(data, kinds);
    std::vector<std::uint8_t> expected = original;
    ReferenceBlank(expected, kinds);
    Check(data == expected, "BlankRecords differs from the reference");

    data = original;
    CookieScrubResult result = ScrubCookieRecords(data, Kept);
    expected = original;
    std::vector<std::string> files;
    bool complete = ReferenceCookies(expected, files);
    Check(result.complete == complete, "fault detection differs");
    Check(data == expected, "cookie scrub differs from the reference");
    if (complete) Check(result.cookieFiles == files, "cookie files differ");
    else Check(data == original && result.cookieFiles.empty(), "a faulty file was changed");
    for (std::size_t i = 0; i < data.size(); ++i) Check(data[i] == original[i] || data[i] == 0, "non-zero write");
    for (const auto& name : result.cookieFiles)
        Check(IsPlainFileName(std::string_view(name)) && name.find_first_of("\\/:") == std::string::npos, "a file name that is not plain");
    return 0;
}
