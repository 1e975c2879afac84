// The theme as a user's settings drive it: the app theme value (however it is written, or missing), high
// contrast above it, and the setting change that makes open windows take the new colours.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>

#include "common/Sandbox.h"
#include "ui/Dpi.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/Panel.h"
#include "ui/SystemColors.h"
#include "ui/Theme.h"

using namespace sweepora;

namespace {

constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Takes the type and size raw, so a test can store a value of the wrong kind or length. The ASSERT
// leaves just this function: a caller goes on even when the key could not be opened.
void WriteAppTheme(DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"AppsUseLightTheme", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteAppTheme(DWORD value) { WriteAppTheme(REG_DWORD, &value, sizeof(value)); }

// Every test starts from light mode without high contrast and leaves the theme as the sandbox found it.
class ThemeTest : public test::SandboxTest {
protected:
    // The override comes first, so that a machine running in high contrast does not decide the
    // mode. ReadAppTheme then refreshes the mode kept from an earlier read.
    void SetUp() override {
        previousContrast_ = ui::SetHighContrastOverride(false);
        ui::ReadAppTheme();
    }
    void TearDown() override {
        // Deleted before the theme is read again, or the test's own value would be taken up once
        // more.
        RegDeleteKeyW(HKEY_CURRENT_USER, kPersonalize);
        ui::SetHighContrastOverride(previousContrast_);
        ui::ReadAppTheme();
    }

private:
    // What SetUp's call returned. Being optional, it can put back "no override" as well as true or
    // false.
    std::optional<bool> previousContrast_;
};

// The controls are children of the page and not of this window, so it is the page they ask for
// their colours, while a setting change arrives here at the top. The constructor makes each parent
// before its children, as they need its handle.
class Host : public ui::Window {
public:
    Host() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaTestThemeHost";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = 300;
        layout.height = 300;
        CreateFromSpec(layout);
        page.Create(Handle(), 0, 0, 300, 300, ui::Surface::Window);
        note.Create(page.Handle(), L"Tracks", 10, 10);
        warning.Create(page.Handle(), L"Careful", 10, 40);
        warning.SetFontColor(&ui::Palette::warning);
        name.Create(page.Handle(), 10, 70, 100, 20);
        list.Create(page.Handle(), 10, 100, 200, 100, {{L"Item", 100}});
    }
    ui::Panel page;
    ui::Label note, warning;
    ui::Edit name;
    ui::ListView list;
};

// Reads the colour out of the brush handle a WM_CTLCOLOR message returned. Without a brush the
// zeroed structure stays as it is and the result is 0.
COLORREF BrushColor(LRESULT brush) {
    LOGBRUSH info{};
    GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof(info), &info);
    return info.lbColor;
}

// What the page answers a control that asks for its colours: the text colour and the brush's colour.
std::pair<COLORREF, COLORREF> ColoursFor(HWND page, UINT message, HWND control) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Sends what the control itself would send before painting. The page sets the text colour in
    // the memory DC, so nothing need be drawn, and the brush stays the page's, so it is not
    // deleted here.
    LRESULT brush = SendMessageW(page, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    COLORREF text = GetTextColor(dc);
    DeleteDC(dc);
    return {text, BrushColor(brush)};
}

// SendMessageW returns once the window has handled the change, so a test can check the colours on
// the next line.
void SettingChange(HWND window, const wchar_t* area) {
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area));
}

}  // namespace

TEST_F(ThemeTest, TheAppThemeValueIsDarkOnlyAsTheNumberZero) {
    EXPECT_EQ(ui::CurrentThemeMode(), ui::ThemeMode::Light) << "no value is light";
    const DWORD zero = 0;
    const wchar_t zeroText[] = L"0";
    // Each case after the first differs from the number 0 in one respect. The text is a digit and
    // its terminator, 4 bytes like a DWORD, so just its type tells it apart; the last has the
    // right type but half the size.
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
        ui::ThemeMode mode;
    } cases[] = {
        {"a number 0", REG_DWORD, &zero, sizeof(zero), ui::ThemeMode::Dark},
        {"the text 0", REG_SZ, zeroText, sizeof(zeroText), ui::ThemeMode::Light},
        {"four zero bytes", REG_BINARY, &zero, sizeof(zero), ui::ThemeMode::Light},
        {"two zero bytes", REG_DWORD, &zero, 2, ui::ThemeMode::Light},
    };
    for (const auto& c : cases) {
        WriteAppTheme(c.type, c.data, c.size);
        ui::ReadAppTheme();
        EXPECT_EQ(ui::CurrentThemeMode(), c.mode) << c.what;
    }
    for (DWORD light : {1u, 2u, 0xFFFFFFFFu}) {
        // Back to dark before each value, so that each read is a change from dark to light and
        // ReadAppTheme has one to report.
        WriteAppTheme(0);
        ui::ReadAppTheme();
        WriteAppTheme(light);
        EXPECT_TRUE(ui::ReadAppTheme()) << "the change is told";
        EXPECT_EQ(ui::CurrentThemeMode(), ui::ThemeMode::Light) << light;
    }
}

