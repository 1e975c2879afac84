// The cleaners of Chrome, Edge and Brave on databases made with the browsers' own table definitions.
#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "BrowserSchemas.h"
#include "BrowserStoreSupport.h"
#include "common/ProfileSandbox.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "support/Security.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Looks the key up in the engine's own browser table, so a test works with the folder names and
// the roaming flag the cleaners use. An unknown key throws, which ends the test there instead of
// letting it run against a different browser.
const TChromiumBrowser& Browser(std::wstring_view key) {
    for (const TChromiumBrowser& browser : ChromiumBrowsers())
        if (browser.key == key) return browser;
    throw std::out_of_range("no such browser");
}
const TChromiumBrowser& Chrome() { return Browser(L"chrome"); }
const TChromiumBrowser& Edge() { return Browser(L"edge"); }

// Two hosts that differ in nothing but the leading dot show that a keep entry is matched exactly:
// with ".kept.example" on the list, the first row stays and the undotted one goes. The creation
// times ascend in insertion order, so a query ordered by them returns the dotted row first.
const char kCookieRows[] =
    "INSERT INTO meta VALUES ('version', '10');"
    "INSERT INTO cookies VALUES (13300000000000001, '.kept.example', 'sid', 'kept-value-1', '/', 13400000000000000,"
    " 1, 1, 13300000000000001, 1, 1, 1, X'76313063697068657231', 0);"
    "INSERT INTO cookies VALUES (13300000000000002, 'kept.example', 'pref', 'undotted-value', '/', 13400000000000000,"
    " 0, 0, 13300000000000002, 1, 1, 1, X'', 0);"
    "INSERT INTO cookies VALUES (13300000000000003, 'ads.tracker.example', 'uid', 'tracker-value-1', '/', 0,"
    " 0, 0, 13300000000000003, 0, 0, 1, X'', 0);"
    "INSERT INTO cookies VALUES (13300000000000004, 'ads.tracker.example', 'seen', 'tracker-value-2', '/x', 0,"
    " 0, 0, 13300000000000004, 0, 0, 1, X'', 0);";

// Two addresses with three visits, two to the first and one to the second; later tests compare
// against these counts. The search is stored in two spellings, "Secret Query" and "secret query",
// and the byte search is case-sensitive, so both have to be looked for.
const char kHistoryRows[] =
    "INSERT INTO meta VALUES ('version', '66');"
    "INSERT INTO urls VALUES (1, 'https://private.example/diagnosis', 'Diagnosis page', 2, 1, 13300000000000000, 0);"
    "INSERT INTO urls VALUES (2, 'https://search.example/?q=secret+query', 'secret query', 1, 0, 13300000000000001, 0);"
    "INSERT INTO visits (id, url, visit_time, transition) VALUES (1, 1, 13300000000000000, 805306369);"
    "INSERT INTO visits (id, url, visit_time, transition) VALUES (2, 1, 13300000000000005, 805306368);"
    "INSERT INTO visits (id, url, visit_time, transition) VALUES (3, 2, 13300000000000001, 5);"
    "INSERT INTO keyword_search_terms VALUES (2, 2, 'Secret Query', 'secret query');"
    "INSERT INTO downloads VALUES (1, 'guid-1', 'C:\\Users\\alice\\Downloads\\payslip.pdf',"
    " 'C:\\Users\\alice\\Downloads\\payslip.pdf', 13300000000000002, 1024, 1024, 1, 0, 0, X'', 13300000000000003, 0,"
    " 0, 0, 'https://bank.example/', 'https://bank.example/', '', 'https://bank.example/statements', '', 'GET', '', '',"
    " '', '', '', 'application/pdf', 'application/pdf');"
    "INSERT INTO downloads_url_chains VALUES (1, 0, 'https://bank.example/payslip.pdf');";

// Icons of a bookmarked page (one shared with a page that was only visited) and of visited pages.
const char kFaviconRows[] =
    "INSERT INTO meta VALUES ('version', '8');"
    "INSERT INTO favicons VALUES (1, 'https://news.example/favicon.ico', 1),"
    " (2, 'https://clinic.example/icon.png', 1), (3, 'https://orphan.example/icon.png', 1);"
    "INSERT INTO icon_mapping VALUES (1, 'https://news.example/', 1), (2, 'https://news.example/sport', 1),"
    " (3, 'https://clinic.example/appointment?id=4711', 2), (4, 'https://clinic.example/', NULL);"
    "INSERT INTO favicon_bitmaps (id, icon_id, image_data, width, height) VALUES"
    " (1, 1, X'4E4557532D504E47', 16, 16), (2, 2, X'434C494E49432D504E47', 16, 16),"
    " (3, 2, X'434C494E49432D504E472D3332', 32, 32), (4, 3, X'4F525048414E2D504E47', 16, 16);";

// The bookmarks file as the browser writes it: a page in a folder below the bookmark bar.
const char kBookmarks[] =
    R"({"checksum":"0","roots":{"bookmark_bar":{"children":[{"children":[{"id":"6","name":"News",)"
    R"("type":"url","url":"https://news.example/"}],"id":"5","name":"Reading","type":"folder"}],)"
    R"("id":"1","name":"Bookmarks bar","type":"folder"},"other":{"children":[],"id":"2","type":"folder"}},"version":1})";

