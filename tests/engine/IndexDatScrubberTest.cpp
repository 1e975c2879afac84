// The index.dat scrubbers on real index files and on small hand-made ones.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "engine/IndexDelete.h"
#include "engine/IndexFile.h"
#include "EngineTestSupport.h"
#include "IndexDatTestSupport.h"
#include "support/Error.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "ui/SpecialFolders.h"

namespace sweepora {
namespace {

using test::FileExists;
using test::IndexBytes;
using test::ReadFileBytes;
using test::WriteFileBytes;
using Ranges = std::vector<std::pair<size_t, size_t>>;

// Runs the scrubbers in two ways: through the engine, which finds the index in an overridden
// special folder and takes the keep list from the registry, or through a TIndexDelete that is
// given its file and list directly.
class IndexDatScrubberTest : public test::SandboxTest {
protected:
    // The overrides are not held by the fixture, so they are taken back here before the next test
    // asks for a special folder.
    ~IndexDatScrubberTest() override { ui::ClearSpecialFolderOverrides(); }

    void Keep(const std::wstring& list, const std::wstring& item) {
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\" + list, item, L"");
    }
    // Makes the target's folder, copies over whatever is there and returns the target, so a call
    // can stand inside another expression. Setting normal attributes lets the scrubber write to
    // the file and a later copy replace it, which CopyFileW refuses for a read-only or hidden
    // target. EXPECT is used since ASSERT cannot return from a function with a result.
    std::wstring Copy(const std::wstring& set, const std::wstring& fixture, const std::wstring& to) {
        test::MakeFolder(to.substr(0, to.find_last_of(L'\\')));
        EXPECT_TRUE(CopyFileW(test::FixturePath(set, fixture).c_str(), to.c_str(), FALSE)) << ToUtf8(fixture);
        SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
        return to;
    }
    // A cookie index scrub of bytes written to a scratch file, keeping "kept.example".
    std::string ScrubCookieBytes(const std::string& bytes) {
        std::wstring path = scratch / L"index.dat";
        WriteFileBytes(path, bytes);
        TIndexDelete scrub;
        scrub.FileName = path;
        scrub.KeepList = {L"kept.example"};
        // An AppError passes straight through to the test. The index then remains in the scratch
        // folder, where the test can still compare it.
        scrub.Scrub();
        return ReadFileBytes(path);
    }

