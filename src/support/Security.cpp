/*
 * Finds the SID of the user the calling thread acts for and writes SIDs as text. CurrentUserSid
 * returns a copy of the raw bytes, which SidText accepts as input. Both answer failure with an
 * empty result.
 */
#include "support/Security.h"

#include <cstdio>

#include "support/Handles.h"

namespace sweepora {

std::vector<BYTE> CurrentUserSid() {
    UniqueKernelHandle token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.put()) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
        return {};
    DWORD size = 0;
    // Meant to fail: with no buffer it only reports the size needed.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    auto user = reinterpret_cast<TOKEN_USER*>(buffer.data());
    DWORD sidLength = GetLengthSid(user->User.Sid);
    auto first = static_cast<BYTE*>(user->User.Sid);
    // User.Sid points into the local buffer, so the bytes themselves are copied out.
    return std::vector<BYTE>(first, first + sidLength);
}

std::wstring SidText(const std::vector<BYTE>& sid) {
    // The length is checked before the header is read. GetLengthSid follows the stored
    // sub-authority count, which could reach beyond the vector.
    if (sid.size() < 8 || !IsValidSid(const_cast<BYTE*>(sid.data())) ||
        GetLengthSid(const_cast<BYTE*>(sid.data())) > sid.size())
        return {};
    PSID id = const_cast<BYTE*>(sid.data());
    const BYTE* authority = GetSidIdentifierAuthority(id)->Value;
    std::wstring text = L"S-1-";
    if (authority[0] == 0 && authority[1] == 0) {
        // The authority is stored with its highest byte first: 0,0,0,0,0,5 gives 5 and the text
        // "S-1-5".
        unsigned long value = static_cast<unsigned long>(authority[2]) << 24 | authority[3] << 16 |
                              authority[4] << 8 | authority[5];
        text += std::to_wstring(value);
    } else {
        wchar_t hex[16];
        std::swprintf(hex, 16, L"0x%02x%02x%02x%02x%02x%02x", authority[0], authority[1], authority[2],
                      authority[3], authority[4], authority[5]);
        text += hex;
    }
    for (BYTE i = 0; i < *GetSidSubAuthorityCount(id); ++i)
        text += L"-" + std::to_wstring(*GetSidSubAuthority(id, i));
    return text;
}

}  // namespace sweepora
