/*
 * Runs a registry cleaning engine against keys under HKEY_CURRENT_USER and checks what it deletes,
 * keeps, creates and logs. Tests seed keys or values through the fixture helpers, call the engine,
 * then compare the remaining registry state or the events captured by the recorder. Steps within a
 * test build on each other: a later call works on what the earlier one left, so the order matters
 * and the recorder is cleared where only the next calls should count.
 */
#include <windows.h>
#include <aclapi.h>

#include <gmock/gmock.h>

#include <algorithm>

#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/Registry.h"
#include "support/Security.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

const std::wstring kKey = L"Software\\Scratch\\Tracks";

class DustvaneRegistryTest : public SandboxTest {
protected:
    static void Value(const std::wstring& key, const std::wstring& name) { WriteRegString(HKEY_CURRENT_USER, key, name, L"x"); }
    static void Key(const std::wstring& key) { WriteRegString(HKEY_CURRENT_USER, key, L"v", L"x"); }
    static bool Exists(const std::wstring& key) { return KeyExists(HKEY_CURRENT_USER, key); }
    static std::vector<std::wstring> Values(const std::wstring& key) {
        TRegistry registry;
        registry.OpenKeyReadOnly(key);
        return registry.GetValueNames();
    }

    TDustvane engine;
    // Declared after the engine because it is constructed from it; it is also destroyed first,
    // while the engine still exists.
    LogRecorder log{engine};
};

}  // namespace

TEST_F(DustvaneRegistryTest, DeleteKeyValuesFiltersByContainedTextIgnoringCase) {
    struct Case {
        std::wstring filter;
        std::vector<std::wstring> kept;
    };
    const Case cases[] = {
        {L"url", {L"MRUList"}},
        {L"  url  ", {L"MRUList"}},  // trimmed
        {L"None", {}},              // exactly "None" is no filter
        {L"   ", {}},
        {L"", {}},
        {L"none", {L"url1", L"URL2", L"MRUList"}},  // a real filter that matches nothing
    };
    for (const auto& c : cases) {
        // Seeded again for each row, since the row before may have deleted some or all of these
        // values.
        for (auto name : {L"url1", L"URL2", L"MRUList"}) Value(kKey, name);
        engine.DeleteKeyValues(HKEY_CURRENT_USER, kKey, c.filter);
        auto kept = Values(kKey);
        // Both sides are sorted so registry enumeration order does not matter. The sort is
        // case-sensitive: the last row becomes MRUList, URL2, url1.
        std::sort(kept.begin(), kept.end());
        auto expected = c.kept;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << "filter " << testing::PrintToString(c.filter);
        // Even when no value is left, the key itself must remain.
        EXPECT_TRUE(Exists(kKey));
    }
    // The last row deleted nothing, so all three values are still there for the logging checks.
    log.written.clear();
    engine.DeleteKeyValues(HKEY_CURRENT_USER, kKey, L"url");
    EXPECT_THAT(log.Lines(), UnorderedElementsAre(L"[Registry] Deleted: url1", L"[Registry] Deleted: URL2"));
    log.written.clear();
    engine.DeleteKeyValue(HKEY_CURRENT_USER, kKey, L"MRUList");
    // A missing value or key must pass silently: three calls, one log line.
    engine.DeleteKeyValue(HKEY_CURRENT_USER, kKey, L"missing");
    engine.DeleteKeyValues(HKEY_CURRENT_USER, kKey + L"\\Missing", L"");
    EXPECT_THAT(log.Lines(), ElementsAre(L"[Registry] Deleted: MRUList"));
    EXPECT_TRUE(Values(kKey).empty());
}

// Keep does not match the filter but is still searched. Below does not match either, yet goes with
// its parent CacheOne and gets no log line of its own, so three keys vanish with two lines.
TEST_F(DustvaneRegistryTest, DeleteKeyTreeWithAFilterReachesMatchingKeysBelowOthers) {
    Key(kKey + L"\\Keep\\CacheOne\\Below");
    Key(kKey + L"\\Keep\\Other");
    Key(kKey + L"\\cache2");
    Value(kKey, L"own");
    engine.DeleteKeyTree(HKEY_CURRENT_USER, kKey, false, false, L"Cache");
    EXPECT_TRUE(Exists(kKey + L"\\Keep\\Other"));
    EXPECT_FALSE(Exists(kKey + L"\\Keep\\CacheOne"));
    EXPECT_FALSE(Exists(kKey + L"\\cache2"));
    EXPECT_EQ(Values(kKey), std::vector<std::wstring>{L"own"});
    EXPECT_THAT(log.Lines(), UnorderedElementsAre(L"[Registry] Deleted: " + kKey + L"\\Keep\\CacheOne",
                                                  L"[Registry] Deleted: " + kKey + L"\\cache2"));
}

TEST_F(DustvaneRegistryTest, DeleteKeyTreeSparesExcludedKeysButNotTheirSubKeys) {
    Key(kKey + L"\\Spared\\Child");
    Key(kKey + L"\\Gone");
    Value(kKey, L"own");
    // The exclusion is written in different case from the created key, so the match must ignore
    // case.
    engine.ExcludedKeys = {L"SOFTWARE\\scratch\\TRACKS\\spared"};
    engine.DeleteKeyTree(HKEY_CURRENT_USER, kKey, false, true, L"None");
    EXPECT_TRUE(Exists(kKey + L"\\Spared"));
    EXPECT_FALSE(Exists(kKey + L"\\Spared\\Child"));
    EXPECT_FALSE(Exists(kKey + L"\\Gone"));
    EXPECT_TRUE(Values(kKey).empty());
    EXPECT_TRUE(engine.ExcludedKeys.empty());

    // The previous call emptied the exclusions, so Spared is no longer protected and the whole
    // tree goes, root included. The root is logged last, after everything below it.
    engine.DeleteKeyTree(HKEY_CURRENT_USER, kKey, true, false, L"");
    EXPECT_FALSE(Exists(kKey));
    EXPECT_EQ(log.Lines().back(), L"[Registry] Deleted: " + kKey);
}

