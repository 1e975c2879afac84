#include "ui/Dpi.h"

#include "ui/DeviceContext.h"
#include "ui/Window.h"

namespace sweepora::ui {

namespace {

// Functions of newer Windows versions, looked up once; null where the system lacks them.
template <typename F>
F User32Function(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT SystemDpi() {
    static const UINT dpi = [] {
        if (auto forSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem"))
            if (UINT found = forSystem()) return found;
        WindowContext screen;
        int found = GetDeviceCaps(screen.Get(), LOGPIXELSY);
        return found > 0 ? static_cast<UINT>(found) : kDesignDpi;
    }();
    return dpi;
}

UINT DpiOf(HWND hwnd) {
    if (!hwnd) return SystemDpi();
    if (const Window* window = Window::FromHandle(GetAncestor(hwnd, GA_ROOT))) return window->Dpi();
    if (auto forWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow"))
        if (UINT found = forWindow(hwnd)) return found;
    return SystemDpi();
}

}  // namespace sweepora::ui
