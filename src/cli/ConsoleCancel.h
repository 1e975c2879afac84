#pragma once
// Ctrl+C, Ctrl+Break and closing the console window while a command runs: instead of ending the process in
// the middle of a file, they raise the cancel request that the shredder and the erase session look at, so
// that the current file is finished or left whole, and the command says what was not done and exits 1.
// Closing the console (or logging off) gives the command a few seconds for that before Windows ends it.
namespace sweepora::cli {

class ConsoleCancel {
public:
    // Installs the console control handler for the object's life.
    ConsoleCancel();
    // Removes it; a close event waiting for the command's end is let go.
    ~ConsoleCancel();
    ConsoleCancel(const ConsoleCancel&) = delete;
    ConsoleCancel& operator=(const ConsoleCancel&) = delete;

    // The handler itself, as the console calls it (on a thread of its own): true when the event was taken.
    static bool Handle(unsigned long event);
};

}  // namespace sweepora::cli
