#include "shred/ShredSettings.h"

#include "support/ProgramFlags.h"

namespace sweepora {

void ApplyShredSettings(const ShredSettings& settings) {
    ShredPasses = settings.passes;
    int method = static_cast<int>(settings.method);
    if (method >= 0 && method <= 2) ShredMethod = method;
}

}  // namespace sweepora
