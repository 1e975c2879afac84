#pragma once
// Real top-level windows of the browser classes the schedule watches, created and destroyed by the tests.
// The test program runs on a desktop of its own, so the watched windows of other test programs running at
// the same time (and theirs of ours) are out of sight.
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

// Puts the test program's thread on a desktop of its own before any window exists.
class OwnDesktop : public ::testing::Environment {
public:
    void SetUp() override {
        std::wstring name = L"SweeporaOptionsTests" + std::to_wstring(GetCurrentProcessId());
        desktop_ = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        ASSERT_NE(desktop_, nullptr);
        ASSERT_TRUE(SetThreadDesktop(desktop_));
    }
    void TearDown() override {
        if (desktop_) CloseDesktop(desktop_);
    }

private:
    HDESK desktop_ = nullptr;
};

}  // namespace sweepora::test
