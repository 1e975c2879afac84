#include "ui/ErrorReport.h"

#include "support/Error.h"
#include "ui/Dialogs.h"

namespace sweepora::ui {

void ReportError(const std::exception& error) noexcept {
    try {
        ShowMessage(ErrorText(error), MessageIcon::Error);
    } catch (...) {
        // Nothing more can be done for the user here.
    }
}

void ReportCurrentException() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportError(std::runtime_error("Unknown error"));
    }
}

}  // namespace sweepora::ui
