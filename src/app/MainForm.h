#pragma once
// The main window: caption "Sweepora", 705 by 571 at first, centred, resizable, with its status bar.
#include "ui/StatusBar.h"
#include "ui/Window.h"

namespace sweepora {

class TfrmMain : public ui::Window {
public:
    TfrmMain();

    ui::StatusBar StatusBar1;

    void StatusBar1Click();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace sweepora
