#pragma once
// Single-line text box; OnChange runs whenever its text changes, by the user or by SetText; OnExit when it
// loses the keyboard focus.
#include <functional>
#include <string>

#include "ui/Control.h"

namespace sweepora::ui {

class Edit : public Control {
public:
    void Create(HWND parent, int x, int y, int width, int height, const std::wstring& text = {});
    void SetReadOnly(bool readOnly) const;

    std::function<void()> OnChange;
    std::function<void()> OnExit;
    bool OnCommand(WORD code) override;
};

}  // namespace sweepora::ui
