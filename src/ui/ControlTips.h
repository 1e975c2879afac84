#pragma once
// Tooltips over controls that show also while a control is disabled: a disabled control gets no mouse
// messages, so each tip belongs to the control's parent, over the control's place there.
#include <map>
#include <string>

#include "ui/Control.h"

namespace sweepora::ui {

class ControlTips {
public:
    ControlTips() = default;
    ~ControlTips();
    ControlTips(const ControlTips&) = delete;
    ControlTips& operator=(const ControlTips&) = delete;

    // Shows text as the control's tip at its present place (set again after the control moved).
    void Set(const Control& control, const std::wstring& text);
    void Remove(const Control& control);
    // The tip the tooltip window holds for the control; empty when it has none.
    std::wstring TextOf(const Control& control) const;
    // Where the tip shows, in the parent's client pixels; an empty rectangle when it has none.
    RECT AreaOf(const Control& control) const;

private:
    HWND TipOf(HWND parent);
    std::map<HWND, HWND> tips_;  // parent -> its tooltip window
};

}  // namespace sweepora::ui
