#pragma once
// Work on many items at once with results taken in order: the caller's thread sees every finished item in
// the order of the list, so what it logs and reports stays in a stable order however the work overlapped.
#include <cstddef>
#include <functional>

namespace sweepora {

struct WorkInOrder {
    // work(index, worker) runs on one of `workers` threads (worker: 0..workers-1, one item at a time each);
    // it must not touch what the calling thread uses. An exception it raises is raised again by Run on the
    // calling thread, in that item's turn, once every thread has stopped.
    std::function<void(size_t index, int worker)> work;
    // On the calling thread, in index order, for every item whose work ran.
    std::function<void(size_t index)> done;
    // On the calling thread after each done and while it waits for the next item (at least every 20 ms).
    std::function<void()> idle;
    // On the calling thread between waits; true ends the run: no further item starts, and the items already
    // started still finish and get their done.
    std::function<bool()> stop;
    int workers = 4;
    // How far the threads may run ahead of the item the calling thread waits for (the bounded queue).
    size_t ahead = 64;

    // Works through items 0..count-1; returns how many were done (count unless stopped).
    size_t Run(size_t count) const;
};

}  // namespace sweepora