    TDustvane engine;
};

TEST_F(IndexDatScrubberTest, CookieIndexKeepsAKeptDomainWithItsFileAndBlanksTheRest) {
    std::wstring cookies = scratch / L"Cookies";
    for (const wchar_t* name :
         {L"index.dat", L"alice@kept[1].txt", L"alice@kept[2].txt", L"alice@gone[1].txt", L"alice@leak[1].txt"})
        Copy(L"project", std::wstring(L"Cookies\\") + name, cookies + L"\\" + name);
    ui::OverrideSpecialFolder(CSIDL_COOKIES, cookies);
    // Differs in case from the domain in the index, which must match regardless.
    Keep(L"cookies_ie", L"Kept.Example");
    // The holder starts empty and takes over the real file's bytes, so that Blanked can build the
    // expected result from them. The blanked range of 768 bytes from 20736 is three records of 256
    // and ends at 21504, where the redirect begins.
    IndexBytes before(0);
    before.bytes = ReadFileBytes(cookies + L"\\index.dat");

    engine.ScrubCookieIndex();

    // Records: kept.example/ at 20480, kept.example/shop/ at 20736, www.gone.example/ at 20992, the LEAK of
    // leak.example/ at 21248 (256 bytes each) and a redirect to kept.example at 21504 (128 bytes).
    EXPECT_EQ(ReadFileBytes(cookies + L"\\index.dat"), before.Blanked({{20736, 768}, {21504, 128}}));
    EXPECT_TRUE(FileExists(cookies + L"\\alice@kept[1].txt"));
    EXPECT_FALSE(FileExists(cookies + L"\\alice@kept[2].txt"));  // a deeper path of a kept domain
    EXPECT_FALSE(FileExists(cookies + L"\\alice@gone[1].txt"));
    EXPECT_FALSE(FileExists(cookies + L"\\alice@leak[1].txt"));
}

// Each case is one small file and the ranges that must turn to zeros. A record's count is in
// blocks of 128 bytes, so 2 covers 256 bytes. Only its low byte is used: 257 acts as 1 and 256 as
// 0.
TEST_F(IndexDatScrubberTest, CookieRecordCasesOfHandMadeFiles) {
    const std::string gone = "Cookie:alice@gone.example/";
    const struct {
        const char* what;
        IndexBytes file;
        // Pairs of offset and length. An over-long count is cut at the end of the file: 200 blocks
        // from 768 would be 25600 bytes, but only 256 are left of the 1024.
        Ranges blanked;
    } cases[] = {
        {"kept domain with trailing slash", IndexBytes(1024).Record(256, "URL ", 2, "Cookie:a@KEPT.example/"), {}},
        {"kept domain, deeper path", IndexBytes(1024).Record(256, "URL ", 2, "Cookie:a@kept.example/x/"), {{256, 256}}},
        {"URL without @", IndexBytes(1024).Record(256, "URL ", 2, "Cookie:nobody"), {{256, 256}}},
        {"URL offset other than 104", IndexBytes(1024).Record(256, "URL ", 2, gone, "", 112), {}},
        {"LEAK record", IndexBytes(1024).Record(256, "LEAK", 1, gone), {{256, 128}}},
        {"REDR always", IndexBytes(1024).Record(256, "REDR", 1, "http://kept.example/"), {{256, 128}}},
        {"count 0 stepped over by 16 bytes",
         IndexBytes(1024).Record(256, "REDR", 0).Record(272, "REDR", 1), {{272, 128}}},
        {"URL record with count 0 stays", IndexBytes(1024).Record(256, "URL ", 0, gone).Record(512, "REDR", 1),
         {{512, 128}}},
        {"count 257 read as 1", IndexBytes(1024).Record(256, "URL ", 257, gone), {{256, 128}}},
        {"count 256 read as 0", IndexBytes(1024).Record(256, "URL ", 256, gone), {}},
        {"over-long count at the end", IndexBytes(1024).Record(768, "URL ", 200, gone), {{768, 256}}},
        {"record in the last 32 bytes not read", IndexBytes(1024).Record(1008, "REDR", 1), {}},
        {"no records", IndexBytes(1024), {}},
    };
    // With a count of 0 the scan moves on by 16 bytes, which is how it reaches the redirect at 272
    // after the one at 256. A redirect at 1008 lies in the last 32 bytes and is left alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the complete file, so a change of length or a stray byte outside the ranges
        // fails as well.
        EXPECT_EQ(ScrubCookieBytes(c.file.bytes), c.file.Blanked(c.blanked));
    }
}

// File names come from inside the index and must not lead out of its folder. Names with a path, a
// drive or dots, and the name of a folder, delete nothing, yet their records are blanked like the
// rest.
TEST_F(IndexDatScrubberTest, FileNamesThatAreNotPlainNamesDeleteNothing) {
    std::wstring cookies = scratch / L"Cookies";
    test::MakeFolder(cookies + L"\\sub");
    WriteFileBytes(scratch / L"victim.txt", "keep me");
    WriteFileBytes(cookies + L"\\sub\\inner.txt", "keep me");
    WriteFileBytes(cookies + L"\\plain[1].txt", "cookie");
    const std::string names[] = {"..\\victim.txt", "../victim.txt", "sub\\inner.txt", ToUtf8(scratch / L"victim.txt"),
                                 "C:victim.txt", "..", "sub", "PLAIN[1].TXT"};
    // Room for eight records of 256 bytes and one empty block behind them, 2304 bytes in all. The
    // records fill the first 2048, which is the range expected to be blanked.
    IndexBytes index(256 * (std::size(names) + 1));
    for (size_t i = 0; i < std::size(names); ++i)
        index.Record(256 * i, "URL ", 2, "Cookie:alice@gone.example/", names[i]);
    WriteFileBytes(cookies + L"\\index.dat", index.bytes);
    TIndexDelete scrub;
    scrub.FileName = cookies + L"\\index.dat";
    scrub.Scrub();
    EXPECT_EQ(ReadFileBytes(cookies + L"\\index.dat"), index.Blanked({{0, 256 * std::size(names)}}));
    EXPECT_TRUE(FileExists(scratch / L"victim.txt"));
    EXPECT_TRUE(FileExists(cookies + L"\\sub\\inner.txt"));
    EXPECT_TRUE(test::FolderExists(cookies + L"\\sub"));
    EXPECT_FALSE(FileExists(cookies + L"\\plain[1].txt"));  // a plain name, taken in lower case
}

// In both files the first record is sound and the second is broken. The cookie file of the first
// must survive, so the scrub may not delete anything before it has read the index to its end.
TEST_F(IndexDatScrubberTest, TextWithoutClosingZeroEndsTheScrubWithTheFileUnchanged) {
    IndexBytes urlToTheEnd(512);
    urlToTheEnd.Record(0, "URL ", 2, "Cookie:a@gone.example/", "first[1].txt").Record(256, "URL ", 1, "Cookie:a@x/");
    // Fills everything from the URL of the second record to the end of the file, so that no
    // closing zero is left for it.
    std::fill(urlToTheEnd.bytes.begin() + 256 + 104, urlToTheEnd.bytes.end(), 'x');
    IndexBytes namePastTheEnd(512);
    namePastTheEnd.Record(0, "URL ", 2, "Cookie:a@gone.example/", "first[1].txt")
        .Record(256, "URL ", 1, "Cookie:a@x/")
        .Put32(256 + 60, 0x7FFFFFF0);
    for (const auto* file : {&urlToTheEnd, &namePastTheEnd}) {
        // Written anew for each file, so that the second round does not depend on what the first
        // one did.
        WriteFileBytes(scratch / L"first[1].txt", "cookie");
        EXPECT_THROW(ScrubCookieBytes(file->bytes), AppError);
        EXPECT_EQ(ReadFileBytes(scratch / L"index.dat"), file->bytes);
        EXPECT_TRUE(FileExists(scratch / L"first[1].txt"));
    }
}

// Ties down the order of the steps: the index is written back first and cookie files are deleted
// only when that has worked. Otherwise a cookie file could be gone while its record is still in
// the index.
TEST_F(IndexDatScrubberTest, AFailedWriteBackLeavesTheFileAsItWasAndIsReported) {
    IndexBytes index(1024);
    index.Record(0, "URL ", 2, "Cookie:a@gone.example/", "first[1].txt");
    std::wstring path = scratch / L"index.dat";
    WriteFileBytes(path, index.bytes);
    WriteFileBytes(scratch / L"first[1].txt", "cookie");
    // The write stops after the first 100 bytes, the first 100 of the record's blanked bytes among them.
    FailNextIndexWriteAfter(100);
    TIndexDelete scrub;
    scrub.FileName = path;
    EXPECT_THROW(scrub.Scrub(), AppError);
    // The bytes that had already reached the file have to be put back as well, or the first 100
    // would now be zeros.
    EXPECT_EQ(ReadFileBytes(path), index.bytes);
    EXPECT_TRUE(FileExists(scratch / L"first[1].txt"));
}

TEST_F(IndexDatScrubberTest, CacheIndexOfRealFilesLosesEveryRecordAndNothingElse) {
    ui::OverrideSpecialFolder(CSIDL_INTERNET_CACHE, scratch / L"Cache");
    const struct {
        const wchar_t* fixture;
        size_t records;  // URL, LEAK and REDR records listed with the fixture
        size_t hashTable;
    } cases[] = {{L"indexdat\\Content.IE5_index.dat", 35, 0x5000},
                 {L"indexdat\\nfury_Content.IE5_index.dat", 1035, 0x5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.fixture));
        std::wstring path = Copy(L"shared", c.fixture, scratch / L"Cache\\Content.IE5\\index.dat");
        std::string before = ReadFileBytes(path);
        // Counts the records beforehand, so that finding none afterwards shows they were removed
        // and not that the fixture lacked them.
        ASSERT_EQ(test::SignatureOffsets(before, {"URL ", "LEAK", "REDR"}).size(), c.records);
        engine.ScrubCacheIndex();
        std::string after = ReadFileBytes(path);
        EXPECT_TRUE(test::OnlyZerosWritten(before, after));
        EXPECT_TRUE(test::SignatureOffsets(after, {"URL ", "LEAK", "REDR"}).empty());
        EXPECT_EQ(after.substr(0, c.hashTable + 16), before.substr(0, c.hashTable + 16));  // header, HASH
    }
}

