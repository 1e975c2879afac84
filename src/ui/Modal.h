#pragma once
// Windows shown modally (the about box, the Options, editors). A modal window keeps its state and handlers
// like any window; showing it modally is the one call ShowModal, which tests replace.
//
// One showing at a time: a command that shows a window already showing only brings it to the front, so
// an opener never has to look itself. At program end, CloseModalWindows closes whatever is showing as its
// close box would, before the windows go.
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
    // Runs once when a modal showing ends, however it ended (its button, the close box, the program
    // ending); the modal result is set by then.
    virtual void FormClose() {}
    // True from the start of a modal showing to the end of its FormClose.
    bool ShowingModally() const noexcept { return showing_; }
    // Shows the window, restored, in front of the others and active.
    void BringToFront() const;

protected:
    // The close box, and Escape, end a modal showing with mrCancel and hide the window; it is never
    // destroyed by it.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend int ShowModal(ModalWindow& window);
    friend void CloseModalWindows();
    // Ends the showing with result and runs FormClose, unless it has run for this showing already.
    void EndShowing(int result);

    int modalResult_ = mrNone;
    bool showing_ = false;
    bool closed_ = false;  // FormClose has run for the present showing
};

// Shows the window modally over its owner (disabled meanwhile) until a modal result is set; the window is
// hidden afterwards, its FormClose runs and the result is returned (mrCancel when the program is ending).
// A replacing test handler is followed by FormClose just the same. A window already showing is brought
// to the front instead, and mrNone is returned at once.
int ShowModal(ModalWindow& window);

// Program end: every window showing modally is closed as its close box would close it (innermost first):
// its showing ends with mrCancel and its FormClose runs now, while its controls still exist.
void CloseModalWindows();

// Test seam: receives every ShowModal instead; returns the previous one. Pass {} to restore.
std::function<int(ModalWindow&)> SetShowModalHandler(std::function<int(ModalWindow&)> handler);

}  // namespace sweepora::ui
