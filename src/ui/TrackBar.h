#pragma once
// Horizontal track bar with a range, a position and an optional highlighted selection. OnChange runs
// whenever the position changes, by the user or by SetPosition.
#include <functional>

#include "ui/Control.h"

namespace sweepora::ui {

class TrackBar : public Control {
public:
    void Create(HWND parent, int x, int y, int width, int height, int min, int max, int position,
                bool selectionRange = false);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetPosition(int position);  // kept inside the range
    void SetSelection(int start, int end) const;
    int SelectionStart() const;
    int SelectionEnd() const;

    std::function<void()> OnChange;
    bool OnScroll(WORD code) override;

private:
    void ReportChange();
    int last_ = 0;  // the position OnChange last reported
};

}  // namespace sweepora::ui
