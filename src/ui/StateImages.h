#pragma once
// The three pictures of an erase list item: waiting, running, completed (in that order).
#include "ui/ListView.h"

namespace sweepora::ui {

// The side of the pictures at a DPI: 24 pixels at 96 DPI.
int StateImageSize(UINT dpi);
// A list of the three pictures drawn at the size for the DPI.
ImageList MakeStateImages(UINT dpi);

}  // namespace sweepora::ui
