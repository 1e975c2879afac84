/*
 * Sets one value under the policy key, creating the key when needed. The typed writers turn their
 * value into raw bytes with a size in bytes and pass it to WritePolicyRaw, which reports a failure
 * to the running test.
 */
#pragma once
// Writing policy values in a registry sandbox (tests only): under Software\Policies\Sweepora of the
// redirected HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, of any type and size.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/Policy.h"

namespace sweepora::test {

inline void WritePolicyRaw(HKEY root, const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // A failed ASSERT leaves only this function; the caller goes on.
    ASSERT_EQ(RegCreateKeyExW(root, kPolicyKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}
inline void WritePolicyDword(HKEY root, const std::wstring& name, DWORD value) {
    WritePolicyRaw(root, name, REG_DWORD, &value, sizeof value);
}
inline void WritePolicyText(HKEY root, const std::wstring& name, const std::wstring& text) {
    // The size counts the ending null: "ab" takes 6 bytes.
    WritePolicyRaw(root, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
inline void WritePolicyList(HKEY root, const std::wstring& name, const std::vector<std::wstring>& items) {
    std::wstring data;
    // Items "a" and "b" become a, null, b, null, null: 10 bytes.
    for (const std::wstring& item : items) data += item + L'\0';
    data += L'\0';
    WritePolicyRaw(root, name, REG_MULTI_SZ, data.data(), static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

}  // namespace sweepora::test
