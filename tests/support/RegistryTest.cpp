/*
 * Runs TRegistry and the free registry functions against keys prepared by the tests themselves.
 * One TRegistry serves as a cursor: opening a key moves it there, and the reads, writes and
 * listings that follow act on that key until another is opened or CloseKey is called. Missing
 * things answer with false, empty or -1, while a value of the wrong kind or a refused write raises
 * AppError. Each test gets a new fixture, so no open key carries over.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/Sandbox.h"
#include "support/Error.h"
#include "support/Handles.h"
#include "support/Registry.h"

using namespace sweepora;
using sweepora::test::RegistrySandbox;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Declared before reg, so it is set up first and taken down last: reg's destructor still runs
    // inside the sandbox.
    RegistrySandbox sandbox;
    TRegistry reg;
};

}  // namespace

TEST_F(RegistryTest, MissingKeysOpenQuietlyAndMissingValuesReadEmpty) {
    // The second argument decides whether a missing key is created. With false nothing may be left
    // behind, which the KeyExists check below confirms.
    EXPECT_FALSE(reg.OpenKey(L"Software\\Absent", false));
    EXPECT_FALSE(reg.OpenKeyReadOnly(L"Software\\Absent"));
    EXPECT_FALSE(reg.KeyExists(L"Software\\Absent"));
    // No key is open after the failed attempts, and listing then gives an empty result instead of
    // an error.
    EXPECT_TRUE(reg.GetValueNames().empty());

    ASSERT_TRUE(reg.OpenKey(L"Software\\A\\B\\C", true));  // parents made too
    EXPECT_TRUE(reg.KeyExists(L"Software\\A\\B"));
    EXPECT_EQ(reg.ReadString(L"missing"), L"");
    EXPECT_FALSE(reg.ValueExists(L"missing"));
    // -1 and not 0, so that a missing value differs from one that holds no bytes.
    EXPECT_EQ(reg.GetDataSize(L"missing"), -1);
    EXPECT_TRUE(reg.ReadBinaryData(L"missing").empty());
}

TEST_F(RegistryTest, StringsRoundTripAndStringsWithoutTerminatorAreMeasured) {
    ASSERT_TRUE(reg.OpenKey(L"Software\\S", true));
    reg.WriteString(L"text", L"caf\u00E9 \u4E2D");
    EXPECT_EQ(reg.ReadString(L"text"), L"caf\u00E9 \u4E2D");
    // An empty name addresses the key's default value.
    reg.WriteString(L"", L"default");
    EXPECT_EQ(reg.ReadString(L""), L"default");

    // Another program may store a string without its closing zero.
    const wchar_t raw[] = {L'a', L'b', L'c'};
    // Written past WriteString to leave out the terminator: sizeof(raw) is 6, three characters of
    // two bytes. The reader has to take the length from the stored size, since a search for a zero
    // would run past the data.
    ASSERT_EQ(RegSetValueExW(reg.CurrentKey(), L"raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof(raw)),
              ERROR_SUCCESS);
    EXPECT_EQ(reg.ReadString(L"raw"), L"abc");
}

TEST_F(RegistryTest, WrongKindsRaiseErrorsThatNameTheValue) {
    ASSERT_TRUE(reg.OpenKey(L"Software\\K", true));
    reg.WriteInteger(L"number", 7);
    reg.WriteBinaryData(L"blob", {1, 2, 3});
    reg.WriteString(L"text", L"x");
    try {
        reg.ReadString(L"number");
        // Reached only if ReadString returns, so a silent conversion of the number to text fails
        // the test.
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The quotes are part of the searched text: the message has to show the value's name in
        // single quotes.
        EXPECT_NE(e.Text().find(L"'number'"), std::wstring::npos);
    }
    EXPECT_THROW(reg.ReadBinaryData(L"text"), AppError);
    EXPECT_THROW(reg.ReadInteger(L"blob"), AppError);
    // The failed read of "number" as text has left the value itself untouched.
    EXPECT_EQ(reg.ReadInteger(L"number"), 7);
}

TEST_F(RegistryTest, BinaryValuesKeepTheirBytesAndSize) {
    ASSERT_TRUE(reg.OpenKey(L"Software\\B", true));
    // Zeros at the start, inside and at the end show that the length comes from the byte count;
    // handling as text would cut the data short.
    std::vector<BYTE> data{0, 255, 0, 10, 13, 0};
    reg.WriteBinaryData(L"Filters", data);
    EXPECT_EQ(reg.ReadBinaryData(L"Filters"), data);
    EXPECT_EQ(reg.GetDataSize(L"Filters"), 6);
    reg.WriteBinaryData(L"Empty", {});
    // An empty value and a missing one both read as empty data, so only ValueExists tells them
    // apart here.
    EXPECT_TRUE(reg.ValueExists(L"Empty"));
    EXPECT_TRUE(reg.ReadBinaryData(L"Empty").empty());
}

TEST_F(RegistryTest, WriteFailureRaisesAnErrorNamingTheValue) {
    ASSERT_TRUE(reg.OpenKey(L"Software\\R", true));
    // The key has to exist before it can be opened for reading only. Reopening it that way leaves
    // a handle without write access, which makes the next write fail.
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly(L"Software\\R"));
    try {
        reg.WriteString(L"Cookies", L"-1");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_NE(e.Text().find(L"'Cookies'"), std::wstring::npos);
    }
}

TEST_F(RegistryTest, RenameOnlyWhenOldExistsAndNewDoesNot) {
    ASSERT_TRUE(reg.OpenKey(L"Software\\Rn", true));
    reg.WriteString(L"old", L"1");
    reg.WriteString(L"taken", L"2");

    reg.RenameValue(L"old", L"taken");  // new exists: nothing happens
    EXPECT_EQ(reg.ReadString(L"old"), L"1");
    EXPECT_EQ(reg.ReadString(L"taken"), L"2");

    reg.RenameValue(L"absent", L"other");  // old missing: nothing happens
    EXPECT_FALSE(reg.ValueExists(L"other"));

    reg.RenameValue(L"old", L"new");
    EXPECT_FALSE(reg.ValueExists(L"old"));
    EXPECT_EQ(reg.ReadString(L"new"), L"1");
}

TEST_F(RegistryTest, NamesAreListedAndDeleteKeyRemovesEverythingBelow) {
    ASSERT_TRUE(reg.OpenKey(L"Software\\T\\One\\Deep", true));
    reg.WriteString(L"v", L"x");
    ASSERT_TRUE(reg.OpenKey(L"Software\\T\\Two", true));
    // Paths count from the root, not from the key open at the moment. Otherwise this would create
    // a second Software\T below the earlier key, and the listing would not find One and Two.
    ASSERT_TRUE(reg.OpenKey(L"Software\\T", true));
    reg.WriteString(L"a", L"");
    reg.WriteString(L"b", L"");
    auto keys = reg.GetKeyNames();
    // The registry promises no order for subkeys, so the names are sorted before the comparison.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"One", L"Two"}));
    EXPECT_EQ(reg.GetValueNames().size(), 2u);
    reg.CloseKey();

    EXPECT_TRUE(reg.DeleteKey(L"Software\\T"));
    EXPECT_FALSE(reg.KeyExists(L"Software\\T"));
    EXPECT_TRUE(reg.KeyExists(L"Software"));
    // Deleting what is already gone gives false, not an error. DeleteValue below does the same
    // with no key open.
    EXPECT_FALSE(reg.DeleteKey(L"Software\\T"));
    EXPECT_TRUE(reg.DeleteValue(L"nothing") == false);

    // An empty path never means the root itself.
    ASSERT_TRUE(reg.OpenKey(L"Software\\Kept", true));
    reg.CloseKey();
    EXPECT_FALSE(reg.DeleteKey(L""));
    EXPECT_TRUE(reg.KeyExists(L"Software\\Kept"));
}

TEST_F(RegistryTest, ChangeNotificationFiresOncePerArmingForSubKeysToo) {
    ASSERT_TRUE(reg.OpenKey(L"Software\\Watched\\Sub", true));
    ASSERT_TRUE(reg.OpenKeyReadOnly(L"Software\\Watched"));
    // The second argument, FALSE, makes this an auto-reset event: a successful wait clears it.
    // Without that, the wait after the second write would still see the first signal.
    UniqueKernelHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // The writes land in Sub, one level below the watched key, so true (include subkeys) is
    // needed. REG_NOTIFY_CHANGE_LAST_SET is the flag that covers written values.
    ASSERT_TRUE(reg.NotifyChange(event.get(), true, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET));

    auto writeFromAnotherThread = [](const wchar_t* name) {
        std::thread([name] { WriteRegString(HKEY_CURRENT_USER, L"Software\\Watched\\Sub", name, L"x"); }).join();
    };
    // The registry sets the event in the write itself: once the writing thread is done, a signal that comes
    // at all is there.
    writeFromAnotherThread(L"first");
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);

    writeFromAnotherThread(L"second");  // not re-armed: no signal
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

    ASSERT_TRUE(reg.NotifyChange(event.get(), true, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET));
    writeFromAnotherThread(L"third");
    EXPECT_EQ(WaitForSingleObject(event.get(), 2000), WAIT_OBJECT_0);
}

TEST_F(RegistryTest, PlainFunctions) {
    const std::wstring run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, run));
    EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, run, L"Sweepora"));  // absent key: silent
    // A negative length is refused before the key is created, as the next check shows.
    EXPECT_FALSE(WriteRegData(HKEY_CURRENT_USER, run, L"x", -1, "", REG_SZ));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, run));

    // 48 characters, so the size check below expects (48 + 1) * 2 = 98 bytes.
    const std::wstring command = L"\"C:\\Program Files\\Sweepora\\Sweepora.exe\" -hidden";
    WriteRegString(HKEY_CURRENT_USER, run, L"Sweepora", command);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, run));
    TRegistry check;
    ASSERT_TRUE(check.OpenKeyReadOnly(run));
    EXPECT_EQ(check.ReadString(L"Sweepora"), command);
    // The text's bytes including its terminating zero.
    EXPECT_EQ(check.GetDataSize(L"Sweepora"), static_cast<long>((command.size() + 1) * sizeof(wchar_t)));
    check.CloseKey();

    EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, run, L"Sweepora"));
    // The key still exists now and only the value is gone; the answer is the same false as for an
    // absent key.
    EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, run, L"Sweepora"));
}

TEST_F(RegistryTest, RootsAreIndependent) {
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", true));
    machine.WriteString(L"Tool", L"tool.exe");
    // reg works under the current user's root, so a key made at the same path under the machine
    // root must not show up there.
    EXPECT_FALSE(reg.KeyExists(L"Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
}