// The metrics row points at address 77 and goes with it. The uma_metrics row names no address, so
// it is the one that must outlive a history run.
const char kUkmRows[] =
    "INSERT INTO urls VALUES (77, 'https://clinic.example/appointment?id=4711', 13300000000000000, 1, 'Appointment');"
    "INSERT INTO metrics VALUES (1, 13300000000000000, 5, 77, 9, 'A1B2', 'C3D4', 1200);"
    "INSERT INTO uma_metrics VALUES (1, 13300000000000000, 1, 2, 'E5F6', 3);";

// While it lives, every database connection the program opens reads its own file's bytes the moment
// compaction (VACUUM) starts, into bytesBeforeCompaction.
class CompactionWatch {
public:
    // The static buffer outlives each watch, so it is emptied first; bytes from an earlier watch
    // could otherwise pass for this one's. The registration reaches connections opened from now
    // on, not those already open. The cast is there because SQLite takes the entry point as a
    // plain function without parameters, though it calls it with three.
    CompactionWatch() {
        bytesBeforeCompaction.clear();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Watch));
    }
    // This drops all automatic extensions of the process, not just this one, so no other code may
    // rely on one registered while a watch lives.
    ~CompactionWatch() { sqlite3_reset_auto_extension(); }
    CompactionWatch(const CompactionWatch&) = delete;
    CompactionWatch& operator=(const CompactionWatch&) = delete;

    // Static because the trace callback is registered without a context pointer and has no object
    // to write to. Two watches at once would share it, and it can still be read after the watch
    // has gone.
    static inline std::string bytesBeforeCompaction;

private:
    // SQLite calls this for each new connection while it is being opened. Any result other than
    // SQLITE_OK would make that open fail, and with it the cleaner under test.
    static int Watch(sqlite3* db, const char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Statement, nullptr);
        return SQLITE_OK;
    }
    // Called as a statement begins to run, with the prepared statement and its SQL text. The
    // comparison is exact: "VACUUM;" or "vacuum" would not match, and the buffer would stay empty.
    static int Statement(unsigned, void*, void* statement, void* text) {
        if (std::string(static_cast<const char*>(text)) != "VACUUM") return 0;
        // The name is null when the connection has no file behind it. Just the main file is read,
        // not a write-ahead log beside it, so the database watched should use a rollback journal.
        // If several databases are compacted, the last one's bytes remain.
        const char* file = sqlite3_db_filename(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)), "main");
        if (file) bytesBeforeCompaction = ReadFileBytes(FromUtf8(file));
        return 0;
    }
};

// While it lives, the key's access list allows the current user only the given rights (none at all: 0); the
// list it had comes back at the end.
class KeyAccessLimit {
public:
    // The key must exist already, as it is opened and not created. Access is checked when a key is
    // opened, so this handle keeps its right to change the list even after the new list denies the
    // user; the destructor depends on that.
    KeyAccessLimit(const std::wstring& keyPath, REGSAM allowed) {
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, READ_CONTROL | WRITE_DAC, key_.put()),
                  ERROR_SUCCESS);
        // The returned list points into the descriptor and is not a separate allocation. The
        // descriptor therefore has to live until the list has been put back, and it is the one
        // block to free.
        EXPECT_EQ(GetSecurityInfo(key_.get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &saved_,
                                  nullptr, &descriptor_),
                  static_cast<DWORD>(ERROR_SUCCESS));
        std::vector<BYTE> user = CurrentUserSid();
        EXPLICIT_ACCESSW entry{};
        entry.grfAccessPermissions = allowed;
        entry.grfAccessMode = SET_ACCESS;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        // With the SID form this field carries a pointer to the SID, not a name. It points into
        // the local vector, which must stay alive until the list has been built from it.
        entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(user.data());
        // No entries at all is an empty list, which allows nothing (no list would allow everything).
        ACL empty{};
        EXPECT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
        PACL limited = &empty;
        if (allowed) {
            // With no old list to merge into, the result holds this one entry. It is allocated by
            // the call and replaces the pointer to the empty list on the stack.
            EXPECT_EQ(SetEntriesInAclW(1, &entry, nullptr, &limited), static_cast<DWORD>(ERROR_SUCCESS));
        }
        // The protected flag keeps out entries inherited from the parent key. Without it the
        // user's usual rights would flow back in and the limit would have no effect.
        EXPECT_EQ(SetSecurityInfo(key_.get(), SE_REGISTRY_KEY,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  limited, nullptr),
                  static_cast<DWORD>(ERROR_SUCCESS));
        // The empty list lives on the stack and must not be passed to LocalFree; a list built by
        // SetEntriesInAclW must be.
        if (limited != &empty) LocalFree(limited);
    }
    // Puts the saved list back and lets the key inherit from its parent again, through the handle
    // opened before the limit. The descriptor is freed last because the saved list lies inside it.
    ~KeyAccessLimit() {
        SetSecurityInfo(key_.get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, saved_, nullptr);
        LocalFree(descriptor_);
    }
    KeyAccessLimit(const KeyAccessLimit&) = delete;
    KeyAccessLimit& operator=(const KeyAccessLimit&) = delete;

