#pragma once
// The startup manager window, embedded in the main window's client panel when the user picks it: a white
// header band over the startup page. It is the last window the program creates, and its creation runs the
// program's start-up sequence.
#include <functional>
#include <memory>

#include "startup/StartupFrame.h"
#include "ui/PageHeader.h"
#include "ui/Window.h"

namespace sweepora {

class TfrmStartup : public ui::Window {
public:
    explicit TfrmStartup(std::function<void()> startUpSequence);

    ui::PageHeader panHeader;
    std::unique_ptr<TframeStartup> frameStartup1;

    void FormCreate();
    void FormShow() override;
    void frameStartup1Run2Click() { frameStartup1->Run2Click(); }

protected:
    void Resized(ui::SizeChange change) override;

private:
    void LayOut() const;
    std::function<void()> startUpSequence_;
};

}  // namespace sweepora
