#include "startup/StartupForm.h"

#include "ui/PageHeader.h"

namespace sweepora {

namespace {

constexpr int kHeaderHeight = ui::kPageHeaderHeight;

}  // namespace

TfrmStartup::TfrmStartup(std::function<void()> startUpSequence) : startUpSequence_(std::move(startUpSequence)) {
    auto layout = ui::HostableWindowSpec(L"TfrmStartup", 518, 440);
    layout.style |= WS_CLIPCHILDREN;
    CreateFromSpec(layout);
    panHeader.Create(Handle(), L"Startup Manager", L"The programs that start with Windows");
    frameStartup1 = std::make_unique<TframeStartup>(Handle(), 0, kHeaderHeight, 518, 440 - kHeaderHeight);
    frameStartup1->Run2.onClick = [this] { frameStartup1Run2Click(); };
    LayOut();
    FormCreate();
}

void TfrmStartup::FormCreate() {
    if (startUpSequence_) startUpSequence_();
}

void TfrmStartup::FormShow() { frameStartup1->bOnRefresh(); }

void TfrmStartup::LayOut() const {
    RECT client = ClientRect();
    panHeader.SetBounds(0, 0, client.right, kHeaderHeight);
    // The frame is null until the constructor has made it, so an earlier size change places only
    // the header.
    if (frameStartup1) frameStartup1->SetBounds(0, kHeaderHeight, client.right, client.bottom - kHeaderHeight);
}

void TfrmStartup::Resized(ui::SizeChange) { LayOut(); }

}  // namespace sweepora