private:
    UniqueRegKey key_;
    PACL saved_ = nullptr;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

class ChromiumCleanersTest : public ::testing::Test {
protected:
    // The flag in the browser's table entry decides between the roaming and the local folder. The
    // path is only put together here, nothing is created, so a test can ask about a browser that
    // has no data at all.
    std::wstring UserData(const TChromiumBrowser& browser) const {
        return sandbox.Folder(browser.roaming ? CSIDL_APPDATA : CSIDL_LOCAL_APPDATA) + L"\\" + browser.userData;
    }
    // Creates the folder as well as naming it. Call it just for profiles that are meant to exist,
    // as a bare folder with a usual name is already enough to be found as a profile.
    std::wstring Profile(const TChromiumBrowser& browser, const std::wstring& name) const {
        std::wstring folder = UserData(browser) + L"\\" + name;
        MakeFolder(folder);
        return folder;
    }
    // The host is the name of the registry value and the data stays empty. A leading dot is part
    // of the name: ".kept.example" does not keep "kept.example".
    static void Keep(const std::wstring& host) {
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\cookies_chromium", host, L"");
    }
    std::vector<std::wstring> Lines() const { return log.Lines(); }

    // The order of these three matters: members are built from top to bottom and destroyed in
    // reverse. The engine is thus created with the sandbox in place and gone before it ends, and
    // the recorder finds an engine to attach to.
    ProfileSandbox sandbox;
    TDustvane engine;
    LogRecorder log{engine};
};

// All the folders below exist, so one that is missing from the result was refused for its name or
// kind and not for being absent. "Profile X" has no number and "System Profile" is no usual name.
TEST_F(ChromiumCleanersTest, ProfilesComeFromLocalStateAndTheUsualFolderNamesOnly) {
    const std::wstring userData = UserData(Chrome());
    for (const wchar_t* folder : {L"Default", L"Profile 1", L"Profile 3", L"Work", L"Profile X", L"System Profile",
                                  L"Outside", L"Link target"})
        MakeFolder(userData + L"\\" + folder);
    // The target of the climbing name "..\Outside" really exists beside the user data folder, so a
    // finder that followed it would report it.
    MakeFolder(UserData(Chrome()) + L"\\..\\Outside");
    // "Work" is a profile only because Local State names it; a name that climbs, a full path and a name
    // without a folder add nothing.
    WriteFileBytes(userData + L"\\Local State",
                   R"({"profile":{"info_cache":{"Profile 3":{"name":"Three"},"Work":{"name":"Work"},)"
                   R"("..\\Outside":{},"C:\\":{},"Missing":{}}},"browser":{"enabled_labs_experiments":[]}})");
    // The link has a usual profile name but leads elsewhere, and it must not be reported. Where
    // the host cannot make links, the rest of the test still holds and this part is passed over.
    bool linked = MakeHostSymlink(userData + L"\\Link target", userData + L"\\Profile 7");

    std::vector<std::wstring> expected;
    for (const wchar_t* name : {L"Default", L"Profile 1", L"Profile 3", L"Work"}) expected.push_back(userData + L"\\" + name);
    // Compares the order too: the finder has to return the profiles in the sequence listed above.
    EXPECT_EQ(FindChromiumProfiles(Chrome()), expected);
    if (linked) RemoveHostSymlink(userData + L"\\Profile 7");

    // Without Local State (or with a broken one) the folder names still find the usual profiles.
    WriteFileBytes(userData + L"\\Local State", "{\"profile\": {\"info_cache\": ");
    // "Work" was added last, so this removes exactly the profile that needs Local State. "Profile
    // 3" stays expected even though Local State named it, because its folder name is enough.
    expected.pop_back();  // "Work"
    EXPECT_EQ(FindChromiumProfiles(Chrome()), expected);
    EXPECT_THAT(FindChromiumProfiles(Edge()), IsEmpty());
}

