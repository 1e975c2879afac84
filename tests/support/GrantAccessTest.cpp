/*
 * Checks that granting the current user full access to a registry key adds to the key's access
 * list instead of replacing it. The test creates a key, cuts its list down to one read-only entry
 * for Everyone, grants the access, then reads the list back and looks for both entries.
 */
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "support/Security.h"

using namespace sweepora;

TEST(GrantAccess, AddsAnEntryForTheCurrentUserAndKeepsTheOthers) {
    test::RegistrySandbox sandbox;
    UniqueRegKey key;
    // Rights are fixed when a handle is opened, so this one, opened with full access, can still
    // change the list after it is restricted.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Guarded", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);

    // Start from a list that holds one entry for Everyone (read only).
    ASSERT_TRUE(test::RestrictToReading(key.get()));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    EXPECT_FALSE(CurrentUserSid().empty());

    ASSERT_TRUE(GrantCurrentUserFullAccess(key.get()));

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(key.get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    bool everyoneKept = false, userGranted = false;
    auto user = CurrentUserSid();
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        PSID sid = &ace->SidStart;
        if (EqualSid(sid, everyone)) everyoneKept = true;
        // Every bit of KEY_ALL_ACCESS must be in the mask; a partial grant does not count.
        if (EqualSid(sid, user.data()) && (ace->Mask & KEY_ALL_ACCESS) == KEY_ALL_ACCESS) userGranted = true;
    }
    // dacl and the entries point into this descriptor, so it is freed after the loop and dacl is
    // not freed separately.
    LocalFree(descriptor);
    FreeSid(everyone);
    EXPECT_TRUE(everyoneKept);
    EXPECT_TRUE(userGranted);
}
