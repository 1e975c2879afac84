// The Internet Explorer cleaners on real files and registry keys in scratch places.
#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "common/OverwriteSteps.h"
#include "common/Sandbox.h"
#include "EngineTestSupport.h"
#include "IndexDatTestSupport.h"
#include "engine/Dustvane.h"
#include "support/Error.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "support/Security.h"
#include "support/SpecialFolders.h"

namespace sweepora {
namespace {

using test::FileExists;
using test::FolderExists;
using test::ReadFileBytes;
using test::WriteFileBytes;
using Lines = std::vector<std::wstring>;

const wchar_t kTypedUrls[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
// EraseTypedUrls empties this key along with the typed addresses. The keep list has no say here:
// its values go even when typed addresses are kept.
const wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
const wchar_t kIntelliForms[] = L"Software\\Microsoft\\Internet Explorer\\IntelliForms";
// EraseIEHistory removes subkeys here and leaves the key's own values alone. The subkey UserData
// is spared too, but loses whatever lies below it.
const wchar_t kExtensibleCache[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Extensible Cache";

// Base of the cleaner tests: a test fills scratch folders and registry keys, points the special
// folders at them, runs one cleaner of the engine, then compares what is left and what was logged.
class IECleanersTest : public test::SandboxTest {
protected:
    // Folder overrides are set through free functions and do not belong to the fixture object, so
    // without this a later test would still be pointed at the scratch folders of this one.
    ~IECleanersTest() override { ClearSpecialFolderOverrides(); }

    // A keep list is a registry key whose value names are the items; the data stays empty. Several
    // calls with one list add up, and the same item given twice is stored once.
    void Keep(const std::wstring& list, const std::wstring& item) {
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\" + list, item, L"");
    }
    // Gives name and data in the order the registry lists them. A missing key and a key without
    // values both give an empty result, so a test that must tell them apart asks KeyExists as
    // well. Every value is read as text, so a key that holds other types is better listed by its
    // names alone.
    static std::vector<std::pair<std::wstring, std::wstring>> Values(const std::wstring& key) {
        std::vector<std::pair<std::wstring, std::wstring>> values;
        TRegistry registry(HKEY_CURRENT_USER);
        if (!registry.OpenKeyReadOnly(key)) return values;
        for (const auto& name : registry.GetValueNames()) values.emplace_back(name, registry.ReadString(name));
        return values;
    }
    // As with Values, an empty result can mean that the key itself is missing.
    static std::vector<std::wstring> SubKeys(const std::wstring& key) {
        TRegistry registry(HKEY_CURRENT_USER);
        return registry.OpenKeyReadOnly(key) ? registry.GetKeyNames() : std::vector<std::wstring>{};
    }

    // The recorder is built on the engine, so the engine has to be declared first: members are
    // built in this order and destroyed in reverse, which lets the recorder go while its engine
    // still exists.
    TDustvane engine;
    test::LogRecorder log{engine};
};

// A kept address matches without regard to case and with or without a closing slash, but not with
// a deeper path. So url2 and url4 stay and move up to url1 and url2, while url1 and url3 go, the
// latter because of "/deeper".
TEST_F(IECleanersTest, TypedAddressesOfTheKeepListAreKeptAndRenumbered) {
    Keep(L"url_ie", L"http://www.example.com");
    Keep(L"url_ie", L"http://www.kept.org");
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url1", L"http://www.gone.net/");
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url2", L"http://www.example.com/");
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url3", L"http://www.example.com/deeper");
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url4", L"HTTP://WWW.KEPT.ORG");
    WriteRegString(HKEY_CURRENT_USER, kRunMru, L"a", L"notepad\\1");
    WriteRegString(HKEY_CURRENT_USER, kRunMru, L"MRUList", L"a");

    engine.EraseTypedUrls();

    using Value = std::pair<std::wstring, std::wstring>;
    // The spelling of the stored address survives, not that of the keep list: the slash and the
    // capitals are still there.
    EXPECT_EQ(Values(kTypedUrls), (std::vector<Value>{{L"url1", L"http://www.example.com/"},
                                                      {L"url2", L"HTTP://WWW.KEPT.ORG"}}));
    EXPECT_TRUE(Values(kRunMru).empty());
    // The run history is emptied before the typed addresses. Names in the log are those from
    // before the renumbering, and moving url2 and url4 to their new names adds no line.
    EXPECT_EQ(log.Lines(), (Lines{L"[Registry] Start Deleting Typed URLs...", L"[Registry] Deleted: a",
                                  L"[Registry] Deleted: MRUList", L"[Registry] Deleted: url1",
                                  L"[Registry] Deleted: url3", L"Completed."}));
}

// Refuses the first registry write, then the second, and so on, until a run gets through. The key
// is not filled again between rounds, so each run starts from whatever the failed one before it
// left behind.
TEST_F(IECleanersTest, AFailedTypedAddressWriteNeverCostsAKeptAddress) {
    Keep(L"url_ie", L"http://kept.one");
    Keep(L"url_ie", L"http://kept.two");
    Keep(L"url_ie", L"http://kept.three");
    // If the registry lists them in the order written, the kept addresses trade places on their way to
    // url1..url3.
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url2", L"http://kept.one");
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url1", L"http://kept.two/");
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url3", L"http://gone.net");
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url4", L"http://kept.three");
    // Collects the kept addresses without their names and sorts them, since names and order change
    // while the cleaner works. Compared with allKept this needs each address exactly once: a
    // second copy fails the test just as a lost one does.
    auto keptAddresses = [] {
        std::vector<std::wstring> addresses;
        for (const auto& [name, address] : Values(kTypedUrls))
            if (address.find(L"kept") != std::wstring::npos) addresses.push_back(address);
        std::sort(addresses.begin(), addresses.end());
        return addresses;
    };
    const std::vector<std::wstring> allKept = {L"http://kept.one", L"http://kept.three", L"http://kept.two/"};
    using Value = std::pair<std::wstring, std::wstring>;
    std::vector<Value> expected;
    // Numbers the kept addresses in the order the registry lists them now, before any run. The
    // size is read before the element is added, so the first gets url1. Listed as written, url2,
    // url1 and url4 become url1, url2 and url3.
    for (const auto& [name, address] : Values(kTypedUrls))
        if (address.find(L"kept") != std::wstring::npos)
            expected.emplace_back(L"url" + std::to_wstring(expected.size() + 1), address);
    for (int failingWrite = 1;; ++failingWrite) {
        SCOPED_TRACE(testing::Message() << "write " << failingWrite << " fails");
        int writes = 0;
        bool refused = false;
        // The callback is asked before a write takes place, so it sees the key as the earlier
        // steps left it.
        SetValueWriteRefusal([&](const std::wstring&) {
            refused = ++writes == failingWrite;
            // Every kept address is still somewhere in the key at every write.
            EXPECT_EQ(keptAddresses(), allKept);
            return refused;
        });
        // Whether the refusal comes out as an error is not tested here. Only the state of the key
        // counts, so an AppError is swallowed and the checks below run either way.
        try {
            engine.EraseTypedUrls();
        } catch (const AppError&) {
        }
        // The callback refers to writes and refused, which end with this round of the loop. It
        // must be taken out before they do, and before anything else writes to the registry.
        SetValueWriteRefusal({});
        EXPECT_EQ(keptAddresses(), allKept);
        // The flag holds the answer to the last write asked for. A run that stops at its refused
        // write leads to another round; once failingWrite is greater than the number of writes a
        // run needs, nothing is refused and the renumbering is complete.
        if (!refused) break;
    }
    EXPECT_EQ(Values(kTypedUrls), expected);
}

TEST_F(IECleanersTest, TheCookieHostLineIsFoundWhateverEndsTheLinesAndHoweverLongTheValue) {
    std::wstring cookies = scratch / L"Cookies";
    test::MakeFolder(cookies);
    OverrideSpecialFolder(CSIDL_COOKIES, cookies);
    Keep(L"cookies_ie", L"kept.example");
    // Builds a cookie file in which the host is the third line, after a name and a value. With
    // "\r\n" the host starts at byte 2 + 2 + valueLength + 2: a value of 4084 puts it at 4090, so
    // six of its bytes lie before the edge at 4096 and the rest behind it. With "\n" a value of
    // 4086 gives the same place.
    auto cookie = [](const std::string& end, size_t valueLength, const std::string& host) {
        return "id" + end + std::string(valueLength, 'v') + end + host + end + "0" + end + "*" + end;
    };
    // The reading buffer holds 4,096 bytes: values around it put the host line across its edge.
    const std::pair<std::wstring, std::string> kept[] = {
        {L"alice@long crlf[1].txt", cookie("\r\n", 5000, "kept.example/")},
        {L"alice@edge crlf[1].txt", cookie("\r\n", 4084, "kept.example/")},
        {L"alice@edge cr[1].txt", cookie("\r\n", 4091, "KEPT.example")},  // "\r" the last byte read, "\n" the next
        {L"alice@edge lf[1].txt", cookie("\n", 4086, "kept.example/")},
        {L"alice@cr only[1].txt", cookie("\r", 9000, "kept.example/")},
    };
    for (const auto& [name, text] : kept) WriteFileBytes(cookies + L"\\" + name, text);
    WriteFileBytes(cookies + L"\\alice@gone[1].txt", cookie("\r\n", 5000, "www.gone.example/"));
    // The value ends at byte 4093 and its "\r\n" fills bytes 4094 and 4095, so the empty host line
    // begins exactly with the second buffer. It must be taken as an empty host, which no kept
    // domain matches, and not be skipped in favour of the next line.
    WriteFileBytes(cookies + L"\\alice@blank[1].txt", cookie("\r\n", 4090, ""));

    engine.EraseIECookies();

    // The whole content is compared, since a kept cookie must not be altered by having been read.
    for (const auto& [name, text] : kept) EXPECT_EQ(ReadFileBytes(cookies + L"\\" + name), text) << ToUtf8(name);
    EXPECT_FALSE(FileExists(cookies + L"\\alice@gone[1].txt"));
    EXPECT_FALSE(FileExists(cookies + L"\\alice@blank[1].txt"));
}

// With no keep list at all nothing is spared. The check holds whether the cleaner empties the keys
// or removes them.
TEST_F(IECleanersTest, WithoutKeptAddressesTypedAddressesAndRunHistoryAreEmptied) {
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url1", L"http://www.gone.net/");
    WriteRegString(HKEY_CURRENT_USER, kRunMru, L"a", L"cmd\\1");
    engine.EraseTypedUrls();
    EXPECT_TRUE(Values(kTypedUrls).empty());
    EXPECT_TRUE(Values(kRunMru).empty());
}

// The error must not cut the run short: the run history is still emptied and the closing line
// still logged before the error reaches the caller. The typed addresses stay untouched, even url1,
// which is on no keep list.
TEST_F(IECleanersTest, ATypedAddressThatIsNotTextEndsWithAnErrorAfterCompleted) {
    WriteRegString(HKEY_CURRENT_USER, kTypedUrls, L"url1", L"http://www.gone.net/");
    DWORD number = 5;
    WriteRegData(HKEY_CURRENT_USER, kTypedUrls, L"url2", sizeof(number), &number, REG_DWORD);
    WriteRegString(HKEY_CURRENT_USER, kRunMru, L"a", L"cmd\\1");
    EXPECT_THROW(engine.EraseTypedUrls(), AppError);
    EXPECT_EQ(log.Lines().back(), L"Completed.");
    EXPECT_TRUE(Values(kRunMru).empty());
    // Lists the names directly because Values would read url2 as text, and it holds a number.
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(kTypedUrls));
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::wstring>{L"url1", L"url2"}));
}

// Covers the domain rule, the subfolder Low and the index in one run. The file of the second kept
// cookie goes although its domain is kept, since its path is deeper than the bare domain.
TEST_F(IECleanersTest, CookieFilesOfKeptDomainsStayAndUpperCaseExtensionsAreNotLookedAt) {
    std::wstring cookies = scratch / L"Cookies";
    test::MakeFolder(cookies + L"\\Low");
    for (const wchar_t* name :
         {L"index.dat", L"alice@kept[1].txt", L"alice@kept[2].txt", L"alice@gone[1].txt", L"alice@leak[1].txt"})
        ASSERT_TRUE(CopyFileW(test::FixturePath(L"project", std::wstring(L"Cookies\\") + name).c_str(),
                              (cookies + L"\\" + name).c_str(), FALSE));
    // The host is not kept, so only the extension in capitals can be what spares this file.
    // Windows ignores case when it matches file names, which makes this a check that the cleaner
    // itself does not.
    WriteFileBytes(cookies + L"\\alice@upper[1].TXT", "id\r\n1\r\nwww.gone.example/\r\n");
    WriteFileBytes(cookies + L"\\Low\\alice@low[1].txt", "id\r\n1\r\nwww.gone.example/\r\n*\r\n");
    WriteFileBytes(cookies + L"\\Low\\alice@lowkept[1].txt", "id\r\n1\r\nKEPT.example\r\n*\r\n");
    // A file with a single line has no host line, so it cannot match a kept domain and is erased.
    WriteFileBytes(cookies + L"\\short.txt", "one line\n");
    OverrideSpecialFolder(CSIDL_COOKIES, cookies);
    Keep(L"cookies_ie", L"kept.example");

    engine.EraseIECookies();

    EXPECT_TRUE(FileExists(cookies + L"\\alice@kept[1].txt"));
    EXPECT_TRUE(FileExists(cookies + L"\\Low\\alice@lowkept[1].txt"));
    EXPECT_TRUE(FileExists(cookies + L"\\alice@upper[1].TXT"));
    EXPECT_TRUE(FileExists(cookies + L"\\index.dat"));
    for (const wchar_t* gone : {L"alice@kept[2].txt", L"alice@gone[1].txt", L"alice@leak[1].txt",
                                L"Low\\alice@low[1].txt", L"short.txt"})
        EXPECT_FALSE(FileExists(cookies + L"\\" + gone)) << ToUtf8(gone);
    // Only the first and last lines are compared, because the order of the files between them
    // depends on how the folder is listed.
    auto lines = log.Lines();
    EXPECT_EQ(lines.front(), L"[File] Start Deleting IE Cookies...");
    EXPECT_EQ(lines.back(), L"Completed.");
    // The index was scrubbed too: only the record of the kept domain is left.
    std::string index = ReadFileBytes(cookies + L"\\index.dat");
    EXPECT_NE(index.find("Cookie:alice@kept.example/"), std::string::npos);
    EXPECT_EQ(index.find("Cookie:alice@kept.example/shop/"), std::string::npos);
    EXPECT_EQ(index.find("www.gone.example"), std::string::npos);
}

// The held file is of a domain that is not kept: had it been read, it would have been erased (or marked
// for deletion at the next start, being in use). Unread, it is passed by, and the cleaner goes on.
TEST_F(IECleanersTest, ACookieFileThatCannotBeReadIsPassedBy) {
    std::wstring cookies = scratch / L"Cookies";
    test::MakeFolder(cookies);
    std::wstring held = cookies + L"\\alice@gone[1].txt";
    std::wstring next = cookies + L"\\alice@other[1].txt";
    WriteFileBytes(held, "id\n1\nwww.gone.example/\n*\n");
    WriteFileBytes(next, "id\n1\nwww.other.example/\n*\n");
    OverrideSpecialFolder(CSIDL_COOKIES, cookies);
    Keep(L"cookies_ie", L"kept.example");
    {
        // Share mode 0 makes every other attempt to open the file fail while this handle is open.
        // The block closes it before the checks, so that they see the file as the cleaner left it.
        UniqueFile exclusive(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(exclusive);
        engine.EraseIECookies();
    }
    EXPECT_TRUE(FileExists(held));
    EXPECT_FALSE(test::MarkedForRestart(held));
    EXPECT_FALSE(FileExists(next));
    // Passing by is silent: the log must name the held file neither as deleted nor as failed.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(held), std::wstring::npos) << ToUtf8(line);
}

TEST_F(IECleanersTest, CacheFolderStaysItsSubfoldersGoAndIndexFilesAreScrubbed) {
    std::wstring cache = scratch / L"Temporary Internet Files";
    std::wstring content = cache + L"\\Content.IE5";
    test::MakeFolder(content + L"\\ENG3X4ZR\\deeper");
    ASSERT_TRUE(CopyFileW(test::FixturePath(L"shared", L"indexdat\\Content.IE5_index.dat").c_str(),
                          (content + L"\\index.dat").c_str(), FALSE));
    // CopyFileW carries the attributes of the fixture over, and a read-only index could not be
    // written to.
    SetFileAttributesW((content + L"\\index.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteFileBytes(content + L"\\ENG3X4ZR\\logo[1].png", "png");
    // This is no valid index at all, so it can only be erased like other files; an attempt to
    // scrub it as an index would find nothing to work on.
    WriteFileBytes(content + L"\\ENG3X4ZR\\deeper\\index.dat", "an index in a cache folder");
    WriteFileBytes(content + L"\\desktop.ini", "ini");
    // A hidden system file is easily missed when a folder is listed, and the cleaner has to find
    // it all the same.
    SetFileAttributesW((content + L"\\desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    OverrideSpecialFolder(CSIDL_INTERNET_CACHE, cache);

    engine.EraseIECache();

    EXPECT_TRUE(FolderExists(content));
    EXPECT_TRUE(FileExists(content + L"\\index.dat"));
    EXPECT_FALSE(FileExists(content + L"\\desktop.ini"));
    EXPECT_FALSE(FolderExists(content + L"\\ENG3X4ZR"));
    EXPECT_TRUE(test::SignatureOffsets(ReadFileBytes(content + L"\\index.dat"), {"URL ", "REDR"}).empty());
    Lines lines = log.Lines();
    // The comparisons below take two lines from each end, so fewer than four would overlap or
    // reach outside the list.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
              (Lines{L"[File] Start Deleting IE Cache...", L"[File] Deleting IE Cache..."}));
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{L"[File] Deleting index.dat...", L"Completed."}));
    // Only the main index is passed over by the file loop; the one in a cache folder is erased like the
    // others before its folder goes.
    for (const wchar_t* file : {L"\\ENG3X4ZR\\logo[1].png", L"\\ENG3X4ZR\\deeper\\index.dat"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), L"[File] Deleted: " + content + file), lines.end());
}

// Works on both places where history is held. On disk the main index is scrubbed and stays while
// the daily folder goes with its index; in the registry the matching subkey goes.
TEST_F(IECleanersTest, HistoryGoesAndTheUserDataKeyIsSpared) {
    std::wstring history = scratch / L"History";
    std::wstring ie5 = history + L"\\History.IE5";
    test::MakeFolder(ie5 + L"\\MSHist012013031020130311");
    // Each pair names a fixture and its place below History.IE5, one for the main index and one
    // for the daily folder made above.
    for (auto [fixture, to] : {std::pair{L"indexdat\\History.IE5_index.dat", L"\\index.dat"},
                               std::pair{L"indexdat\\MSHist012013031020130311_index.dat",
                                         L"\\MSHist012013031020130311\\index.dat"}}) {
        ASSERT_TRUE(CopyFileW(test::FixturePath(L"shared", fixture).c_str(), (ie5 + to).c_str(), FALSE));
        SetFileAttributesW((ie5 + to).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    WriteFileBytes(ie5 + L"\\desktop.ini", "ini");
    OverrideSpecialFolder(CSIDL_HISTORY, history);
    std::wstring cache = kExtensibleCache;
    // Four entries tell the cases apart: a value of the key itself stays, an ordinary subkey goes,
    // UserData stays with its value, and the subkey below UserData goes.
    WriteRegString(HKEY_CURRENT_USER, cache, L"Own", L"stays");
    WriteRegString(HKEY_CURRENT_USER, cache + L"\\MSHist012013031020130311", L"CachePath", L"x");
    WriteRegString(HKEY_CURRENT_USER, cache + L"\\UserData", L"CachePath", L"y");
    WriteRegString(HKEY_CURRENT_USER, cache + L"\\UserData\\Below", L"v", L"z");

    engine.EraseIEHistory();

    EXPECT_TRUE(test::SignatureOffsets(ReadFileBytes(ie5 + L"\\index.dat"), {"URL "}).empty());
    EXPECT_FALSE(FileExists(ie5 + L"\\desktop.ini"));
    EXPECT_FALSE(FolderExists(ie5 + L"\\MSHist012013031020130311"));
    EXPECT_EQ(SubKeys(cache), std::vector<std::wstring>{L"UserData"});
    EXPECT_TRUE(SubKeys(cache + L"\\UserData").empty());
    EXPECT_EQ(Values(cache + L"\\UserData").size(), 1u);
    EXPECT_EQ(Values(cache).size(), 1u);
    Lines lines = log.Lines();
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
              (Lines{L"[File] Start Deleting IE History...", L"[File] Deleting IE Index.dat history files..."}));
    EXPECT_EQ(lines.back(), L"Completed.");
}

// The two keys are cut at different levels: the storage key goes as a whole, while of IntelliForms
// only Storage1 goes and the key itself stays.
TEST_F(IECleanersTest, AutoCompleteFormsAreRemovedFromBothKeys) {
    std::wstring storage = std::wstring(L"Software\\Microsoft\\Protected Storage System Provider\\") +
                           TDustvane::CurrentUserSidText() + L"\\Data\\e161255a-37c3-11d2-bcaa-00c04fd929db";
    WriteRegString(HKEY_CURRENT_USER, storage + L"\\e161255a-37c3-11d2-bcaa-00c04fd929db", L"name", L"x");
    WriteRegString(HKEY_CURRENT_USER, std::wstring(kIntelliForms) + L"\\Storage1\\Site", L"field", L"y");
    WriteRegString(HKEY_CURRENT_USER, std::wstring(kIntelliForms) + L"\\Storage1\\Site\\Deeper", L"more", L"z");

    engine.EraseIEAutoCompleteForms();

    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, storage));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(kIntelliForms) + L"\\Storage1"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kIntelliForms));
    // Values directly in a subkey of the removed key are logged, such as "field" in Storage1\Site.
    // "more" lies one level further down and goes without a line.
    EXPECT_EQ(log.Lines(), (Lines{L"[Registry] Start Deleting AutoComplete Web Forms...",
                                  L"[Registry] Deleted: name", L"[Registry] Deleted: field", L"Completed."}));
}

