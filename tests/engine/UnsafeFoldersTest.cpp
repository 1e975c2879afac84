// Cleaners handed folders they must never act on: a special folder the shell reports empty, a relative
// path, the root of a drive, a system folder. Each such place is made to hold what a cleaner acting on it
// would erase, and must be left exactly as it was. A scratch drive stands in for the current drive, so
// that paths read against its root lead into scratch.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "support/Error.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Gives each test a sandboxed profile and a scratch drive with bait already on it. A test points a
// special folder at a bad place, takes Places() before and after a cleaner runs, and expects the
// two to be equal. The bait is what gives that comparison its force: an empty place would look
// untouched even if a cleaner had swept it.
class UnsafeFoldersTest : public ::testing::Test {
protected:
    // The same names lie at the root and one level down, so a cleaner that takes the root itself
    // loses bait.tmp or a.lnk, and one that reads "Temp" or "Recent" against the root loses the
    // copy in there. The drive is checked with EXPECT because a constructor cannot use the ASSERT
    // macros.
    UnsafeFoldersTest() {
        EXPECT_TRUE(drive.Ready()) << "no scratch drive";
        for (const wchar_t* name : {L"bait.tmp", L"a.lnk", L"Temp\\bait.tmp", L"Recent\\b.lnk"})
            Bait(name, "keep me");
    }
    // The parent folder is the path up to its last backslash, so "Temp\bait.tmp" has Temp made
    // first and "bait.tmp" only needs the scratch folder itself.
    void Bait(const std::wstring& relative, const std::string& bytes) {
        std::wstring path = drive.Folder() / relative;
        MakeFolder(path.substr(0, path.find_last_of(L'\\')));
        WriteFileBytes(path, bytes);
    }
    // A failed copy ends this helper only, not the test that called it; the failure is still
    // recorded.
    void BaitFixture(const std::wstring& relative, const std::wstring& set, const std::wstring& fixture) {
        std::wstring path = drive.Folder() / relative;
        MakeFolder(path.substr(0, path.find_last_of(L'\\')));
        ASSERT_TRUE(CopyFileW(FixturePath(set, fixture).c_str(), path.c_str(), FALSE));
        // CopyFileW carries the attributes over, so a read-only fixture would give bait that
        // resists a plain write or delete.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    Snapshot Places() const {
        Snapshot snapshot = SnapshotFolder(drive.Folder().Path());
        // The prefix keeps the two listings apart in one map; without it a system file would
        // replace an entry of the same name from the drive.
        for (const auto& [name, content] : SnapshotFolder(profile.Folder(CSIDL_SYSTEM)))
            snapshot[L"system " + name] = content;
        return snapshot;
    }

    ProfileSandbox profile;
    ScratchDrive drive;
};

TEST_F(UnsafeFoldersTest, ATempFolderThatIsRelativeADriveRootOrTheSystemFolderIsNotEmptied) {
    // Gives the sandbox's system folder a file to lose, for the round that reports it as the
    // temporary folder.
    WriteFileBytes(profile.Folder(CSIDL_SYSTEM) + L"\\kernel.dll", "system");
    // "Temp" is read against the current folder, "\Temp" against the root of the current drive,
    // and a letter with a colon against that drive's current folder. With the root as current
    // folder they lead to the bait; from elsewhere the test could pass without proving anything.
    CurrentFolderScope current(drive.Root());
    // The letter and its colon without the backslash: "X:\" gives "X:", and so "X:Temp", which
    // looks absolute but is not.
    const std::wstring letter = drive.Root().substr(0, 2);
    for (const std::wstring& temp : {std::wstring(L"Temp"), std::wstring(L"\\Temp"), letter + L"Temp", drive.Root(),
                                     letter, profile.Folder(CSIDL_SYSTEM), std::wstring()}) {
        SCOPED_TRACE(ToUtf8(temp));
        OverrideSpecialFolder(kTempFolder, temp);
        Snapshot before = Places();
        // A new engine for each path, made once the override stands, so that no round works with
        // what an earlier one found.
        TDustvane engine;
        engine.EraseTempFiles();
        EXPECT_EQ(Places(), before);
    }
}

// The bait here is a.lnk at the root and Recent\b.lnk below it. An empty path counts as well,
// since a backslash and a file name put after it would read from the root.
TEST_F(UnsafeFoldersTest, ARecentFolderWithoutAFullPathIsNotWalked) {
    CurrentFolderScope current(drive.Root());
    const std::wstring letter = drive.Root().substr(0, 2);
    for (const std::wstring& recent : {std::wstring(L"Recent"), std::wstring(L"\\Recent"), letter + L"Recent",
                                       letter, std::wstring()}) {
        SCOPED_TRACE(ToUtf8(recent));
        OverrideSpecialFolder(CSIDL_RECENT, recent);
        Snapshot before = Places();
        TDustvane engine;
        engine.EraseRecentDocuments();
        EXPECT_EQ(Places(), before);
    }
}

