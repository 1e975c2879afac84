#pragma once
// "Let pending window messages be processed": long loops call this between items and blocks, which is how
// cancel commands and repainting reach the program during a run. Tests may hook it.
#include <windows.h>

#include <functional>

namespace sweepora::ui {

void ProcessMessages();

// Runs after the pending messages are processed; returns the previous hook. Pass {} to remove.
std::function<void()> SetProcessMessagesHook(std::function<void()> hook);

// Dispatches one message the way the program's loop does (dialog keys for the active dialog window).
void DispatchOneMessage(MSG& message);

}  // namespace sweepora::ui