TEST_F(DustvaneRegistryTest, ExcludedKeysAreEmptiedAlsoWhenTheCallFails) {
    Key(kKey + L"\\Gone");
    // Deleting Gone writes a log event, so the exception is thrown from inside DeleteKeyTree and
    // leaves it midway. Other is excluded instead of Gone, so that there is something to delete.
    engine.OnWriteLog = [](TDustvane&, int64_t, const std::wstring&) { throw std::runtime_error("listener failed"); };
    engine.ExcludedKeys = {kKey + L"\\Other"};
    EXPECT_THROW(engine.DeleteKeyTree(HKEY_CURRENT_USER, kKey, false, false, L""), std::runtime_error);
    EXPECT_TRUE(engine.ExcludedKeys.empty());
}

TEST_F(DustvaneRegistryTest, KeepListsAreReadIgnoringCaseAndCreatedWhenMissing) {
    // The entries of a keep list are the value names; the data written here is just a filler.
    Value(L"Software\\Sweepora\\KeepList\\cookies_ie", L"Example.com");
    Value(L"Software\\Sweepora\\KeepList\\cookies_ie", L"other.org");
    auto list = engine.LoadKeepList(L"cookies_ie").value();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.count(L"example.COM"), 1u);
    EXPECT_EQ(list.count(L"example.net"), 0u);

    // Loading a list that does not exist yields an empty list, not a failure, and leaves its key
    // behind.
    EXPECT_TRUE(engine.LoadKeepList(L"url_ie").value().empty());
    EXPECT_TRUE(Exists(L"Software\\Sweepora\\KeepList\\url_ie"));
}

TEST_F(DustvaneRegistryTest, LogEventsCarryTheRunningTotalAndHonourLogEnabled) {
    const std::wstring file = scratch / L"known.bin";
    WriteFileBytes(file, std::string(1234, 'k'));
    engine.EraseFile(file);  // the running total now holds the file's size
    ASSERT_FALSE(FileExists(file));
    log.written.clear();
    log.progress.clear();
    log.totals.clear();
    engine.WriteLog(L"Completed.");
    // Switching the log off holds back only the written event: "second" is absent from the lines
    // but still arrives as progress.
    engine.LogEnabled = false;
    engine.WriteLog(L"second");
    EXPECT_THAT(log.Lines(), ElementsAre(L"Completed."));
    ASSERT_EQ(log.progress.size(), 2u);
    EXPECT_EQ(log.progress[1].text, L"second");
    EXPECT_THAT(log.totals, ElementsAre(0, 0));
    EXPECT_EQ(log.written[0].released, 1234);
    EXPECT_EQ(log.progress[0].released, 1234);
    // Each event carries the total so far, not an increment, so 1234 repeats although nothing was
    // erased between the two calls.
    EXPECT_EQ(log.progress[1].released, 1234);
}

TEST_F(DustvaneRegistryTest, CollectSubKeysListsParentsBeforeChildrenAndGrantsAccess) {
    // Only the deeper key is written; A comes into being as its parent and must be listed too.
    Key(kKey + L"\\A\\B");
    Key(kKey + L"\\C");
    // A key the user may only read: collecting it makes it deletable.
    UniqueRegKey locked;
    // WRITE_DAC is the right needed to replace the key's access list.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kKey + L"\\C").c_str(), 0, WRITE_DAC, locked.put()), ERROR_SUCCESS);
    PACL readOnly = nullptr;
    auto user = CurrentUserSid();
    {
        EXPLICIT_ACCESSW entry{};
        entry.grfAccessPermissions = KEY_READ;
        entry.grfAccessMode = SET_ACCESS;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        // The entry only points into this buffer, so user must outlive the SetEntriesInAclW call.
        entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(user.data());
        ASSERT_EQ(SetEntriesInAclW(1, &entry, nullptr, &readOnly), static_cast<DWORD>(ERROR_SUCCESS));
    }
    // The protected flag blocks inherited entries, which could otherwise give write access back.
    ASSERT_EQ(SetSecurityInfo(locked.get(), SE_REGISTRY_KEY,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              readOnly, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    LocalFree(readOnly);
    locked.reset();
    UniqueRegKey probe;
    // Proves the lock works; without this, the final check could pass even if CollectSubKeys
    // granted nothing.
    ASSERT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (kKey + L"\\C").c_str(), 0, KEY_SET_VALUE, probe.put()), ERROR_SUCCESS);

    std::vector<std::wstring> list;
    engine.CollectSubKeys(HKEY_CURRENT_USER, kKey, list);
    EXPECT_THAT(list, UnorderedElementsAre(kKey + L"\\A", kKey + L"\\A\\B", kKey + L"\\C"));
    // Only parent before child is fixed, not the order of siblings. Walking such a list backwards
    // meets children before their parents.
    EXPECT_LT(std::find(list.begin(), list.end(), kKey + L"\\A"), std::find(list.begin(), list.end(), kKey + L"\\A\\B"));
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kKey + L"\\C").c_str(), 0, KEY_SET_VALUE, probe.put()), ERROR_SUCCESS);
}
