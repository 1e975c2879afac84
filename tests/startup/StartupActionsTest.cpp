#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "common/UiSeams.h"
#include "startup/StartupActions.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// A top-level window titled "Registry Editor" of this thread; one that stays ignores close requests.
HWND RegistryEditorWindow(bool stays) {
    static const wchar_t* kClass = L"SweeporaTestRegistryEditor";
    static bool registered = false;
    if (!registered) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_CLOSE && GetWindowLongPtrW(window, GWLP_USERDATA)) return 0;
            return DefWindowProcW(window, message, wParam, lParam);
        };
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        registered = RegisterClassW(&windowClass) != 0;
    }
    HWND window = CreateWindowExW(0, kClass, L"Registry Editor", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, stays);
    return window;
}

}  // namespace

TEST(StartupActionsTest, CloseRegistryEditorClosesEveryEditorWindowAndGivesUpInTime) {
    HWND first = RegistryEditorWindow(false), second = RegistryEditorWindow(false);
    EXPECT_TRUE(CloseRegistryEditor());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));

    HWND stubborn = RegistryEditorWindow(true);
    ULONGLONG started = GetTickCount64();
    EXPECT_FALSE(CloseRegistryEditor(300));
    EXPECT_LT(GetTickCount64() - started, 5000u);
    EXPECT_TRUE(IsWindow(stubborn));
    DestroyWindow(stubborn);
}

TEST(StartupActionsTest, RunStartsTheCommandLineWithItsQuotes) {
    ScratchFolder scratch;
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    RunEntryCommand(L"\"" + std::wstring(system) + L"\\cmd.exe\" /c mkdir \"" + (scratch / L"ran here") + L"\"");
    EXPECT_TRUE(PumpMessagesUntil([&] { return FolderExists(scratch / L"ran here"); }));
    EXPECT_FALSE(FolderExists(scratch / L"ran"));
}
