#pragma once
// The one place for the program's look. Colours come from the palette of the current mode (light, dark, or
// the system's own colours while high contrast is on); fonts from the user-interface face at the system's
// message font size, made for a DPI. Every window and control asks here; none keeps colours or fonts of
// its own.
//
// The mode follows the user's app theme (AppsUseLightTheme under the current user's Personalize key: 0 is
// dark, anything else or nothing is light) and is read again when a top-level window hears that the
// setting changed; then every window of it is drawn anew.
#include <windows.h>

#include <string>
#include <tuple>

namespace sweepora::ui {

enum class ThemeMode { Light, Dark, HighContrast };

// The colours of one mode, by what they are for.
struct Palette {
    COLORREF window;          // a page's background
    COLORREF face;            // dialogs and the frame around the pages
    COLORREF text;
    COLORREF subtleText;      // a header's line under its title, group names in the navigation pane
    COLORREF disabledText;
    COLORREF accent;          // the primary button, the bar beside the current page
    COLORREF accentText;      // text on the accent colour
    COLORREF header;          // a page's header
    COLORREF headerText;
    COLORREF navigation;      // the navigation pane
    COLORREF hover;           // a row under the mouse
    COLORREF selection;       // the current page's row
    COLORREF selectionText;
    COLORREF listBackground;  // list views, edits, combo boxes
    COLORREF listText;
    COLORREF button;          // a plain button's face
    COLORREF border;
    COLORREF link;
    COLORREF linkHot;         // a link under the mouse
    COLORREF warning;         // a text that warns of harm
    COLORREF notice;          // a text that asks for attention
};

// The colours of the pictures of an erase list's states, the same in every mode: they are seen on light and
// dark lists alike.
struct StatePictureColours {
    COLORREF waiting, running, completed, rim, mark;
};
inline constexpr StatePictureColours kStatePictureColours{
    .waiting = RGB(0xC8, 0xCE, 0xD6),
    .running = RGB(0xF0, 0x8C, 0x1E),
    .completed = RGB(0x2E, 0xA0, 0x4A),
    .rim = RGB(0x60, 0x68, 0x74),
    .mark = RGB(0xFF, 0xFF, 0xFF),
};

// What a window's background is.
enum class Surface { Face, Window, Navigation, Header };

ThemeMode CurrentThemeMode();
Palette PaletteOf(ThemeMode mode);
Palette CurrentPalette();
COLORREF SurfaceColor(Surface surface);
// A brush of a colour, kept for the life of the process (a palette has few colours).
HBRUSH SolidBrush(COLORREF color);

// Whether the user's app theme is dark, as the registry says now.
bool AppsUseDarkTheme();
// Reads the app theme again; true when the mode changed.
bool ReadAppTheme();
// A WM_SETTINGCHANGE that tells of a new app theme or of high contrast switched.
bool IsThemeChange(UINT message, WPARAM wParam, LPARAM lParam);
// Gives a top-level window the title bar of the mode (dark where Windows can, else nothing happens).
void ApplyTitleBar(HWND topLevel);
// A top-level window and everything in it take the current mode: title bar, controls' colours, repaint.
void ApplyTheme(HWND topLevel);
// A control takes the colours of the mode that its class cannot ask its parent for (a list view's).
void ApplyControlTheme(HWND control);

struct FontStyle {
    bool bold = false;
    bool underline = false;
    int height = 0;  // character height in design units; 0 keeps the program's font size
    bool operator<(const FontStyle& other) const {
        return std::tie(bold, underline, height) < std::tie(other.bold, other.underline, other.height);
    }
};

// The face of the program's text: Segoe UI Variable where Windows has it, else Segoe UI, else the system's
// message font.
std::wstring UiFontFace();
// The program's font at a DPI, plain or styled; made once per DPI and style and kept.
HFONT ThemeFont(UINT dpi, const FontStyle& style = {});
// The plain font, the one every control gets.
HFONT DefaultFont(UINT dpi);

}  // namespace sweepora::ui
