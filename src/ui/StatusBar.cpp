/*
 * Wraps the system status bar control. Panel widths are kept in unscaled units in panels_, and
 * SetParts turns them into pixel edges, at creation and again after a DPI change. Clicks arrive as
 * notifications and are passed to OnClick.
 */
#include "ui/StatusBar.h"

#include <commctrl.h>

#include "ui/Dpi.h"

namespace sweepora::ui {

void StatusBar::Create(HWND parent, const std::vector<StatusPanel>& panels) {
    CreateControl(parent, STATUSCLASSNAMEW, L"", WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, 0);
    panels_ = panels;
    SetParts();
    // The texts follow SetParts because a text can only go into a part that exists.
    for (size_t i = 0; i < panels_.size(); ++i)
        SendMessageW(Handle(), SB_SETTEXTW, i, reinterpret_cast<LPARAM>(panels_[i].text.c_str()));
    // The cursor belongs to the window class, so this affects the other status bars of that class
    // in the process as well.
    SetClassLongPtrW(Handle(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursorW(nullptr, IDC_HAND)));
}

void StatusBar::SetParts() const {
    std::vector<int> rightEdges;
    int right = 0;
    // The control wants right edges, not widths: at 96 DPI, widths 100, 50 and 80 give 100, 150
    // and 230, and the last then becomes -1.
    for (const auto& panel : panels_) rightEdges.push_back(right += Scale(panel.width, Dpi()));
    if (!rightEdges.empty()) rightEdges.back() = -1;  // the last panel takes what is left
    SendMessageW(Handle(), SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

void StatusBar::DpiChanged() {
    SetParts();
    ParentResized();
}

std::wstring StatusBar::PanelText(int index) const {
    LRESULT info = SendMessageW(Handle(), SB_GETTEXTLENGTHW, index, 0);
    // The low word is the length without the terminator and the high word the drawing style. One
    // extra character makes room for the terminator, which the resize below cuts off.
    std::wstring text(LOWORD(info) + 1, L'\0');
    SendMessageW(Handle(), SB_GETTEXTW, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(info));
    return text;
}

// A status bar works out its own place and width from its parent on WM_SIZE, so the zero arguments
// do not matter.
void StatusBar::ParentResized() const { SendMessageW(Handle(), WM_SIZE, 0, 0); }

int StatusBar::Height() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return Unscale(r.bottom - r.top, Dpi());
}

std::optional<LRESULT> StatusBar::OnNotify(NMHDR* header) {
    if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
        if (OnClick) OnClick();
        return 0;
    }
    return std::nullopt;
}

}  // namespace sweepora::ui
