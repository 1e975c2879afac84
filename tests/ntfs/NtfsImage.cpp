#include "NtfsImage.h"

#include <algorithm>
#include <cstring>

#include "common/Sandbox.h"

namespace sweepora::test {

namespace {

uint16_t U16(const std::string& b, uint64_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, uint64_t at) { return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16; }
uint64_t U64(const std::string& b, uint64_t at) { return U32(b, at) | static_cast<uint64_t>(U32(b, at + 4)) << 32; }

// A size in the boot sector: clusters when positive, 2^-n bytes when negative.
uint64_t SizeOf(int8_t value, uint64_t clusterSize) {
    return value > 0 ? static_cast<uint64_t>(value) * clusterSize : uint64_t{1} << -value;
}

}  // namespace

NtfsImage::NtfsImage(const std::wstring& path) : bytes_(ReadFileBytes(path)) {
    if (bytes_.size() < 512 || bytes_.compare(3, 8, "NTFS    ") != 0) return;
    const uint64_t sectorSize = U16(bytes_, 0x0B);
    clusterSize_ = sectorSize * static_cast<uint8_t>(bytes_[0x0D]);
    recordSize_ = SizeOf(static_cast<int8_t>(bytes_[0x40]), clusterSize_);
    indexSize_ = SizeOf(static_cast<int8_t>(bytes_[0x44]), clusterSize_);
    ReadRecords();
}

// The update sequence: the last two bytes of every 512-byte sector of a record hold the sequence number,
// and the array after it holds what they stood for.
bool NtfsImage::ApplyFixups(uint64_t at, uint64_t size) {
    const uint16_t arrayAt = U16(bytes_, at + 4), count = U16(bytes_, at + 6);
    if (count < 2 || arrayAt + 2u * count > size || (count - 1) * 512u > size) return false;
    for (uint16_t sector = 1; sector < count; ++sector) {
        const uint64_t end = at + sector * 512u - 2;
        std::memcpy(&bytes_[end], &bytes_[at + arrayAt + 2u * sector], 2);
    }
    return true;
}

// Records are found by their signatures at the alignment of their size, wherever they lie: the MFT can
// be in pieces, and a freed index block keeps its signature.
void NtfsImage::ReadRecords() {
    const uint64_t step = std::min(recordSize_, indexSize_);
    for (uint64_t at = 0; at + step <= bytes_.size(); at += step) {
        if (bytes_.compare(at, 4, "FILE") == 0 && at + recordSize_ <= bytes_.size() && ApplyFixups(at, recordSize_)) {
            const bool inUse = U16(bytes_, at + 0x16) & 1;
            regions_.push_back({at, at + recordSize_, inUse ? Place::RecordInUse : Place::RecordFreed, U32(bytes_, at + 0x2C)});
        } else if (bytes_.compare(at, 4, "INDX") == 0 && at % indexSize_ == 0 && at + indexSize_ <= bytes_.size() &&
                   ApplyFixups(at, indexSize_)) {
            regions_.push_back({at, at + indexSize_, Place::IndexRecord, 0});
            at += indexSize_ - step;
        }
    }
}

std::vector<NtfsImage::Hit> NtfsImage::Find(const std::string& wanted) const {
    std::vector<Hit> hits;
    if (wanted.empty()) return hits;
    for (size_t at = bytes_.find(wanted); at != std::string::npos; at = bytes_.find(wanted, at + 1)) {
        auto region = std::upper_bound(regions_.begin(), regions_.end(), at,
                                       [](uint64_t offset, const Region& r) { return offset < r.begin; });
        if (region != regions_.begin() && at < std::prev(region)->end)
            hits.push_back({std::prev(region)->place, at, std::prev(region)->record});
        else
            hits.push_back({Place::Elsewhere, at, 0});
    }
    return hits;
}

std::vector<NtfsImage::Hit> NtfsImage::FindName(const std::wstring& name) const {
    std::string utf16;
    for (wchar_t c : name) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>((c >> 8) & 0xFF);
    }
    return Find(utf16);
}

std::vector<NtfsImage::Hit> NtfsImage::FindLeft(const std::string& bytes) const {
    std::vector<Hit> hits = Find(bytes);
    std::erase_if(hits, [](const Hit& hit) { return hit.place == Place::RecordInUse; });
    return hits;
}

std::vector<NtfsImage::Hit> NtfsImage::FindNameLeft(const std::wstring& name) const {
    std::vector<Hit> hits = FindName(name);
    std::erase_if(hits, [](const Hit& hit) { return hit.place == Place::RecordInUse; });
    return hits;
}

bool NtfsImage::ReadRecord(uint64_t number, RecordFacts& facts) const {
    auto region = std::find_if(regions_.begin(), regions_.end(), [number](const Region& r) {
        return (r.place == Place::RecordInUse || r.place == Place::RecordFreed) && r.record == number;
    });
    if (region == regions_.end()) return false;
    const uint64_t at = region->begin, end = region->end;
    facts = {};
    facts.inUse = region->place == Place::RecordInUse;
    // Attributes: type, length, then for one kept in the record its value's length and place.
    for (uint64_t attribute = at + U16(bytes_, at + 0x14); attribute + 0x18 <= end;) {
        const uint32_t type = U32(bytes_, attribute), length = U32(bytes_, attribute + 4);
        if (type == 0xFFFFFFFF || length < 0x18 || attribute + length > end) break;
        const bool resident = bytes_[attribute + 8] == 0;
        const uint64_t value = attribute + U16(bytes_, attribute + 0x14);
        const uint32_t valueLength = U32(bytes_, attribute + 0x10);
        if (type == 0x10 && resident && valueLength >= 32) {
            for (int t = 0; t < 4; ++t) facts.times[t] = U64(bytes_, value + 8 * t);
        } else if (type == 0x30 && resident && valueLength >= 66) {
            NameEntry entry;
            for (int t = 0; t < 4; ++t) entry.times[t] = U64(bytes_, value + 8 + 8 * t);
            entry.size = U64(bytes_, value + 48);
            const uint8_t characters = static_cast<uint8_t>(bytes_[value + 64]);
            for (uint8_t c = 0; c < characters && value + 66 + 2u * c + 1 < end; ++c)
                entry.name += static_cast<wchar_t>(U16(bytes_, value + 66 + 2u * c));
            facts.names.push_back(entry);
        } else if (type == 0x80 && bytes_[attribute + 9] == 0) {  // the unnamed data
            facts.dataSize = resident ? valueLength : U64(bytes_, attribute + 0x30);
        }
        attribute += length;
    }
    return true;
}

const char* PlaceName(NtfsImage::Place place) {
    switch (place) {
        case NtfsImage::Place::RecordInUse: return "file record in use";
        case NtfsImage::Place::RecordFreed: return "freed file record";
        case NtfsImage::Place::IndexRecord: return "index record";
        case NtfsImage::Place::Elsewhere: return "elsewhere on the volume";
    }
    return "";
}

}  // namespace sweepora::test
