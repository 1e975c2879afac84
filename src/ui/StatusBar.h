#pragma once
// Status bar with fixed-width panels; a click anywhere on it fires OnClick.
#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace sweepora::ui {

struct StatusPanel {
    int width;
    std::wstring text;
};

class StatusBar : public Control {
public:
    void Create(HWND parent, const std::vector<StatusPanel>& panels);
    std::wstring PanelText(int index) const;
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // Resizes with the parent; call from the parent's WM_SIZE.
    void ParentResized() const;
    int Height() const;

    std::function<void()> OnClick;
    std::optional<LRESULT> OnNotify(NMHDR* header) override;
    void DpiChanged() override;

private:
    void SetParts() const;
    std::vector<StatusPanel> panels_;
};

}  // namespace sweepora::ui