// Unlike the web forms, the two password keys are kept and only emptied, of values and of subkeys.
// Storage1 belongs to the forms and must not be touched.
TEST_F(IECleanersTest, AutoCompletePasswordKeysStayEmpty) {
    for (const wchar_t* key : {L"\\SPW", L"\\Storage2"}) {
        std::wstring path = kIntelliForms + std::wstring(key);
        WriteRegString(HKEY_CURRENT_USER, path, L"secret", L"x");
        WriteRegString(HKEY_CURRENT_USER, path + L"\\Site\\Deeper", L"v", L"y");
    }
    WriteRegString(HKEY_CURRENT_USER, std::wstring(kIntelliForms) + L"\\Storage1\\Site", L"field", L"stays");

    engine.EraseIEAutoCompletePasswords();

    for (const wchar_t* key : {L"\\SPW", L"\\Storage2"}) {
        std::wstring path = kIntelliForms + std::wstring(key);
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, path));
        EXPECT_TRUE(Values(path).empty());
        EXPECT_TRUE(SubKeys(path).empty());
    }
    EXPECT_EQ(Values(std::wstring(kIntelliForms) + L"\\Storage1\\Site").size(), 1u);
    // "secret" appears twice because each of the two keys held a value of that name. The values in
    // the subkeys go unlogged.
    EXPECT_EQ(log.Lines(), (Lines{L"[Registry] Start Deleting IE AutoComplete passwords...",
                                  L"[Registry] Deleted: secret", L"[Registry] Deleted: secret", L"Completed."}));
}