TEST_F(ChromiumCleanersTest, CookiesOfKeptHostsStayByteForByteAndNoOtherCookieCanBeReadBack) {
    Keep(L".kept.example");
    // Current versions in "Network" (write-ahead log with rows not yet checkpointed), older ones beside the
    // profile (a journal kept between transactions).
    const std::wstring current = Profile(Chrome(), L"Default") + L"\\Network\\Cookies";
    const std::wstring older = Profile(Chrome(), L"Profile 2") + L"\\Cookies";
    // The two journal modes put the cookie values in different side files: the first database
    // keeps its rows in the write-ahead log, the second keeps old pages in its journal. A cleaner
    // that dealt with the main file alone would leave values to be found in either.
    MakeDatabase(current, kChromiumCookiesSchema, kCookieRows, Journal::WalWithFrames);
    MakeDatabase(older, kChromiumCookiesSchema, kCookieRows, Journal::Persist);
    const char* allColumns = "SELECT quote(creation_utc), quote(host_key), quote(name), quote(value), quote(path), "
                             "quote(encrypted_value), is_secure, priority FROM cookies ORDER BY creation_utc";
    // Read before the erase, as the reference for afterwards. The query goes through quote(),
    // which shows type and blob content, so a value rewritten in another form would be noticed.
    // The first row is the dotted host, which has the lowest creation time.
    const std::wstring keptRow = Rows(current, allColumns).front();
    // Proves that the byte search finds the values while they are there; without it, finding
    // nothing after the erase would prove nothing.
    ASSERT_TRUE(StoreHolds(current, "tracker-value-1"));
    ASSERT_TRUE(StoreHolds(older, "tracker-value-2"));

    engine.EraseChromiumCookies(Chrome());

    for (const std::wstring& store : {current, older}) {
        EXPECT_THAT(Rows(store, allColumns), ElementsAre(keptRow)) << store;
        EXPECT_EQ(IntegrityOf(store), L"ok");
        for (const char* erased : {"ads.tracker.example", "tracker-value-1", "tracker-value-2", "undotted-value"})
            EXPECT_FALSE(StoreHolds(store, erased)) << store << " still holds " << erased;
    }
    auto lines = Lines();
    EXPECT_EQ(lines.front(), L"[File] Start Deleting Google Chrome Cookies...");
    EXPECT_EQ(lines.back(), L"Completed.");
    // One line is logged per erased cookie, not per host: two stores with two tracker rows each
    // give 4, and one undotted row in each gives 2.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Deleted: ads.tracker.example"), 4);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Deleted: kept.example"), 2);
    EXPECT_THAT(engine.BrowsersToClose, IsEmpty());
    EXPECT_FALSE(engine.StoreFailed);
}

TEST_F(ChromiumCleanersTest, AKeepListTheUserMayOnlyReadStillSparesItsHostsAndOneNotReadableLeavesEveryCookie) {
    const std::wstring list = L"Software\\Sweepora\\KeepList\\cookies_chromium";
    struct Case {
        const char* name;
        REGSAM allowed;
        EraseMode mode;
        // Listed in the order of the query below, sorted by host; the dot sorts before the
        // letters, so ".kept.example" comes first.
        std::vector<std::wstring> hostsLeft;
    };
    const std::vector<std::wstring> all = {L".kept.example", L"ads.tracker.example", L"ads.tracker.example",
                                           L"kept.example"};
    // A list that can be read spares its host and the other three cookies go. One that cannot be
    // read must not be taken for an empty list, since that would erase the cookies the user wanted
    // kept: all four stay.
    const Case cases[] = {
        {"read only", KEY_READ, EraseMode::Do, {L".kept.example"}},
        {"no access", 0, EraseMode::Do, all},
        {"no access, preview", 0, EraseMode::Plan, all},  // the preview tells of the same failure
    };
    const std::wstring store = Profile(Chrome(), L"Default") + L"\\Network\\Cookies";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keep(L".kept.example");
        MakeDatabase(store, kChromiumCookiesSchema, kCookieRows);
        std::vector<std::wstring> failed;
        // Set anew in each round because it captures that round's list by reference.
        engine.OnItemFailed = [&](const EraseItem& item, const std::wstring&) { failed.push_back(item.path); };
        // One engine serves all the cases, so the failure flag, mode, plan and log are reset here;
        // a failure left over from one case would show up in the next.
        engine.StoreFailed = false;
        engine.Mode = c.mode;
        engine.StartPlan();
        log.written.clear();
        {
            // The limit ends with this block. The next round writes the keep entry again, which
            // needs the rights to be back by then.
            KeyAccessLimit limit(list, c.allowed);
            engine.EraseChromiumCookies(Chrome());
        }
        EXPECT_EQ(Rows(store, "SELECT host_key FROM cookies ORDER BY host_key"), c.hostsLeft);
        // The failure is expected once, and under the path of the registry key, not that of the
        // database, because the list is what could not be read. The run still ends with its
        // closing line.
        const bool unreadable = c.allowed == 0;
        EXPECT_EQ(engine.StoreFailed, unreadable);
        EXPECT_EQ(failed, unreadable ? std::vector<std::wstring>{L"HKEY_CURRENT_USER\\" + list}
                                     : std::vector<std::wstring>{});
        const std::vector<std::wstring> lines = Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::wstring& line) {
                                    return line.starts_with(L"[Error]: HKEY_CURRENT_USER\\" + list + L": ");
                                }),
                  unreadable ? 1 : 0);
        EXPECT_EQ(lines.back(), L"Completed.");
        // The next round creates the tables again, which would fail on a database that already has
        // them. In this journal mode no side file stays behind, so deleting the main file is
        // enough.
        DeleteFileW(store.c_str());
    }
}

