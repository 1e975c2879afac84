#pragma once
// A real top-level window of a browser class the schedule watches, owned by another process (the helper
// BrowserWindowHost), and closed as a user closes it. Test programs that make such windows take turns (see
// tests/CMakeLists.txt), so no other program's windows of these classes are about.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "common/HelperProcess.h"

namespace sweepora::test {

class BrowserWindow {
public:
    explicit BrowserWindow(const wchar_t* className)
        : className_(className), host_(std::make_unique<HelperProcess>(L"BrowserWindowHost.exe", className)) {
        EXPECT_TRUE(host_->Ready()) << "window host not ready";
    }
    ~BrowserWindow() { Close(); }
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;

    // Asks the window to close and waits until its process has ended with it.
    void Close() {
        if (!host_) return;
        struct Search {
            DWORD process;
            const wchar_t* className;
            HWND window;
        } search{host_->ProcessId(), className_, nullptr};
        EnumWindows(
            [](HWND window, LPARAM lParam) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (owner != s.process || lstrcmpW(name, s.className) != 0) return TRUE;
                s.window = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        EXPECT_NE(search.window, nullptr);
        if (search.window) PostMessageW(search.window, WM_CLOSE, 0, 0);
        EXPECT_EQ(host_->ExitCode(), 7u);  // the helper's own exit once its window is gone
        host_.reset();
    }

private:
    const wchar_t* className_;
    std::unique_ptr<HelperProcess> host_;
};

}  // namespace sweepora::test
