#pragma once
// The controls of the BUTTON class: push button, two-state push button, check box, radio button, group box.
#include <functional>
#include <string>

#include "ui/Control.h"

namespace sweepora::ui {

class Button : public Control {
public:
    void Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height,
                bool isDefault = false);
    // A picture beside the caption; the button does not own the icon.
    void SetIcon(HICON icon) const;
    // The button of the page's main action: drawn in the accent colour, its caption in the bold font.
    void SetPrimary();
    bool Primary() const noexcept { return primary_; }
    // What a click of the user does.
    virtual void Click();

    std::function<void()> OnClick;
    bool OnCommand(WORD code) override;
    // The primary button, and every push button in dark mode, are drawn in the theme's colours.
    std::optional<LRESULT> OnNotify(NMHDR* header) override;
    void DpiChanged() override;

private:
    bool primary_ = false;
};

// Stays down when pressed and comes up when pressed again; OnClick runs after the state has changed.
class ToggleButton : public Button {
public:
    void Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height);
    bool Down() const;
    void SetDown(bool down) const;  // no OnClick
    void Click() override;
};

class CheckBox : public Control {
public:
    // A width of 0 fits the box to its caption.
    void Create(HWND parent, const std::wstring& caption, int x, int y, int width = 0, int height = 20);
    bool Checked() const;
    // Sets the state; when it changes, OnClick runs as it does for a click of the user.
    void SetChecked(bool checked);
    // What a click of the user does: toggles the state and runs OnClick.
    void Click();

    std::function<void()> OnClick;
    bool OnCommand(WORD code) override;
};

// One of a group of choices; the first button of a group is created with firstOfGroup. Choosing one clears
// the others of its group.
class RadioButton : public Control {
public:
    // A width of 0 fits the button to its caption.
    void Create(HWND parent, const std::wstring& caption, int x, int y, int width = 0, int height = 20,
                bool firstOfGroup = false);
    bool Checked() const;
    // What a click of the user does: chooses this button and runs OnClick.
    void Click();

    std::function<void()> OnClick;
    bool OnCommand(WORD code) override;
};

class GroupBox : public Control {
public:
    void Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height);

private:
    static LRESULT CALLBACK PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data) noexcept;
};

}  // namespace sweepora::ui
