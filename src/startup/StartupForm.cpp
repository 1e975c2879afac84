#include "startup/StartupForm.h"

namespace sweepora {

TfrmStartup::TfrmStartup(std::function<void()> startUpSequence) : startUpSequence_(std::move(startUpSequence)) {
    ui::WindowSpec spec;
    spec.className = L"TfrmStartup";
    spec.style = WS_POPUP | WS_CLIPCHILDREN;
    spec.x = spec.y = 0;
    spec.width = 518;
    spec.height = 440;
    spec.color = RGB(0xFF, 0xFF, 0xFF);
    CreateFromSpec(spec);
    FormCreate();
}

void TfrmStartup::FormCreate() {
    if (startUpSequence_) startUpSequence_();
}

}  // namespace sweepora
