#include "ui/SystemColors.h"

#include <utility>

namespace sweepora::ui {

namespace {
std::optional<bool>& Override() {
    static std::optional<bool> on;
    return on;
}
}  // namespace

std::optional<bool> SetHighContrastOverride(std::optional<bool> on) { return std::exchange(Override(), on); }

bool HighContrastOn() {
    // This tests whether a value is set, not what it is: an override of false also bypasses the
    // system.
    if (Override()) return *Override();
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace sweepora::ui
