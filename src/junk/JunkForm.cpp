#include "junk/JunkForm.h"

#include "ui/Panel.h"

namespace sweepora {

TfrmJunk::TfrmJunk() {
    CreateFromSpec(ui::HostableWindowSpec(L"TfrmJunk", 518, 440));
}

}  // namespace sweepora
