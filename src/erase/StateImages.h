#pragma once
// The three pictures of an erase list item: waiting, running, completed (in that order).
#include "ui/ListView.h"

namespace sweepora {

// Adds the three pictures to a list of 24 by 24 images.
void AddStateImages(ui::ImageList& images);

}  // namespace sweepora
