#pragma once
// "Let pending window messages be processed": long loops call this between items and blocks, which is how
// cancel commands and repainting reach the program during a run. Tests may hook it.
#include <windows.h>

#include <functional>

namespace sweepora::ui {

void ProcessMessages();

// For tight loops that would call ProcessMessages thousands of times a second (a shredder's blocks): the
// queue is looked at only when intervalMs have passed since this function last looked, because every look
// is a round trip to the window system; the test hook still runs at every call.
void ProcessMessagesAtMostEvery(unsigned intervalMs = 10);

// Runs after the pending messages are processed; returns the previous hook. Pass {} to remove.
std::function<void()> SetProcessMessagesHook(std::function<void()> hook);

// The window program's watcher of long work (support/WorkProgress): each item's report processes the pending
// messages, a block's report does so at most every 10 ms (the hook runs at every report), so that windows
// repaint and cancel commands arrive during a run. Install once on the user-interface thread.
void ProcessMessagesDuringWork();

// Dispatches one message the way the program's loop does (dialog keys for the active dialog window).
void DispatchOneMessage(MSG& message);

}  // namespace sweepora::ui
