#pragma once
// The junk remover window, embedded in the main window's client panel when the user picks it.
#include "ui/Window.h"

namespace sweepora {

class TfrmJunk : public ui::Window {
public:
    TfrmJunk();
};

}  // namespace sweepora
