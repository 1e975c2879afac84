// The dispatch of the Internet Explorer tracks to the engine, on traces in scratch places.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "erase/Tracks.h"
#include "support/Error.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

namespace sweepora {
namespace {

using test::FileExists;
using test::WriteFileBytes;

const wchar_t kIntelliForms[] = L"Software\\Microsoft\\Internet Explorer\\IntelliForms";

// False both for a missing key and for a key without values, so a track may delete the key or just
// empty it and still count as having erased its trace.
bool HasValues(const std::wstring& key) {
    TRegistry registry(HKEY_CURRENT_USER);
    return registry.OpenKeyReadOnly(key) && !registry.GetValueNames().empty();
}

class IETracksTest : public test::SandboxTest {
protected:
    // The three folders are redirected before a test calls PerformTrack, so the file tracks work
    // on scratch copies. The registry traces are written under HKEY_CURRENT_USER.
    IETracksTest() {
        targets.engine = &engine;
        OverrideSpecialFolder(CSIDL_COOKIES, scratch / L"Cookies");
        OverrideSpecialFolder(CSIDL_INTERNET_CACHE, scratch / L"Cache");
        OverrideSpecialFolder(CSIDL_HISTORY, scratch / L"History");
    }
    // The overrides are set through free functions rather than kept in this object, so they must
    // be cleared here or they would outlast the test. This body runs before the base class is
    // destroyed.
    ~IETracksTest() override { ClearSpecialFolderOverrides(); }

    void Copy(const std::wstring& set, const std::wstring& fixture, const std::wstring& to) {
        // CopyFileW does not create folders, so the part before the last backslash is made first;
        // the target path must contain one.
        test::MakeFolder(to.substr(0, to.find_last_of(L'\\')));
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(CopyFileW(test::FixturePath(set, fixture).c_str(), to.c_str(), FALSE));
        // CopyFileW carries the attributes over, so a read-only fixture would give a copy that the
        // track could not write to.
        SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    TDustvane engine;
    TrackTargets targets;
};

TEST_F(IETracksTest, EachOfTracksOneToSixErasesItsOwnTraceOnly) {
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url1", L"http://a/");
    test::MakeFolder(scratch / L"Cookies");
    WriteFileBytes(scratch / L"Cookies\\alice@a[1].txt", "id\n1\na.example/\n*\n");
    test::MakeFolder(scratch / L"Cache\\Content.IE5\\ABCD1234");
    WriteFileBytes(scratch / L"Cache\\Content.IE5\\ABCD1234\\page[1].htm", "page");
    test::MakeFolder(scratch / L"History\\History.IE5\\MSHist012013031020130311");
    WriteRegString(HKEY_CURRENT_USER, std::wstring(kIntelliForms) + L"\\Storage1\\Site", L"field", L"x");
    WriteRegString(HKEY_CURRENT_USER, std::wstring(kIntelliForms) + L"\\SPW", L"secret", L"x");

    // Position matters: entry N - 1 answers whether the trace of track N is still there.
    const std::vector<std::function<bool()>> traces = {
        [] { return HasValues(L"Software\\Microsoft\\Internet Explorer\\TypedURLs"); },
        [this] { return FileExists(scratch / L"Cookies\\alice@a[1].txt"); },
        [this] { return test::FolderExists(scratch / L"Cache\\Content.IE5\\ABCD1234"); },
        [this] { return test::FolderExists(scratch / L"History\\History.IE5\\MSHist012013031020130311"); },
        [] { return KeyExists(HKEY_CURRENT_USER, std::wstring(kIntelliForms) + L"\\Storage1"); },
        [] { return HasValues(std::wstring(kIntelliForms) + L"\\SPW"); },
    };
    for (int track = 1; track <= 6; ++track) {
        SCOPED_TRACE(track);
        PerformTrack(track, targets);
        // Nothing is seeded again between tracks, so the erased traces add up. After track 3,
        // entries 1 to 3 must be false and 4 to 6 still true, which catches a track that erases
        // too little or reaches into a later one's trace.
        for (int other = 1; other <= 6; ++other) EXPECT_EQ(traces[other - 1](), other > track) << other;
    }
}

TEST_F(IETracksTest, TrackSevenScrubsTheCookieCacheAndHistoryIndexes) {
    std::wstring cookies = scratch / L"Cookies\\index.dat";
    std::wstring cache = scratch / L"Cache\\Content.IE5\\index.dat";
    std::wstring history = scratch / L"History\\History.IE5\\MSHist012013031020130311\\index.dat";
    Copy(L"project", L"Cookies\\index.dat", cookies);
    Copy(L"shared", L"indexdat\\Content.IE5_index.dat", cache);
    Copy(L"shared", L"indexdat\\MSHist012013031020130311_index.dat", history);
    PerformTrack(7, targets);
    for (const auto& path : {cookies, cache, history}) {
        std::string bytes = test::ReadFileBytes(path);
        EXPECT_EQ(bytes.find("URL "), std::string::npos) << ToUtf8(path);
        // An empty file would pass the search above as well, so the length is checked too: 0x8000
        // bytes, or 0x8000 + 0x4000 = 0xC000 for the cache index.
        EXPECT_EQ(bytes.size(), 0x8000u + (path == cache ? 0x4000u : 0u));
    }
}

}  // namespace
}  // namespace sweepora
