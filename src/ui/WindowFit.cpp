#include "ui/WindowFit.h"

#include <algorithm>
#include <climits>

#include "ui/Dpi.h"

namespace sweepora::ui {

namespace {

// A window that grows with a large screen keeps below this share of its height.
constexpr double kGrownHeightShare = 0.8;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

long OverlapArea(const RECT& a, const RECT& b) {
    RECT both{};
    if (!IntersectRect(&both, &a, &b)) return 0;
    return static_cast<long>(Width(both)) * Height(both);
}

// How far apart two rectangles are (0 when they touch or overlap), along the longer of the two gaps.
long Distance(const RECT& a, const RECT& b) {
    long across = std::max({0L, b.left - a.right, a.left - b.right});
    long down = std::max({0L, b.top - a.bottom, a.top - b.bottom});
    return std::max(across, down);
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

}  // namespace

SIZE OpeningSize(const WindowSizes& sizes, const RECT& work, UINT dpi) {
    const int naturalWidth = Scale(sizes.natural.cx, dpi), naturalHeight = Scale(sizes.natural.cy, dpi);
    int width = std::max(naturalWidth, static_cast<int>(Width(work) * kOpeningWidthShare));
    // Grown wider, it grows taller in the same measure, up to a share of a tall screen.
    int height = naturalWidth > 0 ? MulDiv(naturalHeight, width, naturalWidth) : naturalHeight;
    height = std::min(height, std::max(naturalHeight, static_cast<int>(Height(work) * kGrownHeightShare)));
    return {std::clamp(width, 0, std::max(0, Width(work))), std::clamp(height, 0, std::max(0, Height(work)))};
}

RECT OpeningBounds(const WindowSizes& sizes, const RECT& work, UINT dpi) {
    SIZE size = OpeningSize(sizes, work, dpi);
    int left = work.left + (Width(work) - size.cx) / 2, top = work.top + (Height(work) - size.cy) / 2;
    return {left, top, left + size.cx, top + size.cy};
}

SIZE MinimumTrackSize(const WindowSizes& sizes, const RECT& work, UINT dpi) {
    return {std::min(Scale(sizes.minimum.cx, dpi), std::max(0, Width(work))),
            std::min(Scale(sizes.minimum.cy, dpi), std::max(0, Height(work)))};
}

RECT KeptInside(const RECT& bounds, const RECT& work) {
    int width = std::min(Width(bounds), Width(work)), height = std::min(Height(bounds), Height(work));
    int left = std::clamp(static_cast<int>(bounds.left), static_cast<int>(work.left), static_cast<int>(work.right) - width);
    int top = std::clamp(static_cast<int>(bounds.top), static_cast<int>(work.top), static_cast<int>(work.bottom) - height);
    return {left, top, left + width, top + height};
}

const MonitorArea* NearestMonitor(const std::vector<MonitorArea>& monitors, const RECT& bounds) {
    const MonitorArea* best = nullptr;
    long bestOverlap = 0, bestDistance = LONG_MAX;
    for (const MonitorArea& monitor : monitors) {
        long overlap = OverlapArea(bounds, monitor.monitor), distance = Distance(bounds, monitor.monitor);
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
            best = &monitor;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

const MonitorArea* PrimaryMonitor(const std::vector<MonitorArea>& monitors) {
    for (const MonitorArea& monitor : monitors)
        if (monitor.primary) return &monitor;
    return monitors.empty() ? nullptr : &monitors.front();
}

namespace {

// The monitor of monitors that a remembered placement can be kept on: the one it was on, still there with
// the same rectangle, and showing part of it.
const MonitorArea* StillThere(const WindowPlacement& remembered, const std::vector<MonitorArea>& monitors) {
    if (Width(remembered.bounds) <= 0 || Height(remembered.bounds) <= 0) return nullptr;
    for (const MonitorArea& monitor : monitors)
        if (monitor.name == remembered.monitor && SameRect(monitor.monitor, remembered.monitorRect) &&
            OverlapArea(remembered.bounds, monitor.work) > 0)
            return &monitor;
    return nullptr;
}

// A remembered placement on its monitor: its size after a change of DPI, never smaller than the window may
// be dragged to, and wholly on the work area.
WindowPlacement Kept(const WindowPlacement& remembered, const MonitorArea& home, const WindowSizes& sizes, UINT dpi) {
    WindowPlacement placement = remembered;
    RECT& bounds = placement.bounds;
    if (remembered.dpi != dpi && remembered.dpi > 0) {
        bounds.right = bounds.left + MulDiv(Width(bounds), static_cast<int>(dpi), static_cast<int>(remembered.dpi));
        bounds.bottom = bounds.top + MulDiv(Height(bounds), static_cast<int>(dpi), static_cast<int>(remembered.dpi));
    }
    SIZE least = MinimumTrackSize(sizes, home.work, dpi);
    bounds.right = bounds.left + std::max(Width(bounds), static_cast<int>(least.cx));
    bounds.bottom = bounds.top + std::max(Height(bounds), static_cast<int>(least.cy));
    bounds = KeptInside(bounds, home.work);
    placement.dpi = dpi;
    return placement;
}

}  // namespace

WindowPlacement PlacementToUse(const std::vector<WindowPlacement>& remembered, const std::wstring& lastMonitor,
                               const WindowSizes& sizes, const std::vector<MonitorArea>& monitors, UINT dpi) {
    auto rememberedOn = [&](const std::wstring& name) -> const WindowPlacement* {
        for (const WindowPlacement& placement : remembered)
            if (placement.monitor == name) return &placement;
        return nullptr;
    };
    const WindowPlacement* last = rememberedOn(lastMonitor);
    if (last)
        if (const MonitorArea* home = StillThere(*last, monitors)) return Kept(*last, *home, sizes, dpi);
    // Where it was is gone: the monitor nearest to it, else the primary one, where it was last there.
    const MonitorArea* home = last ? NearestMonitor(monitors, last->bounds) : nullptr;
    if (!home) home = PrimaryMonitor(monitors);
    WindowPlacement placement;
    placement.dpi = dpi;
    if (!home) return placement;  // no monitor known: nothing to go by
    if (const WindowPlacement* there = rememberedOn(home->name))
        if (StillThere(*there, monitors) == home) return Kept(*there, *home, sizes, dpi);
    placement.maximized = last && last->maximized;
    placement.monitor = home->name;
    placement.monitorRect = home->monitor;
    placement.bounds = OpeningBounds(sizes, home->work, dpi);
    return placement;
}

std::vector<MonitorArea> PresentMonitors() {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR handle, HDC, RECT*, LPARAM list) -> BOOL {
            MONITORINFOEXW info{};
            info.cbSize = sizeof(info);
            if (GetMonitorInfoW(handle, &info))
                reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(
                    {std::wstring(info.szDevice, wcsnlen(info.szDevice, CCHDEVICENAME)), info.rcMonitor, info.rcWork,
                     (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

namespace {

MONITORINFOEXW MonitorOf(HWND window) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
        info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info.rcWork = info.rcMonitor;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    }
    return info;
}

}  // namespace

WindowPlacement PlacementOf(HWND window, UINT dpi) {
    const MONITORINFOEXW monitor = MonitorOf(window);
    WindowPlacement placement;
    placement.dpi = dpi;
    placement.monitor.assign(monitor.szDevice, wcsnlen(monitor.szDevice, CCHDEVICENAME));
    placement.monitorRect = monitor.rcMonitor;
    WINDOWPLACEMENT shown{};
    shown.length = sizeof(shown);
    GetWindowPlacement(window, &shown);
    placement.maximized = shown.showCmd == SW_SHOWMAXIMIZED ||
                          (shown.showCmd == SW_SHOWMINIMIZED && (shown.flags & WPF_RESTORETOMAXIMIZED));
    if (IsIconic(window) || IsZoomed(window)) {
        // The restored bounds are in the coordinates of the work area.
        placement.bounds = shown.rcNormalPosition;
        OffsetRect(&placement.bounds, monitor.rcWork.left - monitor.rcMonitor.left,
                   monitor.rcWork.top - monitor.rcMonitor.top);
    } else {
        GetWindowRect(window, &placement.bounds);
    }
    return placement;
}

RECT WorkAreaOf(HWND window) { return MonitorOf(window).rcWork; }

}  // namespace sweepora::ui