TEST_F(IndexDatScrubberTest, CacheIndexWithoutRecordsIsRewrittenUnchanged) {
    ui::OverrideSpecialFolder(CSIDL_INTERNET_CACHE, scratch / L"Cache");
    std::wstring path = scratch / L"Cache\\Content.IE5\\index.dat";
    engine.ScrubCacheIndex();  // no file yet: nothing to do, no error
    // The complete fixture is copied to the path first, then replaced by its own first 20480
    // bytes.
    std::string header = ReadFileBytes(Copy(L"shared", L"indexdat\\History.IE5_index.dat", path)).substr(0, 0x5000);
    WriteFileBytes(path, header);  // header and hash table, no records
    engine.ScrubCacheIndex();
    EXPECT_EQ(ReadFileBytes(path), header);
}

// A missing index is passed over without an error, but one that exists and cannot be opened must
// not be taken for missing. Share mode 0 brings that about for as long as the handle lives, here
// to the end of the test.
TEST_F(IndexDatScrubberTest, CacheIndexThatCannotBeOpenedReachesTheCaller) {
    ui::OverrideSpecialFolder(CSIDL_INTERNET_CACHE, scratch / L"Cache");
    std::wstring path = Copy(L"shared", L"indexdat\\Content.IE5_index.dat", scratch / L"Cache\\Content.IE5\\index.dat");
    UniqueFile exclusive(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(exclusive);
    EXPECT_THROW(engine.ScrubCacheIndex(), AppError);
}

TEST_F(IndexDatScrubberTest, HistoryIndexFilesAtEveryDepthLoseTheirUrlRecords) {
    std::wstring history = scratch / L"History";
    ui::OverrideSpecialFolder(CSIDL_HISTORY, history);
    std::wstring top = Copy(L"shared", L"indexdat\\History.IE5_index.dat", history + L"\\History.IE5\\index.dat");
    std::wstring daily = Copy(L"shared", L"indexdat\\MSHist012013031020130311_index.dat",
                              history + L"\\History.IE5\\MSHist012013031020130311\\index.dat");
    IndexBytes deep(1024);
    // A URL record of 256 bytes and a redirect of 128. The history scrub blanks the first and
    // leaves the second, unlike the cookie and cache scrubs, which blank redirects too.
    deep.Record(256, "URL ", 2, "Visited: alice@http://example.com/").Record(768, "REDR", 1);
    std::wstring deepPath = history + L"\\History.IE5\\a\\b\\c\\index.dat";
    test::MakeFolder(history + L"\\History.IE5\\a\\b\\c");
    WriteFileBytes(deepPath, deep.bytes);
    // The same bytes under another name: files are chosen by the name index.dat, not by what they
    // contain.
    std::wstring other = history + L"\\History.IE5\\a\\other.dat";
    WriteFileBytes(other, deep.bytes);
    std::string topBefore = ReadFileBytes(top), dailyBefore = ReadFileBytes(daily);

    engine.ScrubHistoryIndex();

    for (const auto& [path, before] : {std::pair{top, topBefore}, std::pair{daily, dailyBefore}}) {
        std::string after = ReadFileBytes(path);
        EXPECT_TRUE(test::OnlyZerosWritten(before, after));
        EXPECT_TRUE(test::SignatureOffsets(after, {"URL "}).empty());
        // The first 0x4010 bytes reach 16 bytes past 0x4000 and must be the same as before.
        EXPECT_EQ(after.substr(0, 0x4010), before.substr(0, 0x4010));
    }
    EXPECT_EQ(ReadFileBytes(deepPath), deep.Blanked({{256, 256}}));  // the redirect record stays
    EXPECT_EQ(ReadFileBytes(other), deep.bytes);
}

// The scrubber has no wipe mode of its own and overwrites by way of the engine it is given, so
// both the mode and the Engine pointer have to be set before Scrub.
TEST_F(IndexDatScrubberTest, ACookieFileOfABlankedRecordIsOverwrittenBeforeItGoes) {
    IndexBytes index(512);
    index.Record(0, "URL ", 2, "Cookie:alice@gone.example/", "gone[1].txt");
    std::wstring path = scratch / L"index.dat";
    WriteFileBytes(path, index.bytes);
    WriteFileBytes(scratch / L"gone[1].txt", "session=secret");
    engine.WipeMode = 1;
    std::string left;
    {
        // Another program's view keeps the file from going and shows what was written into it.
        test::MappedView witness(scratch / L"gone[1].txt");
        TIndexDelete scrub;
        scrub.FileName = path;
        scrub.Engine = &engine;
        scrub.Scrub();
        // Taken before the view closes, because the file disappears with it.
        left = witness.Bytes();
    }
    // "session=secret" is 14 bytes long, so every byte of it has been replaced by a zero and the
    // length has not changed.
    EXPECT_EQ(left, std::string(14, '\0'));
    EXPECT_FALSE(FileExists(scratch / L"gone[1].txt"));
}

}  // namespace
}  // namespace sweepora
