#pragma once
// The current user's security identifier: from the thread's token, or the process token when the thread
// has none.
#include <windows.h>

#include <string>
#include <vector>

namespace sweepora {

// The SID's bytes; empty when no token could be read.
std::vector<BYTE> CurrentUserSid();

// The standard text form of a SID: "S-1-", the identifier authority (decimal when its two high bytes are
// zero, otherwise "0x" and its six bytes in lower-case hexadecimal), then "-" and each sub-authority in
// unsigned decimal. Empty for bytes that are not a valid SID.
std::wstring SidText(const std::vector<BYTE>& sid);

}  // namespace sweepora