TEST_F(ChromiumCleanersTest, HistoryLosesVisitsAddressesSearchesAndDownloadsAndItsSideFiles) {
    const std::wstring profile = Profile(Chrome(), L"Default");
    const std::wstring history = profile + L"\\History";
    MakeDatabase(history, kChromiumHistorySchema, kHistoryRows, Journal::WalWithFrames);
    for (const wchar_t* file : {L"Visited Links", L"Top Sites", L"Top Sites-journal", L"Shortcuts"})
        WriteFileBytes(profile + L"\\" + file, "https://private.example/diagnosis");
    // Lies among the side files that go and must survive, which shows that files are picked by
    // name and the folder is not simply emptied.
    WriteFileBytes(profile + L"\\Bookmarks", "{\"roots\":{}}");

    engine.EraseChromiumHistory(Chrome());

    for (const char* table : {"urls", "visits", "keyword_search_terms", "downloads", "downloads_url_chains"})
        EXPECT_THAT(Rows(history, (std::string("SELECT * FROM ") + table).c_str()), IsEmpty()) << table;
    // The version row has to stay: the tables are emptied inside the database, and the file itself
    // is neither deleted nor made anew.
    EXPECT_THAT(Rows(history, "SELECT key, value FROM meta"), ElementsAre(L"version|66"));
    EXPECT_EQ(IntegrityOf(history), L"ok");
    for (const char* erased : {"private.example", "secret query", "Secret Query", "payslip", "bank.example"})
        EXPECT_FALSE(StoreHolds(history, erased)) << erased;
    for (const wchar_t* file : {L"Visited Links", L"Top Sites", L"Top Sites-journal", L"Shortcuts"})
        EXPECT_FALSE(FileExists(profile + L"\\" + file)) << file;
    EXPECT_TRUE(FileExists(profile + L"\\Bookmarks"));
}

// Compaction can fail (it needs room for a whole copy of the database): the change it follows has already
// overwritten what it removed.
TEST_F(ChromiumCleanersTest, ErasedRowsAreOverwrittenBeforeTheDatabaseIsCompacted) {
    const std::wstring history = Profile(Chrome(), L"Default") + L"\\History";
    // The default rollback journal puts all rows in the main file, which is the one the watch
    // reads.
    MakeDatabase(history, kChromiumHistorySchema, kHistoryRows);
    ASSERT_TRUE(StoreHolds(history, "private.example"));
    {
        CompactionWatch watch;
        engine.EraseChromiumHistory(Chrome());
    }
    const std::string& bytes = CompactionWatch::bytesBeforeCompaction;
    // If compaction never ran, the buffer would be empty and each search below would succeed
    // without having checked anything.
    ASSERT_FALSE(bytes.empty()) << "the database was not compacted";
    for (const char* erased : {"private.example", "secret query", "payslip", "bank.example"})
        EXPECT_EQ(bytes.find(erased), std::string::npos) << erased;
}

// Rows gone leave whole pages free; compacting hands them back, so no free page keeps old content.
TEST_F(ChromiumCleanersTest, AnErasedDatabaseKeepsNoFreePages) {
    const std::wstring history = Profile(Chrome(), L"Default") + L"\\History";
    // Makes 400 rows, each with a title of 300 characters, about 120,000 characters in titles
    // alone. That fills many pages, so that erasing the rows leaves whole pages free and not just
    // gaps within a page.
    MakeDatabase(history, kChromiumHistorySchema,
                 "INSERT INTO meta VALUES ('version', '66');"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                 " INSERT INTO urls SELECT i, 'https://private.example/' || i, printf('%.300c', 't'), 1, 0,"
                 " 13300000000000000, 0 FROM n;");
    const std::wstring pagesBefore = Rows(history, "PRAGMA page_count").front();

    engine.EraseChromiumHistory(Chrome());

    EXPECT_THAT(Rows(history, "SELECT * FROM urls"), IsEmpty());
    EXPECT_THAT(Rows(history, "PRAGMA freelist_count"), ElementsAre(L"0"));
    // The rows come back as text, so the counts are compared as numbers; as strings, "9" would
    // sort after "10".
    EXPECT_LT(std::stoi(Rows(history, "PRAGMA page_count").front()), std::stoi(pagesBefore));
}

// A profile folder that is itself a guarded folder (a system folder set up inside the browser's data) is
// no profile: nothing in it is erased.
TEST_F(ChromiumCleanersTest, AProfileFolderThatIsAGuardedFolderIsLeftAlone) {
    const std::wstring guarded = Profile(Chrome(), L"Default"), other = Profile(Chrome(), L"Profile 1");
    // From here on the Default folder counts as the Windows folder, although its name and place
    // are those of an ordinary profile.
    OverrideSpecialFolder(CSIDL_WINDOWS, guarded);
    for (const std::wstring& profile : {guarded, other})
        MakeDatabase(profile + L"\\History", kChromiumHistorySchema, kHistoryRows);

    EXPECT_EQ(FindChromiumProfiles(Chrome()), std::vector<std::wstring>{other});
    engine.EraseChromiumHistory(Chrome());
    // The two addresses still present show that the guarded profile was spared, and the zero in
    // the other shows that the run did erase where it was allowed to.
    EXPECT_EQ(Rows(guarded + L"\\History", "SELECT count(*) FROM urls"), std::vector<std::wstring>{L"2"});
    EXPECT_EQ(Rows(other + L"\\History", "SELECT count(*) FROM urls"), std::vector<std::wstring>{L"0"});
}

