#pragma once
// Windows shown modally (the about box, the Options, editors). A modal window keeps its state and handlers
// like any window; showing it modally is the one call ShowModal, which tests replace.
#include <functional>

#include "ui/Window.h"

namespace sweepora::ui {

// Results of a modal showing (the dialog-box command ids).
enum ModalResult : int { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO };

class ModalWindow : public Window {
public:
    int ModalResult() const noexcept { return modalResult_; }
    // A result other than mrNone ends the modal showing.
    void SetModalResult(int result) noexcept { modalResult_ = result; }

protected:
    // The close box ends a modal showing with mrCancel and hides the window; it is never destroyed by it.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int modalResult_ = mrNone;
};

// Shows the window modally over its owner (disabled meanwhile) until a modal result is set; the window is
// hidden afterwards and the result returned (mrCancel when the program is ending).
int ShowModal(ModalWindow& window);

// Test seam: receives every ShowModal instead; returns the previous one. Pass {} to restore.
std::function<int(ModalWindow&)> SetShowModalHandler(std::function<int(ModalWindow&)> handler);

}  // namespace sweepora::ui
