#include "support/Security.h"

#include "support/Handles.h"

namespace sweepora {

std::vector<BYTE> CurrentUserSid() {
    UniqueKernelHandle token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.put()) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
        return {};
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    auto user = reinterpret_cast<TOKEN_USER*>(buffer.data());
    DWORD sidLength = GetLengthSid(user->User.Sid);
    auto first = static_cast<BYTE*>(user->User.Sid);
    return std::vector<BYTE>(first, first + sidLength);
}

}  // namespace sweepora
