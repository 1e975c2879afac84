#include "ui/SystemColors.h"

namespace sweepora::ui {

bool HighContrastOn() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

COLORREF StyledColor(COLORREF styled, int systemColor) {
    return HighContrastOn() ? GetSysColor(systemColor) : styled;
}

}  // namespace sweepora::ui
