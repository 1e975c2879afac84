#include "shred/ShredSettings.h"

#include "support/ProgramFlags.h"

namespace sweepora {

void CopyShredSettings(const ui::ComboBox& algorithm, const ui::TrackBar& passes) {
    ShredPasses = passes.Position();
    int index = algorithm.ItemIndex();
    if (index >= 0 && index <= 2) ShredMethod = index;
}

}  // namespace sweepora
