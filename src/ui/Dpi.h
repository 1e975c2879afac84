#pragma once
// The one place for DPI. Every size and position in the program is written in design units, the pixels of
// a 96-DPI screen; Scale turns them into the pixels of a window at its DPI, and Unscale back. The window
// and control wrappers take and give design units and scale at the Win32 boundary.
#include <windows.h>

namespace sweepora::ui {

inline constexpr UINT kDesignDpi = 96;

inline int Scale(int length, UINT dpi) { return MulDiv(length, static_cast<int>(dpi), kDesignDpi); }
inline int Unscale(int pixels, UINT dpi) { return MulDiv(pixels, kDesignDpi, static_cast<int>(dpi)); }

// The DPI that new top-level windows get (the system's, LogPixels).
UINT SystemDpi();
// The DPI of a window: that of its top-level window as our window base keeps it, else as Windows says.
UINT DpiOf(HWND hwnd);

}  // namespace sweepora::ui
