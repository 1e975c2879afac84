// Where a top-level window opens: its size from a monitor's work area and a DPI, and a remembered
// placement held against the monitors present now.
#include <gtest/gtest.h>

#include "ui/Dpi.h"
#include "ui/WindowFit.h"

using namespace sweepora::ui;

namespace {

// The main window's sizes in design units.
constexpr WindowSizes kSizes{{705, 571}, {560, 400}};

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

MonitorArea Monitor(const wchar_t* name, RECT monitor, bool primary = false) {
    RECT work = monitor;
    work.bottom -= 40;  // a task bar at the bottom
    return {name, monitor, work, primary};
}

struct Screen {
    const char* name;
    RECT work;
    UINT dpi;
};

// Work areas of common screens with a 40-pixel task bar, and one smaller than the window's minimum.
const Screen kScreens[] = {
    {"1920x1080 at 96 DPI", {0, 0, 1920, 1040}, 96},
    {"1366x768 at 120 DPI", {0, 0, 1366, 728}, 120},
    {"1280x800 at 144 DPI", {0, 0, 1280, 760}, 144},
    {"640x480 at 144 DPI", {0, 0, 640, 440}, 144},
    {"a second screen left of the first", {-1600, 100, 0, 1000}, 120},
};

}  // namespace

TEST(WindowFit, TheOpeningWindowLiesWhollyInTheWorkAreaAndLeavesAtLeastItsNaturalSizeWhereThereIsRoom) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        RECT bounds = OpeningBounds(kSizes, screen.work, screen.dpi);
        EXPECT_TRUE(Inside(bounds, screen.work));
        EXPECT_GT(Width(bounds), 0);
        // Never below its natural size unless the work area is smaller than that.
        EXPECT_GE(Width(bounds), std::min(Scale(705, screen.dpi), Width(screen.work)));
        EXPECT_GE(Height(bounds), std::min(Scale(571, screen.dpi), Height(screen.work)));
        // Centred.
        EXPECT_LE(std::abs((bounds.left - screen.work.left) - (screen.work.right - bounds.right)), 1);
        EXPECT_LE(std::abs((bounds.top - screen.work.top) - (screen.work.bottom - bounds.bottom)), 1);
        // The user can always drag it smaller than the work area.
        SIZE least = MinimumTrackSize(kSizes, screen.work, screen.dpi);
        EXPECT_LE(least.cx, Width(screen.work));
        EXPECT_LE(least.cy, Height(screen.work));
        EXPECT_LE(least.cx, Width(bounds));
        EXPECT_LE(least.cy, Height(bounds));
    }
}

TEST(WindowFit, OnALargeScreenTheWindowTakesAboutThreeFifthsOfItsWidth) {
    RECT bounds = OpeningBounds(kSizes, {0, 0, 1920, 1040}, 96);
    EXPECT_NEAR(Width(bounds) / 1920.0, 0.6, 0.02);
    EXPECT_GT(Height(bounds), 571);  // grown in both directions
    // At 144 DPI on a 1280x800 screen the natural height does not fit: the window keeps to the work area.
    RECT tight = OpeningBounds(kSizes, {0, 0, 1280, 760}, 144);
    EXPECT_EQ(Height(tight), 760);
    EXPECT_EQ(Width(tight), Scale(705, 144));
}