TEST_F(ThemeTest, HighContrastKeepsTheSystemColoursInDarkModeToo) {
    WriteAppTheme(0);
    ui::ReadAppTheme();
    EXPECT_EQ(ui::CurrentThemeMode(), ui::ThemeMode::Dark);
    // The stored value is still 0 and is not read again: the override alone changes the mode at
    // once.
    ui::SetHighContrastOverride(true);
    EXPECT_EQ(ui::CurrentThemeMode(), ui::ThemeMode::HighContrast);
    const ui::Palette palette = ui::CurrentPalette();
    EXPECT_EQ(palette.window, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(palette.text, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(palette.selection, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(palette.link, GetSysColor(COLOR_HOTLIGHT));
}

TEST_F(ThemeTest, APageDrawsInTheColoursOfTheModeAndTakesNewOnesWhenTheSettingChanges) {
    Host host;
    const HWND page = host.page.Handle();
    auto expectColours = [&](ui::ThemeMode mode) {
        // Taken from the mode expected and not from CurrentPalette, so a mode that failed to
        // change cannot match itself.
        const ui::Palette palette = ui::PaletteOf(mode);
        EXPECT_EQ(ColoursFor(page, WM_CTLCOLORSTATIC, host.note.Handle()),
                  std::pair(palette.text, palette.window));
        EXPECT_EQ(ColoursFor(page, WM_CTLCOLORSTATIC, host.warning.Handle()),
                  std::pair(palette.warning, palette.window));
        EXPECT_EQ(ColoursFor(page, WM_CTLCOLOREDIT, host.name.Handle()),
                  std::pair(palette.listText, palette.listBackground));
        // A list view keeps its colours itself instead of asking its parent, so they are read from
        // the control and must be set anew at each change.
        EXPECT_EQ(ListView_GetBkColor(host.list.Handle()), palette.listBackground);
        EXPECT_EQ(ListView_GetTextColor(host.list.Handle()), palette.listText);
    };
    expectColours(ui::ThemeMode::Light);
    // Were the two window colours alike, the dark checks below could pass with nothing repainted.
    EXPECT_NE(ui::PaletteOf(ui::ThemeMode::Light).window, ui::PaletteOf(ui::ThemeMode::Dark).window);

    WriteAppTheme(0);
    SettingChange(host.Handle(), L"Environment");
    EXPECT_EQ(ui::CurrentThemeMode(), ui::ThemeMode::Light) << "another setting changed: the value is not read";
    // The area name Windows sends when the app colours change. It goes to the host alone, so the
    // page and its controls get the new colours by way of it.
    SettingChange(host.Handle(), L"ImmersiveColorSet");
    EXPECT_EQ(ui::CurrentThemeMode(), ui::ThemeMode::Dark);
    expectColours(ui::ThemeMode::Dark);

    WriteAppTheme(1);
    SettingChange(host.Handle(), L"ImmersiveColorSet");
    expectColours(ui::ThemeMode::Light);
}

TEST_F(ThemeTest, ControlsMadeInDarkModeStartDark) {
    WriteAppTheme(0);
    ui::ReadAppTheme();
    // Made after the read and sent no setting change, so the list has to take the dark colours as
    // it is created.
    Host host;
    EXPECT_EQ(ListView_GetBkColor(host.list.Handle()), ui::PaletteOf(ui::ThemeMode::Dark).listBackground);
}

TEST(ThemeFonts, OneFacePlainAndBoldAtTheMessageFontSizeForEachDpi) {
    auto font = [](HFONT handle) {
        LOGFONTW info{};
        GetObjectW(handle, sizeof(info), &info);
        return info;
    };
    NONCLIENTMETRICSW metrics{};
    // SystemParametersInfoW needs the structure's size filled in before the call.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    const LOGFONTW plain = font(ui::ThemeFont(ui::SystemDpi())), bold = font(ui::ThemeFont(ui::SystemDpi(), {.bold = true}));
    // The metrics are for the system DPI, so the font compared is made for that DPI too.
    EXPECT_EQ(plain.lfHeight, metrics.lfMessageFont.lfHeight) << "the system's message font size";
    EXPECT_EQ(std::wstring(plain.lfFaceName), ui::UiFontFace());
    EXPECT_EQ(std::wstring(bold.lfFaceName), ui::UiFontFace());
    EXPECT_GT(bold.lfWeight, plain.lfWeight);
    EXPECT_EQ(bold.lfHeight, plain.lfHeight);
    const LOGFONTW larger = font(ui::ThemeFont(ui::SystemDpi() * 2));
    // One unit is left for rounding: a height of -12 may become anything from -23 to -25.
    EXPECT_NEAR(larger.lfHeight, plain.lfHeight * 2, 1) << "scaled for the DPI";
    // Compares the handles, not the looks: both calls hand out one shared font, so a caller must
    // not delete it.
    EXPECT_EQ(ui::ThemeFont(ui::SystemDpi()), ui::DefaultFont(ui::SystemDpi())) << "made once and kept";
}
