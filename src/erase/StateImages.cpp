/*
 * Paints three round pictures of 24 by 24 pixels and hands them to an image list. AddStateImages
 * makes a memory device context, lets Draw paint each state into a fresh bitmap selected there,
 * and passes that bitmap on with kMask as the colour to be left transparent.
 */
#include "erase/StateImages.h"

#include "support/Handles.h"

namespace sweepora {

namespace {

constexpr int kSize = 24;
// Draw may use this colour for the background only, since a pixel that has it becomes transparent.
constexpr COLORREF kMask = RGB(0xFF, 0x00, 0xFF);

enum class State { Waiting, Running, Completed };

void Draw(HDC dc, State state) {
    RECT all{0, 0, kSize, kSize};
    UniqueGdiObject background(CreateSolidBrush(kMask));
    FillRect(dc, &all, static_cast<HBRUSH>(background.get()));

    COLORREF fill = state == State::Waiting   ? RGB(0xC8, 0xCE, 0xD6)
                    : state == State::Running ? RGB(0xF0, 0x8C, 0x1E)
                                              : RGB(0x2E, 0xA0, 0x4A);
    UniqueGdiObject brush(CreateSolidBrush(fill));
    UniqueGdiObject rim(CreatePen(PS_SOLID, 1, RGB(0x60, 0x68, 0x74)));
    HGDIOBJ oldBrush = SelectObject(dc, brush.get());
    HGDIOBJ oldPen = SelectObject(dc, rim.get());
    Ellipse(dc, 3, 3, kSize - 3, kSize - 3);

    UniqueGdiObject white(CreatePen(PS_SOLID, 2, RGB(0xFF, 0xFF, 0xFF)));
    UniqueGdiObject whiteFill(CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF)));
    SelectObject(dc, white.get());
    SelectObject(dc, whiteFill.get());
    switch (state) {
        case State::Waiting:  // clock hands
            MoveToEx(dc, 12, 7, nullptr);
            LineTo(dc, 12, 12);
            LineTo(dc, 16, 12);
            break;
        case State::Running: {  // play mark
            POINT mark[3] = {{10, 8}, {10, 16}, {16, 12}};
            Polygon(dc, mark, 3);
            break;
        }
        case State::Completed:  // tick
            MoveToEx(dc, 8, 12, nullptr);
            LineTo(dc, 11, 15);
            LineTo(dc, 16, 9);
            break;
    }
    // The first brush and pen go back before Draw ends, because GDI does not delete a pen or brush
    // that is still selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

}  // namespace

void AddStateImages(ui::ImageList& images) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The order of this list is the order of the pictures in images.
    for (State state : {State::Waiting, State::Running, State::Completed}) {
        UniqueGdiObject bitmap(CreateCompatibleBitmap(screen, kSize, kSize));
        HGDIOBJ old = SelectObject(dc, bitmap.get());
        Draw(dc, state);
        // The bitmap leaves dc before its handle is passed on and before it is deleted at the end
        // of the turn.
        SelectObject(dc, old);
        images.AddMasked(static_cast<HBITMAP>(bitmap.get()), kMask);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace sweepora
