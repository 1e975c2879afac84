#include "support/WorkInOrder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace sweepora {

namespace {

// The state the calling thread and the workers share, behind one lock.
struct Shared {
    std::mutex lock;
    std::condition_variable itemReleased, itemFinished;
    std::vector<char> finished;
    std::vector<std::exception_ptr> errors;
    size_t next = 0;      // the first item not yet taken by a worker
    size_t released = 0;  // items below this may be taken
    bool closed = false;  // no item is released any more: workers leave when they find nothing to take
};

// Closes the run and waits for every worker, however the calling thread leaves.
class Workers {
public:
    explicit Workers(Shared& shared) : shared_(shared) {}
    ~Workers() {
        {
            std::lock_guard guard(shared_.lock);
            shared_.closed = true;
            shared_.released = shared_.next;
        }
        shared_.itemReleased.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    std::vector<std::thread>& Threads() { return threads_; }

private:
    Shared& shared_;
    std::vector<std::thread> threads_;
};

}  // namespace

size_t WorkInOrder::Run(size_t count) const {
    if (count == 0) return 0;
    Shared shared;
    shared.finished.assign(count, 0);
    shared.errors.resize(count);
    shared.released = std::min(count, std::max<size_t>(ahead, 1));
    const int threads = static_cast<int>(std::min<size_t>(std::max(workers, 1), count));

    size_t doneCount = 0, end = count;
    {
        Workers pool(shared);
        for (int worker = 0; worker < threads; ++worker) {
            pool.Threads().emplace_back([this, &shared, worker] {
                for (;;) {
                    size_t index;
                    {
                        std::unique_lock guard(shared.lock);
                        shared.itemReleased.wait(guard, [&] { return shared.closed || shared.next < shared.released; });
                        if (shared.next >= shared.released) return;
                        index = shared.next++;
                    }
                    try {
                        work(index, worker);
                    } catch (...) {
                        shared.errors[index] = std::current_exception();
                    }
                    {
                        std::lock_guard guard(shared.lock);
                        shared.finished[index] = 1;
                    }
                    shared.itemFinished.notify_all();
                }
            });
        }
        // Asked once between waits: after a stop only the items already taken are waited for.
        auto stopAsked = [&] {
            if (end < count || !stop || !stop()) return;
            std::lock_guard guard(shared.lock);
            shared.closed = true;
            shared.released = shared.next;
            end = shared.next;
        };
        for (size_t index = 0; index < end; ++index) {
            bool finished = false;
            while (!finished && index < end) {
                {
                    std::unique_lock guard(shared.lock);
                    finished = shared.itemFinished.wait_for(guard, std::chrono::milliseconds(20),
                                                            [&] { return shared.finished[index] != 0; });
                }
                if (finished) break;
                if (idle) idle();
                stopAsked();
            }
            if (!finished || shared.errors[index]) break;  // an error is raised below, once the workers are gone
            if (done) done(index);
            ++doneCount;
            if (idle) idle();
            stopAsked();
            {
                std::lock_guard guard(shared.lock);
                if (!shared.closed) shared.released = std::min(count, index + 1 + std::max<size_t>(ahead, 1));
            }
            shared.itemReleased.notify_all();
        }
    }
    for (size_t index = 0; index < end; ++index)
        if (shared.errors[index]) std::rethrow_exception(shared.errors[index]);
    return doneCount;
}

}  // namespace sweepora
