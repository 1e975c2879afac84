/*
 * Guards a run with a named mutex, which belongs to the thread that called Take, so that thread
 * must also destroy the object.
 */
#include "erase/EraseLock.h"

#include "engine/Dustvane.h"

namespace sweepora {

std::wstring EraseLock::Name() {
    std::wstring sid = TDustvane::CurrentUserSidText();
    return L"Local\\Sweepora.Erase." + (sid.empty() ? std::wstring(L"user") : sid);
}

EraseLock::EraseLock() : mutex_(CreateMutexW(nullptr, FALSE, Name().c_str())) {}

EraseLock::~EraseLock() {
    if (held_) ReleaseMutex(mutex_.get());
}

bool EraseLock::Take(DWORD milliseconds) {
    // Waiting again while held would raise the mutex's count, which the destructor lowers only
    // once.
    if (held_ || !mutex_) return true;
    DWORD answer = WaitForSingleObject(mutex_.get(), milliseconds);
    held_ = answer == WAIT_OBJECT_0 || answer == WAIT_ABANDONED;
    return held_;
}

}  // namespace sweepora
