#pragma once
// Where a top-level window goes on the screens present: its opening size from a monitor's work area and a
// DPI, the smallest size the user may give it there, and a remembered placement checked against the
// monitors of now. Plain values in pixels of the virtual screen; no window is needed.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace sweepora::ui {

struct MonitorArea {
    std::wstring name;  // the device name Windows gives the monitor
    RECT monitor{};     // the whole monitor
    RECT work{};        // without the task bar
    bool primary = false;
};

struct WindowPlacement {
    RECT bounds{};  // the restored (not maximised) window
    bool maximized = false;
    UINT dpi = 96;                // at which bounds were measured
    std::wstring monitor;         // the monitor it was on, by name and by its rectangle then
    RECT monitorRect{};
};

// A window's sizes in design units (ui/Dpi.h): the size its content is laid out for, and the size below
// which its content scrolls rather than shrinks.
struct WindowSizes {
    SIZE natural{};
    SIZE minimum{};
};

// The share of a large work area's width that a window opens with.
inline constexpr double kOpeningWidthShare = 0.6;

// The opening size: about 60 % of the work area's width (never narrower than the natural size), the
// natural height or more on a tall screen, and never beyond the work area.
SIZE OpeningSize(const WindowSizes& sizes, const RECT& work, UINT dpi);
// The opening size centred in the work area.
RECT OpeningBounds(const WindowSizes& sizes, const RECT& work, UINT dpi);
// The smallest size the user may drag the window to: the minimum, but never more than the work area.
SIZE MinimumTrackSize(const WindowSizes& sizes, const RECT& work, UINT dpi);
// bounds moved (and cut down to size where larger) so that it lies wholly in work.
RECT KeptInside(const RECT& bounds, const RECT& work);

// The monitor of monitors that shows most of bounds, else the one nearest to it; nullptr when none is given.
const MonitorArea* NearestMonitor(const std::vector<MonitorArea>& monitors, const RECT& bounds);
const MonitorArea* PrimaryMonitor(const std::vector<MonitorArea>& monitors);

// The placement to open with, from the placements remembered on each monitor and the monitor it was last
// on. The last one is kept (moved inside the work area where it reaches out, its size following a change of
// DPI) when its monitor is still there, with the same rectangle, and shows part of it. Otherwise the window
// goes to the monitor nearest to where it was, or to the primary one: where it was last on that monitor,
// if that still holds, else at the opening bounds there, maximised as it was.
WindowPlacement PlacementToUse(const std::vector<WindowPlacement>& remembered, const std::wstring& lastMonitor,
                               const WindowSizes& sizes, const std::vector<MonitorArea>& monitors, UINT dpi);

// The monitors present now (EnumDisplayMonitors).
std::vector<MonitorArea> PresentMonitors();
// Where a top-level window is now: its restored bounds (also while it is maximised, minimised or hidden),
// whether it is maximised, at the window's DPI, on the monitor that shows most of it.
WindowPlacement PlacementOf(HWND window, UINT dpi);
// The work area of the monitor that shows most of window.
RECT WorkAreaOf(HWND window);

}  // namespace sweepora::ui
