#pragma once
// Real top-level windows of the browser classes the schedule watches, created and destroyed by the tests.
// Test programs that make such windows take turns (see tests/CMakeLists.txt), so no other program's
// windows of these classes are about.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sweepora::test {

class BrowserWindow {
public:
    explicit BrowserWindow(const wchar_t* className) {
        static std::set<std::wstring> registered;
        if (!registered.count(className)) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = className;
            RegisterClassW(&wc);
            registered.insert(className);
        }
        hwnd_ = CreateWindowExW(0, className, L"browser", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(hwnd_, nullptr);
    }
    ~BrowserWindow() { Close(); }
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    void Close() {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

private:
    HWND hwnd_ = nullptr;
};

}  // namespace sweepora::test
