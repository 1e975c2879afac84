#include "ui/Theme.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "ui/DeviceContext.h"
#include "ui/Dpi.h"
#include "ui/SystemColors.h"

namespace sweepora::ui {

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Read at the first question and again when the setting changes.
std::optional<bool>& DarkPreference() {
    static std::optional<bool> dark;
    return dark;
}

bool DarkPreferred() {
    if (!DarkPreference()) DarkPreference() = AppsUseDarkTheme();
    return *DarkPreference();
}

constexpr Palette kLight{
    .window = RGB(0xFF, 0xFF, 0xFF),
    .face = RGB(0xF3, 0xF3, 0xF3),
    .text = RGB(0x1B, 0x1B, 0x1B),
    .subtleText = RGB(0x5C, 0x5C, 0x5C),
    .disabledText = RGB(0xA0, 0xA0, 0xA0),
    .accent = RGB(0x00, 0x5F, 0xB8),
    .accentText = RGB(0xFF, 0xFF, 0xFF),
    .header = RGB(0xFF, 0xFF, 0xFF),
    .headerText = RGB(0x1B, 0x1B, 0x1B),
    .navigation = RGB(0xF3, 0xF3, 0xF3),
    .hover = RGB(0xE8, 0xE8, 0xE8),
    .selection = RGB(0xDC, 0xE6, 0xF3),
    .selectionText = RGB(0x1B, 0x1B, 0x1B),
    .listBackground = RGB(0xFF, 0xFF, 0xFF),
    .listText = RGB(0x1B, 0x1B, 0x1B),
    .button = RGB(0xFB, 0xFB, 0xFB),
    .border = RGB(0xD6, 0xD6, 0xD6),
    .link = RGB(0x00, 0x5F, 0xB8),
    .linkHot = RGB(0x00, 0x3E, 0x92),
    .warning = RGB(0xC4, 0x2B, 0x1C),
    .notice = RGB(0x9D, 0x5D, 0x00),
};

constexpr Palette kDark{
    .window = RGB(0x27, 0x27, 0x27),
    .face = RGB(0x20, 0x20, 0x20),
    .text = RGB(0xFF, 0xFF, 0xFF),
    .subtleText = RGB(0xC5, 0xC5, 0xC5),
    .disabledText = RGB(0x78, 0x78, 0x78),
    .accent = RGB(0x4C, 0xC2, 0xFF),
    .accentText = RGB(0x00, 0x00, 0x00),
    .header = RGB(0x27, 0x27, 0x27),
    .headerText = RGB(0xFF, 0xFF, 0xFF),
    .navigation = RGB(0x20, 0x20, 0x20),
    .hover = RGB(0x2D, 0x2D, 0x2D),
    .selection = RGB(0x33, 0x3D, 0x4A),
    .selectionText = RGB(0xFF, 0xFF, 0xFF),
    .listBackground = RGB(0x1E, 0x1E, 0x1E),
    .listText = RGB(0xFF, 0xFF, 0xFF),
    .button = RGB(0x37, 0x37, 0x37),
    .border = RGB(0x48, 0x48, 0x48),
    .link = RGB(0x60, 0xCD, 0xFF),
    .linkHot = RGB(0x99, 0xEB, 0xFF),
    .warning = RGB(0xFF, 0x99, 0xA4),
    .notice = RGB(0xFC, 0xE1, 0x00),
};

Palette SystemPalette() {
    auto sys = [](int index) { return GetSysColor(index); };
    return {
        .window = sys(COLOR_WINDOW),
        .face = sys(COLOR_BTNFACE),
        .text = sys(COLOR_WINDOWTEXT),
        .subtleText = sys(COLOR_WINDOWTEXT),
        .disabledText = sys(COLOR_GRAYTEXT),
        .accent = sys(COLOR_HIGHLIGHT),
        .accentText = sys(COLOR_HIGHLIGHTTEXT),
        .header = sys(COLOR_WINDOW),
        .headerText = sys(COLOR_WINDOWTEXT),
        .navigation = sys(COLOR_WINDOW),
        .hover = sys(COLOR_WINDOW),  // the row under the mouse is framed instead
        .selection = sys(COLOR_HIGHLIGHT),
        .selectionText = sys(COLOR_HIGHLIGHTTEXT),
        .listBackground = sys(COLOR_WINDOW),
        .listText = sys(COLOR_WINDOWTEXT),
        .button = sys(COLOR_BTNFACE),
        .border = sys(COLOR_WINDOWTEXT),
        .link = sys(COLOR_HOTLIGHT),
        .linkHot = sys(COLOR_HOTLIGHT),
        .warning = sys(COLOR_WINDOWTEXT),
        .notice = sys(COLOR_WINDOWTEXT),
    };
}

template <typename F>
F ModuleFunction(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (!handle) handle = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return handle ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

bool FontInstalled(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy_s(wanted.lfFaceName, face, _TRUNCATE);
    bool found = false;
    WindowContext screen;
    EnumFontFamiliesExW(
        screen.Get(), &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
            *reinterpret_cast<bool*>(data) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The system's message font at a DPI.
LOGFONTW MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    if (auto forDpi = ModuleFunction<ForDpi>(L"user32.dll", "SystemParametersInfoForDpi");
        forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi))
        return metrics.lfMessageFont;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The system's metrics are at its own DPI.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
        return metrics.lfMessageFont;
    }
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfHeight = MulDiv(font.lfHeight, dpi, kDesignDpi);
    return font;
}

// Windows 10 before build 18985 knows the title bar attribute by another number.
constexpr DWORD kDarkTitleBar = 20, kDarkTitleBarBefore20H1 = 19;

void ApplyToControl(HWND hwnd, bool dark, const Palette& palette) {
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    if (_wcsicmp(name, WC_LISTVIEWW) == 0) {
        ListView_SetBkColor(hwnd, palette.listBackground);
        ListView_SetTextBkColor(hwnd, palette.listBackground);
        ListView_SetTextColor(hwnd, palette.listText);
        SetWindowTheme(hwnd, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
        if (HWND header = ListView_GetHeader(hwnd)) SetWindowTheme(header, dark ? L"DarkMode_ItemsView" : nullptr, nullptr);
    } else if (_wcsicmp(name, WC_BUTTONW) == 0) {
        // A themed check box, radio button or group box draws its text in the theme's colour, never in the
        // one its parent answers; in dark mode they are drawn unthemed so that the text shows.
        const LONG_PTR kind = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_PUSHLIKE) == 0)
            SetWindowTheme(hwnd, dark ? L"" : nullptr, dark ? L"" : nullptr);
    } else if (_wcsicmp(name, PROGRESS_CLASSW) == 0) {
        const bool own = dark;  // light mode keeps the system's bar
        SendMessageW(hwnd, PBM_SETBKCOLOR, 0, own ? palette.listBackground : CLR_DEFAULT);
        SendMessageW(hwnd, PBM_SETBARCOLOR, 0, own ? palette.accent : CLR_DEFAULT);
    } else if (_wcsicmp(name, WC_EDITW) == 0 || _wcsicmp(name, WC_COMBOBOXW) == 0 ||
               _wcsicmp(name, WC_LISTBOXW) == 0 || _wcsicmp(name, WC_TREEVIEWW) == 0) {
        // Their scroll bars follow the mode where Windows has the dark ones.
        SetWindowTheme(hwnd, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
    }
}

}  // namespace

