#pragma once
// The application's general error report: a message box with the error's text. Used where an error
// escapes a command: at window procedures, the message loop and thread boundaries.
#include <exception>

namespace sweepora::ui {

void ReportError(const std::exception& error) noexcept;
// Reports the exception being handled; call only inside a catch block.
void ReportCurrentException() noexcept;

}  // namespace sweepora::ui
