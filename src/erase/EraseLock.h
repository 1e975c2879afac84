#pragma once
// One erase at a time for each user: every erasing run of the user (the main window's, a scheduled one, a
// console one) holds one named mutex while it runs, so that two runs never work on the same files at once.
// The name is the user's own (its security identifier), in the session's namespace.
#include <windows.h>

#include <string>

#include "support/Handles.h"

namespace sweepora {

class EraseLock {
public:
    // Opens the user's mutex without taking it. Without a mutex (it cannot be made) Take always succeeds.
    EraseLock();
    // Gives the mutex back if it is held.
    ~EraseLock();
    EraseLock(const EraseLock&) = delete;
    EraseLock& operator=(const EraseLock&) = delete;

    // Takes the mutex, waiting up to milliseconds for the run that holds it; true once held. A mutex its
    // last holder left without giving back (the process ended) is taken as free.
    bool Take(DWORD milliseconds);

    // The mutex's name for the current user.
    static std::wstring Name();

private:
    UniqueKernelHandle mutex_;
    bool held_ = false;
};

}  // namespace sweepora