TEST_F(ChromiumCleanersTest, FormsAndPasswordsGoWhileTheRestOfTheirDatabasesStays) {
    const std::wstring profile = Profile(Edge(), L"Profile 1");
    MakeDatabase(profile + L"\\Web Data", kChromiumWebDataSchema,
                 "INSERT INTO meta VALUES ('version', '139');"
                 "INSERT INTO autofill VALUES ('email', 'alice@private.example', 'alice@private.example', 1, 2, 3);"
                 "INSERT INTO autofill VALUES ('q', 'typed secret words', 'typed secret words', 1, 2, 1);"
                 "INSERT INTO keywords (id, short_name, keyword, favicon_url, url) VALUES"
                 " (2, 'Search', 'search.example', '', 'https://search.example/?q={searchTerms}');",
                 Journal::Persist);
    MakeDatabase(profile + L"\\Login Data", kChromiumLoginSchema,
                 "INSERT INTO meta VALUES ('version', '28');"
                 "INSERT INTO logins (origin_url, action_url, username_element, username_value, password_element,"
                 " password_value, signon_realm, date_created, blacklisted_by_user, scheme) VALUES"
                 " ('https://bank.example/login', 'https://bank.example/auth', 'user', 'alice.account',"
                 " 'pass', X'763130656E637279707465642D70617373', 'https://bank.example/', 13300000000000000, 0, 0);",
                 Journal::WalWithFrames);

    engine.EraseChromiumForms(Edge());
    engine.EraseChromiumPasswords(Edge());

    EXPECT_THAT(Rows(profile + L"\\Web Data", "SELECT * FROM autofill"), IsEmpty());
    // Search keywords share the file with the form entries, so the forms cleaner has to empty its
    // own table and leave this one.
    EXPECT_THAT(Rows(profile + L"\\Web Data", "SELECT keyword FROM keywords"), ElementsAre(L"search.example"));
    EXPECT_THAT(Rows(profile + L"\\Login Data", "SELECT * FROM logins"), IsEmpty());
    for (const wchar_t* store : {L"\\Web Data", L"\\Login Data"}) {
        EXPECT_EQ(IntegrityOf(profile + store), L"ok");
        // All the strings are looked for in both stores, side files included; one database was
        // made with a kept journal and the other with a write-ahead log so that both kinds are
        // covered.
        for (const char* erased : {"alice@private.example", "typed secret words", "alice.account", "bank.example",
                                   "v10encrypted-pass"})
            EXPECT_FALSE(StoreHolds(profile + store, erased)) << erased;
    }
}

TEST_F(ChromiumCleanersTest, ADatabaseTheBrowserHoldsIsLeftUnchangedAndTheLogSaysWhichBrowserToClose) {
    const std::wstring history = Profile(Chrome(), L"Default") + L"\\History";
    MakeDatabase(history, kChromiumHistorySchema, kHistoryRows);
    const std::string before = ReadFileBytes(history);
    {
        // The browser: an exclusive lock held by another connection that has written.
        TSqliteDatabase browser(history);
        // In exclusive locking mode the connection does not release its lock when the write ends
        // but keeps it until it is closed at the end of this block. The update sets each value to
        // itself, so the stored rows do not change.
        browser.Execute("PRAGMA locking_mode = EXCLUSIVE; UPDATE meta SET value = value");

        engine.EraseChromiumHistory(Chrome());

        EXPECT_THAT(engine.BrowsersToClose, ElementsAre(L"Google Chrome"));
        // A database in use is not counted as a failure: the browser's name goes on the list of
        // those to close, and the failure flag stays clear.
        EXPECT_FALSE(engine.StoreFailed);
        EXPECT_THAT(Lines(), ::testing::Contains(HasSubstr(L"close Google Chrome")));
    }
    // Compared after the other connection has closed. Equal bytes are stricter than equal rows, as
    // they also rule out a rewrite that kept the content.
    EXPECT_EQ(ReadFileBytes(history), before);
    EXPECT_EQ(Rows(history, "SELECT COUNT(*) FROM visits"), std::vector<std::wstring>{L"3"});
}

TEST_F(ChromiumCleanersTest, AFailureRollsEverythingBackAndTheDatabaseStaysIntact) {
    const std::wstring history = Profile(Chrome(), L"Default") + L"\\History";
    // A table that refuses its deletes, reached after the visits and addresses have been deleted.
    MakeDatabase(history, std::string(kChromiumHistorySchema) +
                              "CREATE TABLE visited_links (id INTEGER PRIMARY KEY, link_url_id INTEGER);"
                              "CREATE TRIGGER refuse BEFORE DELETE ON visited_links BEGIN SELECT RAISE(ABORT, 'no'); END;",
                 std::string(kHistoryRows) + "INSERT INTO visited_links VALUES (1, 1);");

    engine.EraseChromiumHistory(Chrome());

    // The trigger's ABORT undoes just the statement that failed; deletes made earlier in the same
    // transaction remain pending. The full counts of 3 visits and 2 addresses below therefore show
    // that the whole transaction was rolled back.
    EXPECT_TRUE(engine.StoreFailed);
    EXPECT_THAT(Lines(), ::testing::Contains(HasSubstr(L"[Error]: " + history)));
    EXPECT_EQ(Rows(history, "SELECT COUNT(*) FROM visits"), std::vector<std::wstring>{L"3"});
    EXPECT_EQ(Rows(history, "SELECT COUNT(*) FROM urls"), std::vector<std::wstring>{L"2"});
    EXPECT_EQ(IntegrityOf(history), L"ok");
}