TEST(CurrentUserSidText, MatchesTheSystemsTextAndWritesLargeAuthoritiesInHex) {
    auto sid = CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    wchar_t* system = nullptr;
    // The system allocates this text, and it has to be given back with LocalFree. The comparison
    // in between uses EXPECT, so a mismatch does not skip the release.
    ASSERT_TRUE(ConvertSidToStringSidW(sid.data(), &system));
    EXPECT_EQ(TDustvane::CurrentUserSidText(), std::wstring(system));
    LocalFree(system);

    // A SID is a revision, a count, six authority bytes with the highest first, then four bytes
    // for each subauthority with the lowest first. So 0x20, 0x02, 0, 0 is 512 + 32 = 544. An
    // authority that fits in 32 bits is written in decimal, up to 4294967295, and a larger one in
    // hex. The last case announces nine subauthorities but holds none.
    const struct {
        std::vector<BYTE> bytes;
        std::wstring text;
    } cases[] = {
        {{1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0}, L"S-1-5-32-544"},
        {{1, 1, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xfe, 0xff, 0xff, 0xff}, L"S-1-4294967295-4294967294"},
        {{1, 1, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 7, 0, 0, 0}, L"S-1-0x123456789abc-7"},
        {{1, 9, 0, 0}, L""},  // cut short: not a SID
    };
    for (const auto& c : cases) EXPECT_EQ(SidText(c.bytes), c.text);
}

