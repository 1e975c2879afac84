/*
 * Checks how a keep list is read from, written to and matched against the registry, where each
 * item is the name of a value with empty data. Most tests seed a key directly, call the function
 * under test and read the value names back, so reading and writing are not used to prove each
 * other. Writing hands each unwanted value to a callback supplied by the caller, and the tests use
 * that callback to look at the key in the middle of a write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "keeper/KeepListStore.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::UnorderedElementsAre;

namespace {

class KeepListStoreTest : public ::testing::Test {
protected:
    // Built anew with the fixture for each test, before the test body touches the registry.
    RegistrySandbox sandbox;

    static std::vector<std::wstring> Stored(const std::wstring& list) {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(KeepListKeyPath(list))) return {};
        return registry.GetValueNames();
    }
    static void Store(const std::wstring& list, const std::vector<std::wstring>& items) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(KeepListKeyPath(list), true));
        for (const auto& item : items) registry.WriteString(item, L"");
    }
    // Has the shape of the callback that WriteKeepList takes. The key is opened without being
    // created, so a missing key stays missing.
    static void DeleteValue(const std::wstring& keyPath, const std::wstring& name) {
        TRegistry registry;
        if (registry.OpenKey(keyPath, false)) registry.DeleteValue(name);
    }
};

TEST_F(KeepListStoreTest, ReadingAMissingListCreatesItsKeyEmpty) {
    StoredKeepList missing = ReadStoredKeepList(L"url_ie");
    EXPECT_TRUE(missing.items.empty());
    // A list that was never stored counts as completely read; the flag is what separates it from
    // one that could not be read.
    EXPECT_TRUE(missing.complete);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\url_ie"));
    Store(L"url_ie", {L"http://a.com", L"http://b.com"});
    StoredKeepList stored = ReadStoredKeepList(L"url_ie");
    EXPECT_THAT(stored.items, UnorderedElementsAre(L"http://a.com", L"http://b.com"));
    EXPECT_TRUE(stored.complete);
}

// A list the user may only read is read whole; one the user may not read at all is not known.
TEST_F(KeepListStoreTest, AListTheUserMayOnlyReadIsWholeAndOneNotReadableIsIncomplete) {
    struct Case {
        const wchar_t* access;  // as a security descriptor's text
        std::vector<std::wstring> items;
        bool complete;
    };
    const Case cases[] = {
        {L"D:P(A;;KR;;;WD)", {L"http://a.com"}, true},
        {L"D:P", {}, false},
    };
    Store(L"url_ie", {L"http://a.com"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.access)));
        ASSERT_TRUE(SetKeyAccess(KeepListKeyPath(L"url_ie"), c.access));
        StoredKeepList stored = ReadStoredKeepList(L"url_ie");
        // Full access returns before the results are compared, so a mismatch cannot leave the key
        // locked for the next case.
        EXPECT_TRUE(SetKeyAccess(KeepListKeyPath(L"url_ie"), L"D:P(A;;KA;;;WD)"));
        EXPECT_EQ(stored.items, c.items);
        EXPECT_EQ(stored.complete, c.complete);
    }
}

// Every value the user keeps is in the key before any other value is deleted, so the list is never lost.
TEST_F(KeepListStoreTest, WritingStoresTheNewItemsBeforeItDeletesTheOthers) {
    // Against the new items, .old.com stays, .Both.com matches .both.com, .new.net is added and
    // .gone.org is the one value to delete.
    Store(L"cookies_firefox", {L".old.com", L".Both.com", L".gone.org"});
    const std::vector<std::wstring> items = {L".both.com", L".new.net", L".old.com"};
    std::vector<std::wstring> deleted;
    WriteKeepList(L"cookies_firefox", items, [&](const std::wstring& keyPath, const std::wstring& name) {
        EXPECT_EQ(keyPath, L"Software\\Sweepora\\KeepList\\cookies_firefox");
        // Reads the key afresh inside the callback, before this deletion takes place, so a write
        // that deleted first would be caught here.
        std::vector<std::wstring> now = Stored(L"cookies_firefox");
        for (const auto& item : items) EXPECT_TRUE(IsKept(now, item)) << "missing while deleting " << name;
        deleted.push_back(name);
        DeleteValue(keyPath, name);
    });
    EXPECT_EQ(deleted, std::vector<std::wstring>{L".gone.org"});  // ".Both.com" is ".both.com" to the registry
    std::vector<std::wstring> stored = Stored(L"cookies_firefox");
    // Registry value names ignore case, so writing .both.com does not create a second value beside
    // .Both.com; a count of four would mean a leftover.
    EXPECT_EQ(stored.size(), 3u);
    for (const auto& item : items) EXPECT_TRUE(IsKept(stored, item));

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(KeepListKeyPath(L"cookies_firefox")));
    EXPECT_EQ(registry.ReadString(L".new.net"), L"");
    EXPECT_EQ(registry.GetDataSize(L".new.net"), 2);  // an empty string: its terminating zero only
}

TEST_F(KeepListStoreTest, WritingAnEmptyListLeavesTheKeyWithoutValues) {
    Store(L"cookies_ie", {L"a.com", L"b.com"});
    // With nothing to keep, both values go through the callback, while the key itself remains.
    WriteKeepList(L"cookies_ie", {}, DeleteValue);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\cookies_ie"));
    EXPECT_TRUE(Stored(L"cookies_ie").empty());
}

TEST(KeepListIsKeptTest, LetterCaseIsIgnored) {
    const std::vector<std::wstring> items = {L"Example.com", L"www.b.org"};
    EXPECT_TRUE(IsKept(items, L"example.COM"));
    EXPECT_TRUE(IsKept(items, L"WWW.B.ORG"));
    // Whole names are compared: a leading dot makes a different item, and an empty list keeps
    // nothing, not even the empty text.
    EXPECT_FALSE(IsKept(items, L".example.com"));
    EXPECT_FALSE(IsKept({}, L""));
}

}  // namespace
