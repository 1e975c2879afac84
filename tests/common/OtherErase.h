#pragma once
// Another erase of this user, as the lock sees it: a thread of its own takes the user's EraseLock and holds
// it until ReleaseAfter lets it go (or the object ends).
#include <windows.h>

#include <thread>

#include "erase/EraseLock.h"
#include "support/Handles.h"

namespace sweepora::test {

class OtherErase {
public:
    OtherErase() {
        holder_ = std::thread([this] {
            EraseLock lock;
            held_ = lock.Take(INFINITE);
            SetEvent(taken_.get());
            WaitForSingleObject(release_.get(), INFINITE);
        });
        WaitForSingleObject(taken_.get(), 10000);
    }
    ~OtherErase() {
        SetEvent(release_.get());
        if (releaser_.joinable()) releaser_.join();
        holder_.join();
    }
    OtherErase(const OtherErase&) = delete;
    OtherErase& operator=(const OtherErase&) = delete;

    // True once the thread holds the lock.
    bool Holds() const { return held_; }
    // Lets the lock go after milliseconds, from another thread, while the caller goes on.
    void ReleaseAfter(DWORD milliseconds) {
        releaser_ = std::thread([this, milliseconds] {
            Sleep(milliseconds);
            SetEvent(release_.get());
        });
    }

private:
    UniqueKernelHandle taken_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueKernelHandle release_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    bool held_ = false;
    std::thread holder_, releaser_;
};

}  // namespace sweepora::test
