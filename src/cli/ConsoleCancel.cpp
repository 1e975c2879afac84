#include "cli/ConsoleCancel.h"

#include <windows.h>

#include "support/ProgramFlags.h"

namespace sweepora::cli {

namespace {

// Set once the command has ended and said what it did; a close event waits for it.
HANDLE commandEnded = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) { return ConsoleCancel::Handle(event) ? TRUE : FALSE; }

}  // namespace

ConsoleCancel::ConsoleCancel() {
    commandEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

ConsoleCancel::~ConsoleCancel() {
    if (commandEnded) SetEvent(commandEnded);
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    // The handle stays open: a close event may still be waiting on it as the process ends.
}

bool ConsoleCancel::Handle(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            CancelRequested = true;
            return true;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Windows ends the process once this returns (or after its own few seconds): the command gets
            // that time to leave the current file whole and report.
            CancelRequested = true;
            if (commandEnded) WaitForSingleObject(commandEnded, 4000);
            return true;
        default: return false;
    }
}

}  // namespace sweepora::cli
