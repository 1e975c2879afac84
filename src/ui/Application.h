#pragma once
// The message loop of the user-interface thread. An error that escapes a command is shown by the general
// error report and the loop goes on.
namespace sweepora::ui {

// Loads common controls v6 and the classes the program uses; call once before creating windows.
void InitializeCommonControls();

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace sweepora::ui
