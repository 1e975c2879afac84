#include "startup/StartupForm.h"

#include "ui/Panel.h"

namespace sweepora {

TfrmStartup::TfrmStartup(std::function<void()> startUpSequence) : startUpSequence_(std::move(startUpSequence)) {
    CreateFromSpec(ui::HostableWindowSpec(L"TfrmStartup", 518, 440));
    FormCreate();
}

void TfrmStartup::FormCreate() {
    if (startUpSequence_) startUpSequence_();
}

}  // namespace sweepora
