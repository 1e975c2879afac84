#pragma once
// Reads a raw NTFS image as an examiner would: every file record (FILE) and index record (INDX) with its
// update sequence fixups applied, so that a name across a sector's end is found, and where each byte found
// lies: a file record in use or freed, an index record, or anywhere else on the volume.
#include <cstdint>
#include <string>
#include <vector>

namespace sweepora::test {

class NtfsImage {
public:
    // Reads the whole image; Ok() is false when it is no NTFS volume.
    explicit NtfsImage(const std::wstring& path);
    bool Ok() const { return recordSize_ != 0; }

    enum class Place { RecordInUse, RecordFreed, IndexRecord, Elsewhere };
    struct Hit {
        Place place;
        uint64_t offset;  // in the image
        uint64_t record;  // the file record's number (its place in the MFT), for records
    };
    // Every place the bytes are found.
    std::vector<Hit> Find(const std::string& bytes) const;
    // The same for a name as NTFS keeps it (UTF-16 LE).
    std::vector<Hit> FindName(const std::wstring& name) const;
    // Only the hits outside records in use: what a deleted file left.
    std::vector<Hit> FindLeft(const std::string& bytes) const;
    std::vector<Hit> FindNameLeft(const std::wstring& name) const;

    // What a file record (in use or freed) still says of its file: the four times of its standard
    // information (creation, last write, record change, last access, as FILETIME values), every file name
    // entry with the size and times it holds, and the size of its data.
    struct NameEntry {
        std::wstring name;
        uint64_t times[4] = {};
        uint64_t size = 0;
    };
    struct RecordFacts {
        bool inUse = false;
        uint64_t times[4] = {};
        std::vector<NameEntry> names;
        uint64_t dataSize = 0;
    };
    // The record of that number, when there is one.
    bool ReadRecord(uint64_t number, RecordFacts& facts) const;

private:
    struct Region {
        uint64_t begin, end;
        Place place;
        uint64_t record;
    };
    void ReadRecords();
    bool ApplyFixups(uint64_t at, uint64_t size);

    std::string bytes_;
    uint64_t recordSize_ = 0, indexSize_ = 0, clusterSize_ = 0;
    std::vector<Region> regions_;  // in offset order
};

const char* PlaceName(NtfsImage::Place place);

}  // namespace sweepora::test