TEST_F(ChromiumCleanersTest, AProfileWithoutAGivenStoreIsPassedBy) {
    // Creates the folder with nothing in it, so the profile is found but has none of the stores.
    // Each of the three runs then logs its start and end with nothing in between, and a missing
    // store is not reported as a failure.
    Profile(Chrome(), L"Default");
    engine.EraseChromiumCookies(Chrome());
    engine.EraseChromiumHistory(Chrome());
    engine.EraseChromiumPasswords(Chrome());
    EXPECT_THAT(Lines(), ElementsAre(L"[File] Start Deleting Google Chrome Cookies...", L"Completed.",
                                     L"[File] Start Deleting Google Chrome History...", L"Completed.",
                                     L"[File] Start Deleting Google Chrome Passwords...", L"Completed."));
    EXPECT_FALSE(engine.StoreFailed);
    EXPECT_THAT(engine.BrowsersToClose, IsEmpty());
}

TEST_F(ChromiumCleanersTest, CacheFilesOfEveryProfileAreErased) {
    const std::wstring profile = Profile(Chrome(), L"Default");
    for (const wchar_t* file : {L"Cache\\Cache_Data\\data_0", L"Cache\\Cache_Data\\f_000001", L"Code Cache\\js\\index",
                                L"GPUCache\\data_1"}) {
        MakeFolder(FolderOf(profile + L"\\" + file));
        WriteFileBytes(profile + L"\\" + file, "cached");
    }
    // A file of the profile that belongs to no cache; it must still be there after the run.
    WriteFileBytes(profile + L"\\Preferences", "{}");
    engine.EraseChromiumCache(Chrome());
    for (const wchar_t* file : {L"Cache\\Cache_Data\\data_0", L"Code Cache\\js\\index", L"GPUCache\\data_1"})
        EXPECT_FALSE(FileExists(profile + L"\\" + file)) << file;
    EXPECT_TRUE(FileExists(profile + L"\\Preferences"));
}

TEST_F(ChromiumCleanersTest, HistoryTakesTheIconsOfErasedPagesAndThePageMetricsBesideTheProfiles) {
    const std::wstring profile = Profile(Chrome(), L"Default");
    const std::wstring favicons = profile + L"\\Favicons";
    MakeDatabase(favicons, kChromiumFaviconsSchema, kFaviconRows, Journal::WalWithFrames);
    WriteFileBytes(profile + L"\\Bookmarks", kBookmarks);
    const std::wstring ukm = UserData(Chrome()) + L"\\segmentation_platform\\ukm_db";
    MakeDatabase(ukm, kChromiumUkmSchema, kUkmRows, Journal::WalWithFrames);
    // A profile whose bookmarks cannot be read: nobody can say which icons are a bookmark's, so all stay.
    const std::wstring unreadable = Profile(Chrome(), L"Profile 1");
    MakeDatabase(unreadable + L"\\Favicons", kChromiumFaviconsSchema, kFaviconRows);
    // Cut off in the middle, so it does not parse. Treating it as a file without bookmarks would
    // erase icons that may belong to one.
    WriteFileBytes(unreadable + L"\\Bookmarks", R"({"roots":{"bookmark_bar":{"children":[)");
    const std::string unreadableBefore = ReadFileBytes(unreadable + L"\\Favicons");

    engine.EraseChromiumHistory(Chrome());

    // Mapping 1 is the bookmarked page. Mapping 2 shares icon 1 but its page was only visited, so
    // it goes while the icon stays. Icon 2 goes with the clinic pages and icon 3 because no page
    // uses it, along with their bitmaps 2, 3 and 4.
    EXPECT_THAT(Rows(favicons, "SELECT id, page_url, icon_id FROM icon_mapping"),
                ElementsAre(L"1|https://news.example/|1"));
    EXPECT_THAT(Rows(favicons, "SELECT id FROM favicons"), ElementsAre(L"1"));
    EXPECT_THAT(Rows(favicons, "SELECT id, quote(image_data) FROM favicon_bitmaps"),
                ElementsAre(L"1|X'4E4557532D504E47'"));
    EXPECT_THAT(Rows(favicons, "SELECT value FROM meta"), ElementsAre(L"8"));
    for (const char* erased : {"news.example/sport", "clinic.example", "CLINIC-PNG", "orphan.example", "ORPHAN"})
        EXPECT_FALSE(StoreHolds(favicons, erased)) << erased;
    EXPECT_THAT(Rows(ukm, "SELECT * FROM metrics"), IsEmpty());
    EXPECT_THAT(Rows(ukm, "SELECT * FROM urls"), IsEmpty());
    // This table holds no addresses, so its row stays while both the page metrics and their pages
    // are emptied.
    EXPECT_THAT(Rows(ukm, "SELECT metric_hash FROM uma_metrics"), ElementsAre(L"E5F6"));
    EXPECT_FALSE(StoreHolds(ukm, "clinic.example"));
    for (const std::wstring& store : {favicons, ukm}) EXPECT_EQ(IntegrityOf(store), L"ok");
    EXPECT_EQ(ReadFileBytes(unreadable + L"\\Favicons"), unreadableBefore);
    EXPECT_FALSE(engine.StoreFailed);
}

