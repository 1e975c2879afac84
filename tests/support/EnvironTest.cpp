/*
 * Checks an environment block held as an object: parsed from zero-separated text, looked up by
 * name or position, edited, and written out again as heap memory. Block builds both the input and
 * the expected output, so whole blocks are compared, and BlockOf takes the object's own block,
 * checks its allocated size and frees it. The last two tests change the running process itself,
 * one through a probe variable and the other through a token privilege that is put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/Environ.h"
#include "support/Error.h"

using namespace sweepora;

namespace {

// A block from its entries, each ended by a zero, and the closing zero.
std::wstring Block(std::initializer_list<const wchar_t*> entries) {
    // {"A=1", "C=3"} gives A=1, zero, C=3, zero, zero: 9 characters. An empty list gives one zero,
    // the size expected of an empty environment.
    std::wstring block;
    for (const wchar_t* entry : entries) {
        block += entry;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// The block that GetBlock builds, exactly BlockSize characters of it.
std::wstring BlockOf(const TEnvironment& environment) {
    wchar_t* block = environment.GetBlock();
    // The length has to be passed, because the zeros between entries would end a plain C string
    // after the first one.
    std::wstring copy(block, environment.BlockSize());
    // HeapSize answers in bytes and BlockSize counts wide characters, hence the factor. The block
    // belongs to the caller and comes from the process heap.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, block), environment.BlockSize() * sizeof(wchar_t));
    HeapFree(GetProcessHeap(), 0, block);
    return copy;
}

}  // namespace

TEST(EnvironTest, LoadsABlockSkippingDriveFoldersAndFindsNamesInAnyCase) {
    std::wstring block = Block({L"=C:=C:\\Work", L"Path=C:\\a;;C:\\b;", L"NOVALUE", L"Eq=x=y", L"path=second"});
    TEnvironment environment(block.c_str());
    ASSERT_EQ(environment.Count(), 4);
    EXPECT_EQ(environment.NameAt(0), L"Path");
    EXPECT_EQ(environment.Values(L"PATH"), L"C:\\a;;C:\\b;");  // the first of two
    EXPECT_EQ(environment.Values(L"novalue"), L"");
    EXPECT_EQ(environment.ValueAt(2), L"x=y");
    EXPECT_EQ(environment.Values(L"missing"), L"");
    EXPECT_FALSE(environment.Modified());
    // Without the drive entry, and "NOVALUE" written back with its "=".
    EXPECT_EQ(BlockOf(environment), Block({L"Path=C:\\a;;C:\\b;", L"NOVALUE=", L"Eq=x=y", L"path=second"}));
    EXPECT_EQ(TEnvironment().BlockSize(), 1);
}

TEST(EnvironTest, EveryChangeKeepsTheBlockExactlyBlockSize) {
    std::wstring block = Block({L"A=1", L"BB=22", L"C=3"});
    TEnvironment environment(block.c_str());
    // Count() is one past the last position and -1 is before the first; both are ignored and
    // neither marks the environment as modified.
    environment.DeleteAt(environment.Count());
    environment.DeleteAt(-1);
    EXPECT_FALSE(environment.Modified());
    EXPECT_EQ(environment.Count(), 3);

    environment.DeleteAt(1);
    EXPECT_TRUE(environment.Modified());
    EXPECT_EQ(BlockOf(environment), Block({L"A=1", L"C=3"}));

    TEnvironment longer;
    // Assign carries the modified mark over together with the entries.
    longer.Assign(environment);
    EXPECT_TRUE(longer.Modified());
    longer.SetValueAt(0, L"a much longer value than before");
    EXPECT_EQ(BlockOf(longer), Block({L"A=a much longer value than before", L"C=3"}));
    EXPECT_EQ(BlockOf(environment), Block({L"A=1", L"C=3"}));  // the source is its own

    TEnvironment same(block.c_str());
    same.SetValueAt(0, L"1");
    EXPECT_FALSE(same.Modified());  // the same text is no change
    // Only the values go: the names and the number of entries stay.
    same.FreeValues();
    EXPECT_EQ(same.Count(), 3);
    EXPECT_EQ(BlockOf(same), Block({L"A=", L"BB=", L"C="}));
}

TEST(EnvironTest, DeleteAtOnTheProcessSnapshotRemovesTheVariableFromTheProcess) {
    SetEnvironmentVariableW(L"SWEEPORA_PROBE", L"1");
    LPWCH current = GetEnvironmentStringsW();
    // The system's strings are freed before the object is used, so it has to hold its own copy.
    TEnvironment now(current);
    FreeEnvironmentStringsW(current);
    auto position = [](const TEnvironment& environment) {
        for (int i = 0; i < environment.Count(); ++i)
            if (environment.NameAt(i) == L"SWEEPORA_PROBE") return i;
        return -1;
    };
    // Another environment's deletion leaves the process alone.
    now.DeleteAt(position(now));
    wchar_t value[8];
    EXPECT_GT(GetEnvironmentVariableW(L"SWEEPORA_PROBE", value, 8), 0u);

    // A fresh snapshot still has the probe, since the deletion above changed only the local
    // object.
    LPWCH again = GetEnvironmentStringsW();
    ProcessEnvironment().Assign(TEnvironment(again));
    FreeEnvironmentStringsW(again);
    ProcessEnvironment().DeleteAt(position(ProcessEnvironment()));
    EXPECT_EQ(position(ProcessEnvironment()), -1);
    EXPECT_EQ(GetEnvironmentVariableW(L"SWEEPORA_PROBE", value, 8), 0u);
}

TEST(EnvironTest, SetTokenPrivilegeEnablesAndRestores) {
    // PrivilegeCheck tells whether the privilege is enabled, not merely present in the token.
    auto enabled = [] {
        HANDLE token;
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
        LUID luid;
        LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &luid);
        PRIVILEGE_SET set{1, PRIVILEGE_SET_ALL_NECESSARY, {{luid, 0}}};
        BOOL result = FALSE;
        PrivilegeCheck(token, &set, &result);
        CloseHandle(token);
        return result != FALSE;
    };
    // The call can enable only a privilege the token already holds, so the account running the
    // test must have this one. The earlier attributes are kept for the restore below.
    DWORD previous = SetTokenPrivilege(L"SeDebugPrivilege", SE_PRIVILEGE_ENABLED);
    EXPECT_TRUE(enabled());
    // Asking again for what the token already holds answers with the attributes asked for.
    EXPECT_EQ(SetTokenPrivilege(L"SeDebugPrivilege", SE_PRIVILEGE_ENABLED), static_cast<DWORD>(SE_PRIVILEGE_ENABLED));
    SetTokenPrivilege(L"SeDebugPrivilege", previous);
    EXPECT_EQ(enabled(), (previous & SE_PRIVILEGE_ENABLED) != 0);
    EXPECT_THROW(SetTokenPrivilege(L"SeNoSuchPrivilege", SE_PRIVILEGE_ENABLED), AppError);
}
