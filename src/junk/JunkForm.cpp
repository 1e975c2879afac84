#include "junk/JunkForm.h"

namespace sweepora {

TfrmJunk::TfrmJunk() {
    ui::WindowSpec spec;
    spec.className = L"TfrmJunk";
    spec.style = WS_POPUP | WS_CLIPCHILDREN;
    spec.x = spec.y = 0;
    spec.width = 518;
    spec.height = 440;
    spec.color = RGB(0xFF, 0xFF, 0xFF);
    CreateFromSpec(spec);
}

}  // namespace sweepora
