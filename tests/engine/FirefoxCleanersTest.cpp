#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <memory>

#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;

namespace {

const std::string kCookies =
    "# HTTP Cookie File\n"
    "\n"
    ".kept.com\tTRUE\t/\tFALSE\t2147483647\tid\tv1\n"
    "kept.com\tFALSE\t/\tFALSE\t2147483647\tid\tv2\n"
    "ads.net\tFALSE\t/\tFALSE\t0\ta\tb\n"
    "ads.net\tFALSE\t/x\tFALSE\t0\tc\td\n";

class FirefoxCleanersTest : public SandboxTest, public EngineOnDemand {
protected:
    void SetUp() override { OverrideSpecialFolder(CSIDL_APPDATA, scratch / L"AppData"); }
    void TearDown() override { ClearSpecialFolderOverrides(); }

    std::wstring Profile(const std::wstring& name) const { return scratch / (L"AppData\\Mozilla\\Firefox\\Profiles\\" + name); }

    // A profile the folder scan finds, with the files every cleaner works on.
    std::wstring MakeProfile(const std::wstring& name, const std::string& cookies = kCookies) const {
        const std::wstring folder = Profile(name);
        MakeFolder(folder + L"\\Cache\\0A");
        for (const wchar_t* file : {L"history.dat", L"prefs.js", L"user.js", L"formhistory.dat", L"signons.txt",
                                    L"downloads.rdf", L"Cache\\_CACHE_MAP_", L"Cache\\0A\\1F2E3D4Cd01"})
            WriteFileBytes(folder + L"\\" + file, "data");
        SetFileAttributesW((folder + L"\\Cache\\_CACHE_MAP_").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        WriteFileBytes(folder + L"\\cookies.txt", cookies);
        return folder;
    }

    static void Keep(const std::wstring& domain) {
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\cookies_firefox", domain, L"");
    }
};

TEST_F(FirefoxCleanersTest, CookiesOfKeptDomainsAndCommentsStayEveryOtherCookieGoesWithALine) {
    const std::wstring a = MakeProfile(L"a.default");
    const std::wstring b = MakeProfile(L"b.work", "# only comments\r\n");
    Keep(L".KEPT.com");  // letter case ignored, the leading dot not
    Engine().EraseFirefoxCookies(Firefox());

    EXPECT_EQ(ReadFileBytes(a + L"\\cookies.txt"),
              "# HTTP Cookie File\r\n\r\n.kept.com\tTRUE\t/\tFALSE\t2147483647\tid\tv1\r\n");
    EXPECT_EQ(ReadFileBytes(b + L"\\cookies.txt"), "# only comments\r\n");
    EXPECT_THAT(Lines(), ElementsAre(L"[File] Start Deleting Firefox Cookies...", L"Deleted: kept.com",
                                     L"Deleted: ads.net", L"Deleted: ads.net", L"Completed."));
}

TEST_F(FirefoxCleanersTest, ARealCookieFileKeepsItsCommentLines) {
    const std::string real = ReadWholeFile(FixturePath(L"shared", L"firefox\\cookies_httponly.txt"));
    const std::wstring a = MakeProfile(L"a.default", real);
    Engine().EraseFirefoxCookies(Firefox());
    EXPECT_EQ(ReadFileBytes(a + L"\\cookies.txt"),
              "# Netscape HTTP Cookie File\r\n# http://curl.haxx.se/rfc/cookie_spec.html\r\n"
              "# This is a generated file!  Do not edit.\r\n\r\n");
}

// The first profile is rewritten; the second cannot be read: the operation ends with the error, without
// "Completed.", and the second file is as it was.
TEST_F(FirefoxCleanersTest, AnUnreadableOrUnwritableCookieFileEndsTheOperationAndStaysAsItWas) {
    const std::wstring a = MakeProfile(L"a.default");
    const std::wstring b = MakeProfile(L"b.work");
    TDustvane& engine = Engine();
    {
        UniqueFile holder(CreateFileW((b + L"\\cookies.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_THROW(engine.EraseFirefoxCookies(Firefox()), AppError);
    }
    EXPECT_EQ(ReadFileBytes(a + L"\\cookies.txt"), "# HTTP Cookie File\r\n\r\n");
    EXPECT_EQ(ReadFileBytes(b + L"\\cookies.txt"), kCookies);
    EXPECT_NE(Lines().back(), L"Completed.");

    // The new file cannot be put in place (another program holds it): the old one stays whole.
    UniqueFile holder;
    auto previous = SetBeforeReplaceHook([&](const std::wstring& ready) {
        holder.reset(CreateFileW(ready.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    });
    EXPECT_THROW(engine.EraseFirefoxCookies(Firefox()), AppError);
    SetBeforeReplaceHook(previous);
    EXPECT_EQ(ReadFileBytes(b + L"\\cookies.txt"), kCookies);
    EXPECT_THAT(Lines(), ::testing::Contains(L"[File] Start Deleting Firefox Cookies...").Times(2));
    EXPECT_NE(Lines().back(), L"Completed.");
}

TEST_F(FirefoxCleanersTest, EachFileCleanerErasesItsFileInEveryProfileBetweenItsTwoLines) {
    struct Case {
        void (TDustvane::*operation)(const TFirefoxBrowser&);
        const wchar_t* firstLine;
        const wchar_t* file;
    };
    const Case cases[] = {
        {&TDustvane::EraseFirefoxHistory, L"[File] Start Deleting Firefox History...", L"history.dat"},
        {&TDustvane::EraseFirefoxFormHistory, L"[File] Start Deleting Firefox Forms ...", L"formhistory.dat"},
        {&TDustvane::EraseFirefoxPasswords, L"[File] Start Deleting Firefox Passwords...", L"signons.txt"},
        {&TDustvane::EraseFirefoxDownloads, L"[File] Start Deleting Firefox Download History...", L"downloads.rdf"},
    };
    const std::wstring a = MakeProfile(L"a.default");
    const std::wstring b = MakeProfile(L"b.work");
    DeleteFileW((b + L"\\formhistory.dat").c_str());
    DeleteFileW((b + L"\\downloads.rdf").c_str());
    TDustvane& engine = Engine();
    for (const Case& c : cases) {
        std::vector<std::wstring> expected = {c.firstLine};
        for (const std::wstring& folder : {a, b})
            if (FileExists(folder + L"\\" + c.file)) expected.push_back(L"[File] Deleted: " + folder + L"\\" + c.file);
        expected.push_back(L"Completed.");
        const size_t before = Lines().size();
        (engine.*c.operation)(Firefox());
        const std::vector<std::wstring> lines = Lines();
        EXPECT_EQ(std::vector<std::wstring>(lines.begin() + before, lines.end()), expected);
        EXPECT_FALSE(FileExists(a + L"\\" + c.file));
        EXPECT_FALSE(FileExists(b + L"\\" + c.file));
    }
    EXPECT_TRUE(FileExists(a + L"\\prefs.js"));
    EXPECT_TRUE(FileExists(a + L"\\cookies.txt"));
}

TEST_F(FirefoxCleanersTest, CacheFilesGoHiddenOnesTooAndTheFoldersStay) {
    const std::wstring a = MakeProfile(L"a.default");
    WriteFileBytes(scratch / L"AppData\\Mozilla\\Firefox\\Profiles\\a.default\\bookmarks.html", "keep");
    Engine().EraseFirefoxCache(Firefox());
    EXPECT_FALSE(FileExists(a + L"\\Cache\\_CACHE_MAP_"));
    EXPECT_FALSE(FileExists(a + L"\\Cache\\0A\\1F2E3D4Cd01"));
    EXPECT_TRUE(FolderExists(a + L"\\Cache\\0A"));
    EXPECT_TRUE(FileExists(a + L"\\bookmarks.html"));
    EXPECT_TRUE(FileExists(a + L"\\history.dat"));
    EXPECT_THAT(Lines(), ElementsAre(L"[File] Start Deleting Firefox Cache...",
                                     L"[File] Deleted: " + a + L"\\Cache\\_CACHE_MAP_",
                                     L"[File] Deleted: " + a + L"\\Cache\\0A\\1F2E3D4Cd01", L"Completed."));
}

TEST_F(FirefoxCleanersTest, TheProfileListIsTakenWhenTheEngineIsCreated) {
    TDustvane& engine = Engine();  // no Firefox yet
    const std::wstring a = MakeProfile(L"a.default");
    for (auto operation : {&TDustvane::EraseFirefoxCookies, &TDustvane::EraseFirefoxCache,
                           &TDustvane::EraseFirefoxHistory, &TDustvane::EraseFirefoxFormHistory,
                           &TDustvane::EraseFirefoxPasswords, &TDustvane::EraseFirefoxDownloads})
        (engine.*operation)(Firefox());
    EXPECT_EQ(Lines().size(), 12u);  // two lines each, nothing erased
    EXPECT_EQ(ReadFileBytes(a + L"\\cookies.txt"), kCookies);
    EXPECT_TRUE(FileExists(a + L"\\history.dat"));
    EXPECT_EQ(TDustvane::FindFirefoxProfiles(), std::vector<std::wstring>{a});
    EXPECT_TRUE(engine.FirefoxProfiles().empty());
}

}  // namespace
