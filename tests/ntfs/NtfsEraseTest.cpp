// The shredder and the engine's folder erase on a real NTFS volume, read afterwards as an examiner reads
// it: of an erased file nothing is outside the records in use, neither its content nor its name (in its
// freed record, in its folder's index, anywhere), and its freed record says size 0 and 1 January 2000.
// Files around it stay byte for byte.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "NtfsDisk.h"
#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "shred/WipeFile.h"
#include "support/Error.h"
#include "support/FastRandom.h"
#include "support/Handles.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// 1 January 2000, 00:00 UTC.
constexpr uint64_t kErasedTime = 125911584000000000ULL;

struct Victim {
    std::wstring name;
    std::string content;
    uint64_t record = 0;
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string RandomBytes(size_t size, uint64_t seed) {
    std::string bytes(size, '\0');
    FastRandom(seed).Fill(bytes.data(), size);
    return bytes;
}

// The file's number in the file table, which is its record's place.
uint64_t RecordOf(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return 0;
    return ((static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) & 0xFFFFFFFFFFFFULL;
}

// Small files (kept inside their records) and larger ones, with names that show where they are found.
std::vector<Victim> MakeVictims(const std::wstring& folder, const std::string& tag) {
    std::vector<Victim> victims;
    for (size_t size : {40u, 600u, 5000u, 300000u}) {
        Victim victim;
        victim.name = Wide("secret-" + tag + "-" + std::to_string(size) + "-name.docx");
        victim.content = "secret content " + tag + " " + std::to_string(size) + " ";
        victim.content += std::string(size - victim.content.size(), 'k');
        WriteFileThrough(folder + L"\\" + victim.name, victim.content);
        victim.record = RecordOf(folder + L"\\" + victim.name);
        victims.push_back(victim);
    }
    return victims;
}

// The name without its extension: what a rename that kept the stem would leave.
std::wstring Stem(const std::wstring& name) { return name.substr(0, name.find_last_of(L'.')); }

// The hits of a name that are not among those the file system left before anything was erased.
std::vector<NtfsImage::Hit> NewNameHits(const NtfsImage& image, const std::wstring& name,
                                        const std::set<uint64_t>& before) {
    std::vector<NtfsImage::Hit> hits = image.FindNameLeft(name);
    std::erase_if(hits, [&](const NtfsImage::Hit& hit) { return before.count(hit.offset) != 0; });
    return hits;
}

using NamesBefore = std::map<std::wstring, std::set<uint64_t>>;

// Where the names are found outside records in use while the files are all there: copies the file system
// left when a folder's index grew, which no file call reaches.
NamesBefore LeftByWriting(const NtfsImage& image, const std::vector<std::wstring>& names) {
    NamesBefore before;
    for (const auto& name : names)
        for (const auto& hit : image.FindNameLeft(name)) before[name].insert(hit.offset);
    return before;
}

// erasedFrom: when the erase began, where later files (the folder's index filled over) may take freed
// records again; a record that holds a name made after it is such a file's.
void ExpectNothingLeft(const NtfsImage& image, const std::vector<Victim>& victims, const NamesBefore& before = {},
                       uint64_t erasedFrom = 0) {
    for (const Victim& victim : victims) {
        SCOPED_TRACE(ToUtf8(victim.name));
        EXPECT_TRUE(image.FindLeft(victim.content.substr(0, 32)).empty()) << Described(image.FindLeft(victim.content.substr(0, 32)));
        auto known = before.find(Stem(victim.name));
        const auto hits = NewNameHits(image, Stem(victim.name), known == before.end() ? std::set<uint64_t>{} : known->second);
        EXPECT_TRUE(hits.empty()) << Described(hits);
        NtfsImage::RecordFacts facts;
        ASSERT_TRUE(image.ReadRecord(victim.record, facts));
        // Taken again by a later file: nothing of the victim is in it then.
        const bool takenAgain = erasedFrom != 0 && std::any_of(facts.names.begin(), facts.names.end(), [&](const auto& entry) {
            return entry.times[0] >= erasedFrom;
        });
        if (facts.inUse || takenAgain) continue;
        EXPECT_EQ(facts.dataSize, 0u);
        // Wine sets the last write and the last access time; the creation and change times are the file
        // system's own there.
        EXPECT_EQ(facts.times[1], kErasedTime);
        EXPECT_EQ(facts.times[3], kErasedTime);
        for (const auto& entry : facts.names) {
            // FUSE gives a file removed while open a hidden name of its own, which ntfs-3g writes.
            if (!entry.name.starts_with(L".fuse_hidden")) {
                EXPECT_EQ(entry.name.size(), victim.name.size());
                EXPECT_EQ(entry.name.find(L'.'), std::wstring::npos) << ToUtf8(entry.name);
            }
            EXPECT_EQ(entry.size, 0u);
            EXPECT_EQ(entry.times[1], kErasedTime);
            EXPECT_EQ(entry.times[3], kErasedTime);
        }
    }
}

}  // namespace

// The control: the same files deleted the plain way are found, content, name and size.
TEST_F(NtfsTest, PlainlyDeletedFilesOfTheSameKindAreFound) {
    for (int at = 0; at < 40; ++at)
        WriteThrough(folder + L"\\bystander-with-a-long-name-" + std::to_wstring(at) + L".txt", "bystander");
    const std::vector<Victim> victims = MakeVictims(folder, "plain");
    for (const Victim& victim : victims) ASSERT_TRUE(DeleteFileW((folder + L"\\" + victim.name).c_str()));

    std::unique_ptr<NtfsImage> image = Examine();
    for (const Victim& victim : victims) {
        SCOPED_TRACE(ToUtf8(victim.name));
        EXPECT_FALSE(image->FindLeft(victim.content.substr(0, 32)).empty());
        EXPECT_FALSE(image->FindNameLeft(Stem(victim.name)).empty());
        NtfsImage::RecordFacts facts;
        ASSERT_TRUE(image->ReadRecord(victim.record, facts));
        EXPECT_FALSE(facts.inUse);
        EXPECT_EQ(facts.dataSize, victim.content.size());
    }
}

TEST_F(NtfsTest, AShreddedFileLeavesNoContentNameSizeOrTime) {
    std::vector<std::pair<std::wstring, std::string>> bystanders;
    for (int at = 0; at < 40; ++at) {
        bystanders.emplace_back(folder + L"\\bystander-with-a-long-name-" + std::to_wstring(at) + L".txt",
                                RandomBytes(at % 2 ? 300 : 70000, at));
        WriteThrough(bystanders.back().first, bystanders.back().second);
    }
    const std::vector<Victim> victims = MakeVictims(folder, "shred");
    // A second name of a bystander, which goes alone.
    const std::wstring link = folder + L"\\secret-shred-second-name.lnkd";
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), bystanders[0].first.c_str(), nullptr));
    for (const Victim& victim : victims) ASSERT_TRUE(WipeFile(folder + L"\\" + victim.name)) << ToUtf8(victim.name);
    ASSERT_TRUE(WipeFile(link));

    std::unique_ptr<NtfsImage> image = Examine();
    ExpectNothingLeft(*image, victims);
    EXPECT_TRUE(image->FindNameLeft(L"secret-shred-second-name").empty())
        << Described(image->FindNameLeft(L"secret-shred-second-name"));
    for (const auto& [path, bytes] : bystanders) EXPECT_EQ(ReadFileBytes(path), bytes) << ToUtf8(path);
}