TEST(WindowFit, ABoundsRectangleReachingOutIsMovedAndCutToTheWorkArea) {
    const RECT work{0, 0, 1000, 700};
    struct Case {
        const char* name;
        RECT bounds, expected;
    } cases[] = {
        {"inside stays", {100, 100, 500, 400}, {100, 100, 500, 400}},
        {"off the right", {800, 100, 1200, 400}, {600, 100, 1000, 400}},
        {"above the top", {100, -50, 500, 250}, {100, 0, 500, 300}},
        {"larger than the area", {-100, -100, 1500, 900}, {0, 0, 1000, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT kept = KeptInside(c.bounds, work);
        EXPECT_TRUE(EqualRect(&kept, &c.expected)) << kept.left << "," << kept.top << "," << kept.right << "," << kept.bottom;
    }
}

TEST(WindowFit, ARememberedPlacementIsKeptOnlyWhileItsMonitorIsThereAsItWas) {
    const MonitorArea primary = Monitor(L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, true);
    const MonitorArea second = Monitor(L"\\\\.\\DISPLAY2", {1920, 0, 3200, 1024});
    WindowPlacement onSecond;
    onSecond.bounds = {2000, 100, 2900, 800};
    onSecond.maximized = true;
    onSecond.dpi = 96;
    onSecond.monitor = second.name;
    onSecond.monitorRect = second.monitor;

    struct Case {
        const char* name;
        std::vector<MonitorArea> monitors;
        bool kept;  // the remembered bounds as they were, else the opening bounds
        const wchar_t* on;
    };
    MonitorArea moved = second;  // the same name, placed left of the primary monitor now
    OffsetRect(&moved.monitor, -3200, 0);
    OffsetRect(&moved.work, -3200, 0);
    MonitorArea resized = second;
    resized.monitor.right = resized.work.right = 2944;
    const Case cases[] = {
        {"both monitors present", {primary, second}, true, L"\\\\.\\DISPLAY2"},
        {"the second monitor gone", {primary}, false, L"\\\\.\\DISPLAY1"},
        {"the second monitor moved", {primary, moved}, false, L"\\\\.\\DISPLAY1"},
        {"the second monitor of another size", {primary, resized}, false, L"\\\\.\\DISPLAY2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacement use = PlacementToUse({onSecond}, onSecond.monitor, kSizes, c.monitors, 96);
        EXPECT_EQ(use.monitor, c.on);
        EXPECT_TRUE(use.maximized);  // maximised as it was, wherever it opens
        const MonitorArea* home = nullptr;
        for (const MonitorArea& m : c.monitors)
            if (m.name == use.monitor) home = &m;
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(Inside(use.bounds, home->work));
        RECT opening = OpeningBounds(kSizes, home->work, 96);
        EXPECT_TRUE(EqualRect(&use.bounds, c.kept ? &onSecond.bounds : &opening));
    }
}

TEST(WindowFit, APlacementOffEveryMonitorOrUnusableOpensAtTheOpeningBoundsOfTheNearestOrPrimaryMonitor) {
    const MonitorArea left = Monitor(L"\\\\.\\DISPLAY2", {-1280, 0, 0, 1024});
    const MonitorArea primary = Monitor(L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, true);
    const std::vector<MonitorArea> monitors{left, primary};
    WindowPlacement off;
    off.dpi = 96;
    off.monitor = primary.name;
    off.monitorRect = primary.monitor;
    struct Case {
        const char* name;
        RECT bounds;
        const wchar_t* on;
    } cases[] = {
        {"far right of every monitor", {5000, 100, 5700, 600}, L"\\\\.\\DISPLAY1"},
        {"far left, nearest the left monitor", {-4000, 100, -3300, 600}, L"\\\\.\\DISPLAY2"},
        {"below the task bar only", {100, 1045, 800, 1075}, L"\\\\.\\DISPLAY1"},
        {"an empty rectangle", {300, 300, 300, 300}, L"\\\\.\\DISPLAY1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        off.bounds = c.bounds;
        WindowPlacement use = PlacementToUse({off}, off.monitor, kSizes, monitors, 96);
        EXPECT_EQ(use.monitor, c.on);
        const MonitorArea& home = use.monitor == left.name ? left : primary;
        RECT opening = OpeningBounds(kSizes, home.work, 96);
        EXPECT_TRUE(EqualRect(&use.bounds, &opening));
    }
    // Nothing remembered: the primary monitor, even when it is not listed first.
    WindowPlacement first = PlacementToUse({}, L"", kSizes, monitors, 96);
    EXPECT_EQ(first.monitor, primary.name);
    EXPECT_FALSE(first.maximized);
}

TEST(WindowFit, ARememberedSizeFollowsAChangeOfDpiAndNeverShrinksBelowTheMinimumNorGrowsBeyondTheWorkArea) {
    const MonitorArea primary = Monitor(L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, true);
    WindowPlacement remembered;
    remembered.monitor = primary.name;
    remembered.monitorRect = primary.monitor;
    remembered.dpi = 96;
    remembered.bounds = {100, 100, 900, 700};
    WindowPlacement larger = PlacementToUse({remembered}, remembered.monitor, kSizes, {primary}, 144);
    EXPECT_EQ(Width(larger.bounds), 1200);
    EXPECT_EQ(Height(larger.bounds), 900);
    EXPECT_TRUE(Inside(larger.bounds, primary.work));

    remembered.bounds = {100, 100, 200, 150};  // smaller than the window may be dragged to
    WindowPlacement tiny = PlacementToUse({remembered}, remembered.monitor, kSizes, {primary}, 96);
    EXPECT_EQ(Width(tiny.bounds), 560);
    EXPECT_EQ(Height(tiny.bounds), 400);

    remembered.bounds = {0, 0, 3000, 2000};
    WindowPlacement huge = PlacementToUse({remembered}, remembered.monitor, kSizes, {primary}, 96);
    EXPECT_TRUE(EqualRect(&huge.bounds, &primary.work));
}

TEST(WindowFit, WhereItsLastMonitorIsGoneTheWindowOpensWhereItWasLastOnTheMonitorThatTakesItsPlace) {
    const MonitorArea primary = Monitor(L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, true);
    const MonitorArea second = Monitor(L"\\\\.\\DISPLAY2", {1920, 0, 3200, 1024});
    WindowPlacement onPrimary;
    onPrimary.bounds = {50, 60, 850, 660};
    onPrimary.monitor = primary.name;
    onPrimary.monitorRect = primary.monitor;
    WindowPlacement onSecond = onPrimary;
    onSecond.bounds = {2000, 100, 2900, 800};
    onSecond.maximized = true;
    onSecond.monitor = second.name;
    onSecond.monitorRect = second.monitor;
    const std::vector<WindowPlacement> both{onPrimary, onSecond};

    // Last on the second monitor, which is there: there.
    WindowPlacement use = PlacementToUse(both, second.name, kSizes, {primary, second}, 96);
    EXPECT_TRUE(EqualRect(&use.bounds, &onSecond.bounds));
    EXPECT_TRUE(use.maximized);
    // The second monitor gone: where it was on the primary one, as it was there.
    use = PlacementToUse(both, second.name, kSizes, {primary}, 96);
    EXPECT_EQ(use.monitor, primary.name);
    EXPECT_TRUE(EqualRect(&use.bounds, &onPrimary.bounds));
    EXPECT_FALSE(use.maximized);
    // The primary monitor's placement no longer fits it (another resolution): the opening bounds there.
    MonitorArea smaller = Monitor(primary.name.c_str(), {0, 0, 1280, 800}, true);
    use = PlacementToUse(both, second.name, kSizes, {smaller}, 96);
    RECT opening = OpeningBounds(kSizes, smaller.work, 96);
    EXPECT_TRUE(EqualRect(&use.bounds, &opening));
    EXPECT_TRUE(use.maximized);  // as it was last
}
