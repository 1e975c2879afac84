#pragma once
// A plain container inside a window: it paints its background (and whatever OnPaint adds), passes its
// controls' notifications on, and can host whole windows that fill it.
#include <functional>
#include <optional>
#include <vector>

#include "ui/Window.h"

namespace sweepora::ui {

// The WindowSpec of a window made to be hosted in a panel: a page's surface unless told otherwise, created hidden as
// a child of a hidden parking window, so that it is never a top-level window that a task bar could list.
WindowSpec HostableWindowSpec(const wchar_t* className, int width, int height,
                              Surface surface = Surface::Window);

class Panel : public Window {
public:
    void Create(HWND parent, int x, int y, int width, int height, Surface surface = Surface::Face);

    // Embeds window in the panel: the panel becomes its parent, it loses its border and caption, it fills
    // the panel's client area from then on, it is shown anew (its FormShow runs) and comes to the front.
    // Windows hosted earlier stay behind it, hidden. Where the panel is smaller than the window's minimum
    // size, the window keeps that size and the panel's scroll bars bring the rest into view.
    void Host(Window& window);
    // The windows hosted so far, the one in front last.
    const std::vector<Window*>& Hosted() const noexcept { return hosted_; }
    Window* Front() const noexcept { return front_; }
    // The pixels the window in front is scrolled by, across and down.
    POINT HostedScroll() const;

    std::function<void(HDC dc, const RECT& client)> OnPaint;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized(SizeChange change) override;

private:
    void LayOutHosted();
    void ScrollHosted(int bar, int pixels);
    std::vector<Window*> hosted_;
    Window* front_ = nullptr;
    bool layingOut_ = false;
};

// A panel whose controls may reach below its bottom: a vertical scroll bar (shown only when needed, by the
// wheel too) brings them into view, and so does the focus reaching one of its buttons by the keyboard.
class ScrollBox : public Panel {
public:
    void Create(HWND parent, int x, int y, int width, int height, Surface surface = Surface::Face);
    // The height, in design units, that the controls take from the top; the bar shows when it is more than
    // the box's own.
    void SetContentHeight(int height);
    // The pixels scrolled from the top.
    int ScrollPosition() const;
    void ScrollTo(int pixels);
    // Scrolls so that the child shows whole; the focus reaching a button of the box does it too.
    void ScrollIntoView(HWND child);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DpiChanged() override;

private:
    void UpdateBar();
    int contentHeight_ = 0;
};

}  // namespace sweepora::ui