bool AppsUseDarkTheme() {
    DWORD value = 1, size = sizeof(value);
    // A value of another kind or size than a number is as good as none.
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS ||
        size != sizeof(value))
        return false;
    return value == 0;
}

bool ReadAppTheme() {
    const ThemeMode before = CurrentThemeMode();
    DarkPreference() = AppsUseDarkTheme();
    return CurrentThemeMode() != before;
}

ThemeMode CurrentThemeMode() {
    if (HighContrastOn()) return ThemeMode::HighContrast;
    return DarkPreferred() ? ThemeMode::Dark : ThemeMode::Light;
}

Palette PaletteOf(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::Dark: return kDark;
        case ThemeMode::HighContrast: return SystemPalette();
        case ThemeMode::Light: break;
    }
    return kLight;
}

Palette CurrentPalette() { return PaletteOf(CurrentThemeMode()); }

COLORREF SurfaceColor(Surface surface) {
    const Palette palette = CurrentPalette();
    switch (surface) {
        case Surface::Window: return palette.window;
        case Surface::Navigation: return palette.navigation;
        case Surface::Header: return palette.header;
        case Surface::Face: break;
    }
    return palette.face;
}

HBRUSH SolidBrush(COLORREF color) {
    static std::map<COLORREF, HBRUSH> brushes;  // kept for the life of the process
    auto& brush = brushes[color];
    if (!brush) brush = CreateSolidBrush(color);
    return brush;
}

bool IsThemeChange(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOLORCHANGE) return true;
    if (message != WM_SETTINGCHANGE) return false;
    if (wParam == SPI_SETHIGHCONTRAST) return true;
    auto area = reinterpret_cast<const wchar_t*>(lParam);
    return area && wcscmp(area, L"ImmersiveColorSet") == 0;
}

void ApplyTitleBar(HWND topLevel) {
    using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static const auto set = ModuleFunction<SetAttribute>(L"dwmapi.dll", "DwmSetWindowAttribute");
    if (!set) return;
    const BOOL dark = CurrentThemeMode() == ThemeMode::Dark;
    if (FAILED(set(topLevel, kDarkTitleBar, &dark, sizeof(dark))))
        set(topLevel, kDarkTitleBarBefore20H1, &dark, sizeof(dark));
}

void ApplyTheme(HWND topLevel) {
    ApplyTitleBar(topLevel);
    std::vector<HWND> descendants;
    EnumChildWindows(
        topLevel,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&descendants));
    const Palette palette = CurrentPalette();
    const bool dark = CurrentThemeMode() == ThemeMode::Dark;
    for (HWND child : descendants) ApplyToControl(child, dark, palette);
    RedrawWindow(topLevel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void ApplyControlTheme(HWND control) { ApplyToControl(control, CurrentThemeMode() == ThemeMode::Dark, CurrentPalette()); }

std::wstring UiFontFace() {
    static const std::wstring face = [] {
        for (const wchar_t* candidate : {L"Segoe UI Variable Text", L"Segoe UI Variable", L"Segoe UI"})
            if (FontInstalled(candidate)) return std::wstring(candidate);
        return std::wstring(MessageFont(SystemDpi()).lfFaceName);
    }();
    return face;
}

HFONT ThemeFont(UINT dpi, const FontStyle& style) {
    static std::map<std::pair<UINT, FontStyle>, HFONT> fonts;  // kept for the life of the process
    auto& font = fonts[{dpi, style}];
    if (font) return font;
    LOGFONTW made = MessageFont(dpi);
    wcsncpy_s(made.lfFaceName, UiFontFace().c_str(), _TRUNCATE);
    if (style.bold) made.lfWeight = FW_SEMIBOLD;
    made.lfUnderline = style.underline;
    if (style.height) made.lfHeight = -Scale(style.height, dpi);
    font = CreateFontIndirectW(&made);
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return font;
}

HFONT DefaultFont(UINT dpi) { return ThemeFont(dpi); }

}  // namespace sweepora::ui
