#include "ui/StateImages.h"

#include <algorithm>

#include "support/Handles.h"
#include "ui/DeviceContext.h"
#include "ui/Dpi.h"
#include "ui/Theme.h"

namespace sweepora::ui {

namespace {

constexpr int kDesignSize = 24;  // the pictures are drawn on this grid, scaled to their size
// No part of a picture may use this exact colour, or it would turn transparent.
constexpr COLORREF kMask = RGB(0xFF, 0x00, 0xFF);

enum class State { Waiting, Running, Completed };

void Draw(HDC dc, State state, int size) {
    auto at = [size](int design) { return MulDiv(design, size, kDesignSize); };
    RECT all{0, 0, size, size};
    UniqueGdiObject background(CreateSolidBrush(kMask));
    FillRect(dc, &all, static_cast<HBRUSH>(background.get()));

    const StatePictureColours& colours = kStatePictureColours;
    COLORREF fill = state == State::Waiting   ? colours.waiting
                    : state == State::Running ? colours.running
                                              : colours.completed;
    UniqueGdiObject brush(CreateSolidBrush(fill));
    UniqueGdiObject rim(CreatePen(PS_SOLID, std::max(1, at(1)), colours.rim));
    ui::SelectedObject selectedBrush(dc, brush.get());
    ui::SelectedObject selectedPen(dc, rim.get());
    Ellipse(dc, at(3), at(3), size - at(3), size - at(3));

    UniqueGdiObject white(CreatePen(PS_SOLID, at(2), colours.mark));
    UniqueGdiObject whiteFill(CreateSolidBrush(colours.mark));
    selectedPen.Select(white.get());
    selectedBrush.Select(whiteFill.get());
    switch (state) {
        case State::Waiting:  // clock hands
            MoveToEx(dc, at(12), at(7), nullptr);
            LineTo(dc, at(12), at(12));
            LineTo(dc, at(16), at(12));
            break;
        case State::Running: {  // play mark
            POINT mark[3] = {{at(10), at(8)}, {at(10), at(16)}, {at(16), at(12)}};
            Polygon(dc, mark, 3);
            break;
        }
        case State::Completed:  // tick
            MoveToEx(dc, at(8), at(12), nullptr);
            LineTo(dc, at(11), at(15));
            LineTo(dc, at(16), at(9));
            break;
    }
}

}  // namespace

int StateImageSize(UINT dpi) { return ui::Scale(kDesignSize, dpi); }

ImageList MakeStateImages(UINT dpi) {
    const int size = StateImageSize(dpi);
    ImageList images(size, size);
    ui::WindowContext screen;
    ui::MemoryContext memory(screen.Get());
    // This order fixes the order of the pictures in the list.
    for (State state : {State::Waiting, State::Running, State::Completed}) {
        // Made compatible with the screen, not with the memory context: a new memory context holds
        // a monochrome bitmap, and a bitmap compatible with that would lose the colours.
        UniqueGdiObject bitmap(CreateCompatibleBitmap(screen.Get(), size, size));
        {
            ui::SelectedObject selected(memory.Get(), bitmap.get());
            Draw(memory.Get(), state, size);
        }  // a bitmap is added to the list only when no device context holds it
        images.AddMasked(static_cast<HBITMAP>(bitmap.get()), kMask);
    }
    return images;
}

}  // namespace sweepora::ui
