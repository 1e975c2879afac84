#include "ui/ControlTips.h"

#include <commctrl.h>

namespace sweepora::ui {

namespace {

TTTOOLINFOW ToolOf(const Control& control) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = GetParent(control.Handle());
    tool.uId = reinterpret_cast<UINT_PTR>(control.Handle());
    return tool;
}

}  // namespace

ControlTips::~ControlTips() {
    for (const auto& [parent, tip] : tips_)
        if (IsWindow(tip)) DestroyWindow(tip);
}

HWND ControlTips::TipOf(HWND parent) {
    auto found = tips_.find(parent);
    if (found != tips_.end() && IsWindow(found->second)) return found->second;
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    tips_[parent] = tip;
    return tip;
}

void ControlTips::Set(const Control& control, const std::wstring& text) {
    if (!control.Handle()) return;
    HWND tip = TipOf(GetParent(control.Handle()));
    if (!tip) return;
    TTTOOLINFOW tool = ToolOf(control);
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // The parent's own mouse messages show the tip: TTF_SUBCLASS on the parent, over the control's rectangle.
    tool.uFlags = TTF_SUBCLASS;
    GetWindowRect(control.Handle(), &tool.rect);
    MapWindowPoints(nullptr, tool.hwnd, reinterpret_cast<POINT*>(&tool.rect), 2);
    std::wstring copy = text;
    tool.lpszText = copy.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ControlTips::Remove(const Control& control) {
    auto found = tips_.find(GetParent(control.Handle()));
    if (found == tips_.end()) return;
    TTTOOLINFOW tool = ToolOf(control);
    SendMessageW(found->second, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

RECT ControlTips::AreaOf(const Control& control) const {
    auto found = tips_.find(GetParent(control.Handle()));
    if (found == tips_.end()) return {};
    TTTOOLINFOW tool = ToolOf(control);
    if (!SendMessageW(found->second, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) return {};
    return tool.rect;
}

std::wstring ControlTips::TextOf(const Control& control) const {
    auto found = tips_.find(GetParent(control.Handle()));
    if (found == tips_.end()) return {};
    TTTOOLINFOW tool = ToolOf(control);
    wchar_t text[256] = {};
    tool.lpszText = text;
    if (!SendMessageW(found->second, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) return {};
    return text;
}

}  // namespace sweepora::ui