// With no folder from the shell, a cleaner has no place to work in; it never takes the current folder or
// the current drive's root for it.
TEST_F(UnsafeFoldersTest, SpecialFoldersReportedEmptyLeaveTheCurrentDriveAlone) {
    // Each bait lies where its usual path ends up once the special folder in front of it is empty:
    // "" followed by "\Content.IE5\index.dat" is a path from the drive's root.
    BaitFixture(L"index.dat", L"project", L"Cookies\\index.dat");
    Bait(L"alice@site[1].txt", "id\n1\nsite.example/\n*\n");
    BaitFixture(L"Content.IE5\\index.dat", L"shared", L"indexdat\\Content.IE5_index.dat");
    Bait(L"Content.IE5\\X1Y2Z3\\page[1].htm", "page");
    BaitFixture(L"History.IE5\\index.dat", L"shared", L"indexdat\\History.IE5_index.dat");
    Bait(L"History.IE5\\MSHist01\\index.dat", "history");
    const std::wstring firefoxProfile = L"Mozilla\\Firefox\\Profiles\\p.default\\";
    for (const wchar_t* name : {L"prefs.js", L"user.js", L"history.dat", L"formhistory.dat", L"signons.txt",
                                L"downloads.rdf", L"Cache\\c1"})
        Bait(firefoxProfile + name, "profile");
    Bait(firefoxProfile + L"cookies.txt", ".site.example\tTRUE\t/\tFALSE\t0\tn\tv\n");
    for (const wchar_t* name : {L"logins.json", L"key4.db", L"cache2\\entries\\E1", L"sessionstore.jsonlz4",
                                L"sessionstore-backups\\recovery.jsonlz4"})
        Bait(firefoxProfile + name, "profile");
    for (const wchar_t* name : {L"Visited Links", L"Top Sites", L"Cache\\Cache_Data\\data_0", L"GPUCache\\data_1",
                                L"Sessions\\Session_1", L"Current Session"})
        Bait(L"Google\\Chrome\\User Data\\Default\\" + std::wstring(name), "profile");
    for (int folder : {CSIDL_COOKIES, CSIDL_INTERNET_CACHE, CSIDL_HISTORY, CSIDL_RECENT, CSIDL_APPDATA,
                       CSIDL_LOCAL_APPDATA, kTempFolder})
        OverrideSpecialFolder(folder, L"");
    CurrentFolderScope current(drive.Root());
    Snapshot before = Places();

    // Made after the overrides and the change of current folder, so that the search for profiles
    // also runs under the empty paths.
    auto engine = std::make_unique<TDustvane>();  // takes the Firefox profiles now
    // These two wrap operations that need a browser, so that they fit the table's one signature.
    // The member pointer is captured by value because the wrapper outlives the call that makes it.
    auto chrome = [](void (TDustvane::*operation)(const TChromiumBrowser&)) {
        return [operation](TDustvane& engine) { (engine.*operation)(ChromiumBrowsers()[0]); };
    };
    auto firefox = [](void (TDustvane::*operation)(const TFirefoxBrowser&)) {
        return [operation](TDustvane& engine) { (engine.*operation)(Firefox()); };
    };
    // A std::function calls a plain member pointer on its first argument, so operations without a
    // browser need no wrapper.
    const std::pair<const char*, std::function<void(TDustvane&)>> operations[] = {
        {"EraseIECookies", &TDustvane::EraseIECookies},
        {"EraseIECache", &TDustvane::EraseIECache},
        {"EraseIEHistory", &TDustvane::EraseIEHistory},
        {"ScrubCookieIndex", &TDustvane::ScrubCookieIndex},
        {"ScrubCacheIndex", &TDustvane::ScrubCacheIndex},
        {"ScrubHistoryIndex", &TDustvane::ScrubHistoryIndex},
        {"EraseFirefoxCookies", firefox(&TDustvane::EraseFirefoxCookies)},
        {"EraseFirefoxCache", firefox(&TDustvane::EraseFirefoxCache)},
        {"EraseFirefoxHistory", firefox(&TDustvane::EraseFirefoxHistory)},
        {"EraseFirefoxFormHistory", firefox(&TDustvane::EraseFirefoxFormHistory)},
        {"EraseFirefoxPasswords", firefox(&TDustvane::EraseFirefoxPasswords)},
        {"EraseFirefoxDownloads", firefox(&TDustvane::EraseFirefoxDownloads)},
        {"EraseRecentDocuments", &TDustvane::EraseRecentDocuments},
        {"EraseTempFiles", &TDustvane::EraseTempFiles},
        {"EraseChromiumCache", chrome(&TDustvane::EraseChromiumCache)},
        {"EraseChromiumHistory", chrome(&TDustvane::EraseChromiumHistory)},
        {"EraseChromiumSessions", chrome(&TDustvane::EraseChromiumSessions)},
        {"EraseFirefoxSessions", firefox(&TDustvane::EraseFirefoxSessions)},
    };
    // The snapshot from before the first operation serves them all, so damage by one shows in the
    // rounds after it too; the first name reported is the one to look at. A throw counts as a
    // failure but does not stop the loop.
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(operation(*engine));
        EXPECT_EQ(Places(), before);
    }
}

}  // namespace
