#include "ui/Dpi.h"

#include <map>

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

HFONT DefaultFont(UINT dpi) {
    static std::map<UINT, HFONT> fonts;  // kept for the life of the process
    if (auto found = fonts.find(dpi); found != fonts.end()) return found->second;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    HFONT font = nullptr;
    if (auto forDpi = User32Function<ForDpi>("SystemParametersInfoForDpi");
        forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        font = CreateFontIndirectW(&metrics.lfMessageFont);
    } else if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The system's metrics are at its own DPI.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
        font = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return fonts[dpi] = font;
}

}  // namespace sweepora::ui
