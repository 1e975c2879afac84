#pragma once
// Progress bar with a range from Min to Max; the position is kept inside the range.
#include "ui/Control.h"

namespace sweepora::ui {

class ProgressBar : public Control {
public:
    void Create(HWND parent, int x, int y, int width, int height, int min = 0, int max = 100);
    int Min() const;
    int Max() const;
    void SetMax(int max) const;
    int Position() const;
    void SetPosition(int position) const;
    // Position + delta.
    void Step(int delta = 1) const;
};

}  // namespace sweepora::ui