// A Temp folder that stays: its files and subfolders go, with their contents, sizes and times.
TEST_F(NtfsTest, AnErasedFolderTreeLeavesNoContentSizeOrTimeInTheFolderThatStays) {
    const std::wstring temp = folder + L"\\Temp", sub = temp + L"\\secret-subfolder-name-q7";
    MakeFolder(sub);
    const std::wstring kept = folder + L"\\kept.bin";
    const std::string keptBytes = RandomBytes(900, 7);
    WriteThrough(kept, keptBytes);
    std::vector<Victim> victims = MakeVictims(temp, "tree");
    for (Victim& victim : MakeVictims(sub, "deep")) victims.push_back(victim);
    // Enough of them that the folder's index leaves its own record for index blocks.
    for (int at = 0; at < 40; ++at) {
        Victim many;
        many.name = L"secret-many-" + std::to_wstring(at) + L"-of-the-temp-folder.tmp";
        many.content = "secret many content " + std::to_string(at);
        WriteThrough(temp + L"\\" + many.name, many.content);
        many.record = RecordOf(temp + L"\\" + many.name);
        victims.push_back(many);
    }
    const uint64_t subRecord = RecordOf(sub);
    std::vector<std::wstring> names{L"secret-subfolder-name-q7"};
    for (const Victim& victim : victims) names.push_back(Stem(victim.name));
    NamesBefore before;
    {
        std::unique_ptr<NtfsImage> written = Examine();
        before = LeftByWriting(*written, names);
        size_t copies = 0;
        for (const auto& [name, offsets] : before) copies += offsets.size();
        std::printf("left by writing alone: %zu copies of %zu of %zu names\n", copies, before.size(), names.size());
    }

    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t erasedFrom = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    TDustvane engine;
    EXPECT_TRUE(engine.EraseFolderTree(temp, false, L"[File] Can't delete: "));
    ASSERT_TRUE(FolderExists(temp));
    ASSERT_FALSE(FolderExists(sub));

    std::unique_ptr<NtfsImage> image = Examine();
    // The removed subfolder's freed record keeps copies of its own index entries: that record is free
    // space of the file table now, which the wipe of free space takes; it is not searched here.
    for (const auto& name : names)
        for (const auto& hit : image->FindNameLeft(name))
            if (hit.place == NtfsImage::Place::RecordFreed && hit.record == subRecord) before[name].insert(hit.offset);
    ExpectNothingLeft(*image, victims, before, erasedFrom);
    const auto subNames = NewNameHits(*image, L"secret-subfolder-name-q7", before[L"secret-subfolder-name-q7"]);
    EXPECT_TRUE(subNames.empty()) << Described(subNames);
    EXPECT_EQ(ReadFileBytes(kept), keptBytes);
}