TEST_F(ChromiumCleanersTest, SessionsGoAsWholeFilesExceptOneTheBrowserHolds) {
    const std::wstring profile = Profile(Edge(), L"Default");
    MakeFolder(profile + L"\\Sessions\\Nested");
    const wchar_t* erased[] = {L"Sessions\\Session_13390000000000001", L"Sessions\\Tabs_13390000000000001",
                               L"Current Session", L"Current Tabs", L"Last Session", L"Last Tabs"};
    // Each differs from the erased files in one way: a session name in a subfolder that is not
    // entered, another name in the same folder, and a profile file that is no session.
    const wchar_t* kept[] = {L"Sessions\\Nested\\Session_1", L"Sessions\\Notes.txt", L"Preferences"};
    for (const wchar_t* file : erased) WriteFileBytes(profile + L"\\" + file, "https://private.example/ typed-words");
    for (const wchar_t* file : kept) WriteFileBytes(profile + L"\\" + file, "stays");
    const std::wstring open = profile + L"\\Sessions\\Session_13390000000000002";
    WriteFileBytes(open, "the running session");
    {
        // Opened with no sharing, as by a running browser, so any attempt to open or delete the
        // file fails until the handle closes at the end of the block.
        UniqueFile browser(CreateFileW(open.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        engine.EraseChromiumSessions(Edge());
    }
    for (const wchar_t* file : erased) EXPECT_FALSE(FileExists(profile + L"\\" + file)) << file;
    for (const wchar_t* file : kept) EXPECT_TRUE(FileExists(profile + L"\\" + file)) << file;
    EXPECT_EQ(ReadFileBytes(open), "the running session");
    // A held session file is handled like a locked database: it is left as it was and the browser
    // is named for closing, while the other files still go.
    EXPECT_THAT(engine.BrowsersToClose, ElementsAre(L"Microsoft Edge"));
    EXPECT_EQ(Lines().front(), L"[File] Start Deleting Microsoft Edge Sessions...");
}

// Opera keeps its user data in the roaming folder: older versions the one profile in that folder itself,
// newer ones "Default" below it; the caches lie in the same place below the local folder. Vivaldi keeps
// everything below the local folder.
TEST_F(ChromiumCleanersTest, EachBrowserOfTheFamilyIsFoundWhereItKeepsItsProfilesAndCaches) {
    struct Case {
        const wchar_t* key;
        // The empty and the "Default" case for the same browser cover both layouts: in the first,
        // the user data folder is the profile and has its own "Preferences"; in the second, it
        // holds no such file and the profile lies below it.
        const wchar_t* profile;  // below the user data folder; empty: that folder itself
        bool preferences;        // the profile's own "Preferences" file
    } cases[] = {
        {L"opera", L"", true},
        {L"opera", L"Default", false},
        {L"opera-gx", L"Default", true},
        {L"vivaldi", L"Default", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.key) + L" " + c.profile);
        const TChromiumBrowser& browser = Browser(c.key);
        const std::wstring userData = UserData(browser);
        const std::wstring profile = *c.profile ? userData + L"\\" + c.profile : userData;
        MakeFolder(profile);
        if (c.preferences) WriteFileBytes(profile + L"\\Preferences", "{}");
        // Valid but without a list of profiles, so the profile has to be found from the folders
        // themselves. Being in the user data folder, it must also survive when that folder is the
        // profile being cleaned.
        WriteFileBytes(userData + L"\\Local State", "{}");
        MakeDatabase(profile + L"\\History", kChromiumHistorySchema, kHistoryRows);
        // The cache path is always built below the local folder. For a browser with roaming data
        // this is a second tree apart from the profile; for one with local data it is the profile
        // folder itself.
        const std::wstring local = sandbox.Folder(CSIDL_LOCAL_APPDATA) + L"\\" + browser.userData +
                                   (*c.profile ? L"\\" + std::wstring(c.profile) : L"");
        MakeFolder(local + L"\\Cache\\Cache_Data");
        WriteFileBytes(local + L"\\Cache\\Cache_Data\\data_0", "cached");

        EXPECT_EQ(FindChromiumProfiles(browser), std::vector<std::wstring>{profile});
        engine.EraseChromiumHistory(browser);
        engine.EraseChromiumCache(browser);

        EXPECT_THAT(Rows(profile + L"\\History", "SELECT * FROM urls"), IsEmpty());
        EXPECT_FALSE(FileExists(local + L"\\Cache\\Cache_Data\\data_0"));
        EXPECT_TRUE(FileExists(userData + L"\\Local State"));
        // The two cases with the same key use the same user data folder. Without this, the
        // "Preferences" and "History" files of the first would still lie in that folder when the
        // second expects "Default" as the sole profile.
        RemoveTree(userData);
        RemoveTree(local);
    }
}

}  // namespace
