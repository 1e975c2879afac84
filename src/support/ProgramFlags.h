#pragma once
// The few program-wide flags that several subsystems read; they live on the user-interface thread.
namespace sweepora {

// Raised by "CANCEL ERASING" and the tray's "Cancel Erasing..."; cleared when a run or a junk removal starts.
inline bool CancelRequested = false;
// Shredding settings read by WipeFile, copied from the Options just before each run.
inline int ShredMethod = 0;  // 0..2
inline int ShredPasses = 1;  // 1..5

}  // namespace sweepora
