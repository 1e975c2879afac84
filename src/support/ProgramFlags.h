#pragma once
// The few program-wide flags that several subsystems read; they live on the user-interface thread (the
// cancel request may also be raised from another thread: the console program's Ctrl+C handler).
#include <atomic>

namespace sweepora {

// Raised by "CANCEL ERASING", the tray's "Cancel Erasing..." and the console's Ctrl+C; cleared when a run or
// a junk removal starts.
inline std::atomic<bool> CancelRequested = false;
// Shredding settings read by WipeFile, copied from the Options just before each run.
inline int ShredMethod = 0;  // 0..2
inline int ShredPasses = 1;  // 1..5

}  // namespace sweepora
