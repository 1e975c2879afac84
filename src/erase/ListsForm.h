#pragma once
// What the windows that show lists of an erase (Preview, History) have in common: resizable, shown
// modally centred over their owner, the first list focused, and Enter and Escape close them as their Close
// button does (modal result mrOk).
#include "ui/Control.h"
#include "ui/Modal.h"

namespace sweepora {

class TListsForm : public ui::ModalWindow {
protected:
    // Their common measures, in design units.
    static constexpr int kMargin = 8;
    static constexpr int kLabelHeight = 18;
    static constexpr int kButtonWidth = 88;
    static constexpr int kButtonHeight = 28;

    // owner: the window it is shown over; width and height its first size, minimum its smallest, in
    // design units.
    TListsForm(HWND owner, const wchar_t* className, const wchar_t* caption, int width, int height, SIZE minimum);

    // Places the controls for the client size; the derived window calls it once its controls are made.
    virtual void LayOut() const {}
    // The control focused when the window shows.
    virtual const ui::Control& FirstFocus() const = 0;

    void FormShow() override;
    void Resized(ui::SizeChange change) override;
    std::optional<SIZE> MinimumSize() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SIZE minimum_;
};

}  // namespace sweepora
