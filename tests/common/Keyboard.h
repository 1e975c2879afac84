#pragma once
// The keyboard as a user works it, for tests of real windows: a key goes to the focused window (else the
// active one) as its key-down and key-up messages, through the program's own dispatch (so the dialog keys
// move the focus and press buttons as they do for the user), with the modifiers held in the thread's
// keyboard state meanwhile. And what a user and a screen reader can learn of the focus and of a window.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace sweepora::test {

// Presses key with the modifiers (VK_SHIFT, VK_CONTROL, VK_MENU) held; returns the focused window after.
HWND Press(UINT key, std::initializer_list<UINT> held = {});

// The focused window is shown to the user: it exists, it and its parents are visible, it lies inside its
// parent's and its top-level window's client areas, and no other window lies over it.
bool FocusShown(HWND focus);

// The tab stops of the active window in the order Tab reaches them, from the focus now; Tab is pressed
// once more than there are stops, so the focus ends where it began.
std::vector<HWND> TabRound();

// The accessible name and role of a window as a screen reader reads them (AccessibleObjectFromWindow,
// the client object); an empty name and role 0 when it cannot be read.
struct AccessibleInfo {
    std::wstring name;
    long role = 0;
};
AccessibleInfo AccessibleOf(HWND hwnd);

// A window's class name, for messages.
std::wstring ClassOf(HWND hwnd);

}  // namespace sweepora::test
