#pragma once
// TJunker: the junk scan on a worker thread of its own, for the junk window. It touches no control: the
// start step (which roots, which masks) and the finish step run on the user-interface thread while the
// worker waits, and found files are handed over in batches (at most one hand-over per BatchInterval) that
// the worker does not wait for. Batches arrive in the order found, all of them before the finish step.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "junk/JunkScan.h"
#include "support/Handles.h"
#include "support/ThreadCalls.h"

namespace sweepora {

class TJunker {
public:
    struct Request {
        std::vector<std::wstring> roots;
        std::vector<std::wstring> masks;
    };

    // calls: how the worker reaches the user-interface thread (the window's). Start runs the worker.
    explicit TJunker(std::unique_ptr<ThreadCalls> calls) : calls_(std::move(calls)) {}
    // Stops a running worker and waits for it; its finish step still runs.
    ~TJunker();
    TJunker(const TJunker&) = delete;
    TJunker& operator=(const TJunker&) = delete;

    unsigned BatchInterval = 50;  // milliseconds
    // The worker waits while this many found files wait for the window, so that what is still to be listed
    // after a stop stays small.
    size_t MaxPending = 250;

    // All three run on the user-interface thread.
    std::function<Request()> CollectDrives;
    std::function<void(const std::vector<TJunkFile>& batch)> OnFound;
    // error: what ended the worker early, if anything.
    std::function<void(std::exception_ptr error)> ScanFinished;

    void Start();
    // Ends the walk within a few entries; may be called from any thread.
    void Stop() noexcept;
    // True from Start until the finish step has run.
    bool Running() const noexcept { return running_; }
    // Waits (running the worker's calls meanwhile) until the worker has ended.
    void WaitFor();

private:
    static DWORD WINAPI ThreadProc(void* self) noexcept;
    void Execute();
    void Found(const TJunkFile& file);
    void HandOverWhenDue();
    void HandOver();  // user-interface thread

    TJunkScan scan_;
    std::unique_ptr<ThreadCalls> calls_;
    UniqueKernelHandle thread_;
    std::atomic<bool> running_{false};

    std::mutex mutex_;
    std::condition_variable drained_;
    std::vector<TJunkFile> pending_;
    bool handOverQueued_ = false;
    ULONGLONG lastHandOver_ = 0;
};

}  // namespace sweepora
