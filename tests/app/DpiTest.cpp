// The program at another DPI: started with LogPixels 144, its main window is half as large again as at
// 96 DPI. LogPixels is read when a process starts, so each size comes from a helper process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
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
    sscanf(text.c_str(), "%u %ld %ld", &size.dpi, &size.width, &size.height);
    return size;
}

}  // namespace

TEST(Dpi, At144DpiTheMainWindowIsHalfAsLargeAgainInBothDirections) {
    MainWindowSize normal = MeasureAt(96), large = MeasureAt(144);
    EXPECT_EQ(normal.dpi, 96u);
    EXPECT_EQ(large.dpi, 144u);
    ASSERT_GT(normal.width, 0);
    ASSERT_GT(normal.height, 0);
    double across = double(large.width) / normal.width, down = double(large.height) / normal.height;
    EXPECT_GE(across, 1.4);
    EXPECT_LE(across, 1.6);
    EXPECT_GE(down, 1.4);
    EXPECT_LE(down, 1.6);
}
