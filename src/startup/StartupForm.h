#pragma once
// The startup manager window, embedded in the main window's client panel when the user picks it. It is the
// last window the program creates, and its creation runs the program's start-up sequence.
#include <functional>

#include "ui/Window.h"

namespace sweepora {

class TfrmStartup : public ui::Window {
public:
    explicit TfrmStartup(std::function<void()> startUpSequence);

    void FormCreate();

private:
    std::function<void()> startUpSequence_;
};

}  // namespace sweepora