// Deleting the folder alone would leave the old content on the disk, so with a wipe mode set the
// index has to be overwritten before it is deleted.
TEST_F(IECleanersTest, ADailyHistoryIndexIsOverwrittenBeforeItsFolderGoes) {
    std::wstring ie5 = scratch / L"History\\History.IE5";
    std::wstring daily = ie5 + L"\\MSHist012013031020130311\\index.dat";
    test::MakeFolder(ie5 + L"\\MSHist012013031020130311");
    ASSERT_TRUE(CopyFileW(test::FixturePath(L"shared", L"indexdat\\MSHist012013031020130311_index.dat").c_str(),
                          daily.c_str(), FALSE));
    SetFileAttributesW(daily.c_str(), FILE_ATTRIBUTE_NORMAL);
    OverrideSpecialFolder(CSIDL_HISTORY, scratch / L"History");
    engine.WipeMode = 1;
    std::string left, original;
    {
        // Another program's view keeps the file from going and shows what was written into it.
        test::MappedView witness(daily);
        original = witness.Bytes();
        // An empty file would leave nothing to overwrite, and the comparison below would say
        // nothing.
        ASSERT_FALSE(original.empty());
        engine.EraseIEHistory();
        // Read while the view is still open: once it closes, the file is gone and its content can
        // no longer be seen.
        left = witness.Bytes();
    }
    EXPECT_TRUE(test::OverwrittenWithRandom(left, original));
    EXPECT_FALSE(FileExists(daily));
}

}  // namespace
}  // namespace sweepora

