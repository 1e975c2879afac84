#include "ui/SingleInstance.h"

#include <string>

namespace sweepora::ui {

SingleInstance::SingleInstance(unsigned long identity) {
    // "Local\": one copy per session, as each user's session has its own data to erase.
    std::wstring name = L"Local\\SingleInstance." + std::to_wstring(identity);
    mutex_.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    DWORD error = GetLastError();
    if (mutex_) {
        first_ = error != ERROR_ALREADY_EXISTS;
    } else {
        // Denied: another copy made it with rights of its own. Any other failure tells nothing of another
        // copy, and refusing to start would leave the user without the program.
        first_ = error != ERROR_ACCESS_DENIED;
    }
}

}  // namespace sweepora::ui
