#pragma once
// The current user's security identifier: from the thread's token, or the process token when the thread
// has none.
#include <windows.h>

#include <string>
#include <vector>

namespace sweepora {

// The SID's bytes; empty when no token could be read.
std::vector<BYTE> CurrentUserSid();

}  // namespace sweepora
