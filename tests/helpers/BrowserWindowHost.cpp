// Test helper: owns top-level windows of the classes named on its command line, as a browser would.
//   BrowserWindowHost <ready event name> <class>[:stay] ... [hold:<file>]
// A window closes on a close message unless marked ":stay"; a staying window takes the title
// "close requested" when one arrives. With "hold:", the file is held open without sharing, as a browser
// holds its index files, until the last closing window is gone. The ready event is set once every window
// exists. The process exits with code 7 when its last closing window is gone or when the session ends
// (WM_ENDSESSION), and ends itself after two minutes in any case.
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr int kNormalExit = 7;
constexpr UINT_PTR kGuardTimer = 1;
int closingWindows = 0;
HANDLE heldFile = INVALID_HANDLE_VALUE;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            if (GetWindowLongPtrA(window, GWLP_USERDATA)) {
                SetWindowTextA(window, "close requested");
                return 0;
            }
            DestroyWindow(window);
            return 0;
        case WM_ENDSESSION:
            if (wParam) PostQuitMessage(kNormalExit);
            return 0;
        case WM_DESTROY:
            if (!GetWindowLongPtrA(window, GWLP_USERDATA) && --closingWindows == 0) {
                if (heldFile != INVALID_HANDLE_VALUE) CloseHandle(heldFile);
                heldFile = INVALID_HANDLE_VALUE;
                PostQuitMessage(kNormalExit);
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    std::vector<std::string> registered;
    for (int i = 2; i < argc; ++i) {
        std::string layout = argv[i];
        if (layout.rfind("hold:", 0) == 0) {
            heldFile = CreateFileA(layout.c_str() + 5, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
            if (heldFile == INVALID_HANDLE_VALUE) return 6;
            continue;
        }
        bool stay = false;
        if (auto colon = layout.find(':'); colon != std::string::npos) {
            stay = layout.substr(colon + 1) == "stay";
            layout.resize(colon);
        }
        bool known = false;
        for (const auto& name : registered) known = known || name == layout;
        if (!known) {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = WindowProc;
            windowClass.hInstance = instance;
            windowClass.lpszClassName = layout.c_str();
            if (!RegisterClassA(&windowClass)) return 3;
            registered.push_back(layout);
        }
        HWND window = CreateWindowExA(0, layout.c_str(), layout.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                                      nullptr, nullptr, instance, nullptr);
        if (!window) return 4;
        SetWindowLongPtrA(window, GWLP_USERDATA, stay ? 1 : 0);
        if (!stay) ++closingWindows;
    }
    SetTimer(nullptr, kGuardTimer, 120000, nullptr);
    if (HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1])) {
        SetEvent(ready);
        CloseHandle(ready);
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) return 5;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
