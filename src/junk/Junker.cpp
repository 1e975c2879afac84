#include "junk/Junker.h"

#include <chrono>

#include "support/Error.h"

namespace sweepora {

TJunker::~TJunker() {
    if (!thread_) return;
    Stop();
    WaitFor();
}

void TJunker::Start() {
    if (running_) return;
    running_ = true;
    thread_.reset(CreateThread(nullptr, 0, &ThreadProc, this, 0, nullptr));
    if (!thread_) {
        running_ = false;
        throw AppError(L"Cannot start the junk scan: " + SystemErrorText(GetLastError()));
    }
}

void TJunker::WaitFor() {
    if (thread_) calls_->WaitFor(thread_.get());
}

DWORD WINAPI TJunker::ThreadProc(void* self) noexcept {
    static_cast<TJunker*>(self)->Execute();
    return 0;
}

void TJunker::Execute() {
    std::exception_ptr error;
    try {
        Request request;
        calls_->Send([&] {
            if (CollectDrives) request = CollectDrives();
        });
        scan_.Roots = std::move(request.roots);
        scan_.Masks = std::move(request.masks);
        scan_.OnFound = [this](const TJunkFile& file) { Found(file); };
        scan_.OnTick = [this] { HandOverWhenDue(); };
        scan_.Run();
    } catch (...) {
        error = std::current_exception();
    }
    try {
        calls_->Send([&] {
            running_ = false;
            HandOver();  // what is still pending comes before the end
            if (ScanFinished) ScanFinished(error);
        });
    } catch (...) {
        running_ = false;  // the window cannot be told; nothing else is left to do
    }
}

void TJunker::Stop() noexcept {
    scan_.Stop();
    std::lock_guard lock(mutex_);
    drained_.notify_all();
}

void TJunker::Found(const TJunkFile& file) {
    std::unique_lock lock(mutex_);
    pending_.push_back(file);
    // While the window is behind, wait for it; the hand-overs keep their interval even then, so that the
    // window's own messages (a click on "Stop", painting) come between them.
    while (pending_.size() >= MaxPending && !scan_.StopRequested()) {
        if (!handOverQueued_ && GetTickCount64() - lastHandOver_ >= BatchInterval) {
            handOverQueued_ = true;
            calls_->Post([this] { HandOver(); });
        }
        drained_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void TJunker::HandOverWhenDue() {
    {
        std::lock_guard lock(mutex_);
        if (handOverQueued_ || pending_.empty() || GetTickCount64() - lastHandOver_ < BatchInterval) return;
        handOverQueued_ = true;
    }
    calls_->Post([this] { HandOver(); });
}

void TJunker::HandOver() {
    std::vector<TJunkFile> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
        handOverQueued_ = false;
        lastHandOver_ = GetTickCount64();
    }
    drained_.notify_all();
    if (!batch.empty() && OnFound) OnFound(batch);
}

}  // namespace sweepora
