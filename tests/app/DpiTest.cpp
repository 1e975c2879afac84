// The program at another DPI: started with LogPixels 144, its main window is half as large again as at
// 96 DPI where the screen holds it, and it and its dialogs lie on the screen at every DPI. LogPixels is read
// when a process starts, so each size comes from a helper process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "common/HelperProcess.h"
#include "common/Sandbox.h"
#include "support/FileContents.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr wchar_t kDesktop[] = L"Control Panel\\Desktop";

struct MainWindowSize {
    unsigned dpi = 0;
    long width = 0, height = 0;
    RECT work{};
    std::map<std::string, RECT> windows;  // the main window and each dialog as it showed itself
};

// The prefix's LogPixels set to a value while the object lives; the value it had (or none) is put back
// however the test ends. Processes started meanwhile see it: the programs that make windows take turns.
class LogPixelsScope {
public:
    explicit LogPixelsScope(DWORD logPixels) {
        DWORD value = 0, size = sizeof(value), type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, kDesktop, L"LogPixels", RRF_RT_REG_DWORD, &type, &value, &size) ==
            ERROR_SUCCESS)
            before_ = value;
        WriteRegData(HKEY_CURRENT_USER, kDesktop, L"LogPixels", sizeof(logPixels), &logPixels, REG_DWORD);
    }
    ~LogPixelsScope() {
        if (before_)
            WriteRegData(HKEY_CURRENT_USER, kDesktop, L"LogPixels", sizeof(*before_), &*before_, REG_DWORD);
        else
            DeleteRegValue(HKEY_CURRENT_USER, kDesktop, L"LogPixels");
    }
    LogPixelsScope(const LogPixelsScope&) = delete;
    LogPixelsScope& operator=(const LogPixelsScope&) = delete;

private:
    std::optional<DWORD> before_;
};

// Started under the given LogPixels, which the helper reads as it starts.
MainWindowSize MeasureAt(DWORD logPixels) {
    ScratchFolder scratch;
    const std::wstring file = scratch / L"size.txt";
    {
        std::optional<LogPixelsScope> dpi(std::in_place, logPixels);
        HelperProcess helper(L"MainWindowSize.exe", L"\"" + file + L"\"");
        EXPECT_TRUE(helper.Ready());
        dpi.reset();  // read by now: the prefix has its own value back while the helper measures
        helper.ExitCode();
    }
    MainWindowSize size;
    std::string text = FileExists(file) ? ReadWholeFile(file) : std::string();
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    sscanf(line.c_str(), "%u %ld %ld", &size.dpi, &size.width, &size.height);
    while (std::getline(lines, line)) {
        char name[32] = {};
        RECT r{};
        if (sscanf(line.c_str(), "%31s %ld %ld %ld %ld", name, &r.left, &r.top, &r.right, &r.bottom) != 5) continue;
        if (std::string(name) == "work")
            size.work = r;
        else
            size.windows[name] = r;
    }
    return size;
}

}  // namespace

// Half as large again in each direction where the screen has room for it; where it has not, as large
// as the work area.
TEST(Dpi, At144DpiTheMainWindowIsHalfAsLargeAgainWhereTheWorkAreaHoldsIt) {
    MainWindowSize normal = MeasureAt(96), large = MeasureAt(144);
    EXPECT_EQ(normal.dpi, 96u);
    EXPECT_EQ(large.dpi, 144u);
    ASSERT_GT(normal.width, 0);
    ASSERT_GT(normal.height, 0);
    struct Direction {
        const char* name;
        long normal, large, room;
    } directions[] = {
        {"across", normal.width, large.width, large.work.right - large.work.left},
        {"down", normal.height, large.height, large.work.bottom - large.work.top},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        ASSERT_GT(d.room, 0);
        double grown = double(d.large) / d.normal;
        if (d.large < d.room) {
            EXPECT_GE(grown, 1.4);
            EXPECT_LE(grown, 1.6);
        } else {
            EXPECT_EQ(d.large, d.room);
        }
    }
}

TEST(Dpi, TheMainWindowAndEveryDialogLieWhollyOnTheWorkAreaAtEachDpi) {
    for (DWORD logPixels : {96u, 120u, 144u}) {
        SCOPED_TRACE("LogPixels " + std::to_string(logPixels));
        MainWindowSize measured = MeasureAt(logPixels);
        EXPECT_EQ(measured.dpi, logPixels);
        ASSERT_GT(measured.work.right - measured.work.left, 0);
        for (const char* name : {"main", "about", "options", "preview", "keep-items", "add-filter", "startup-item"}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(measured.windows.count(name), 1u);
            const RECT& r = measured.windows[name];
            EXPECT_GT(r.right, r.left);
            EXPECT_GE(r.left, measured.work.left);
            EXPECT_GE(r.top, measured.work.top);
            EXPECT_LE(r.right, measured.work.right);
            EXPECT_LE(r.bottom, measured.work.bottom);
        }
    }
}
