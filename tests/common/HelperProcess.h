#pragma once
// Starting one of the helper programs (tests/helpers) as another process, and waiting until it is ready.
#include <windows.h>

#include <string>

#include "support/Handles.h"

namespace sweepora::test {

// The folder of the running test program (build\tests), ending in "\", in a form CreateProcess and
// CopyFile take: the tests find the programs they start from it, never from the current folder.
std::wstring TestProgramFolder();
// The folder of the built programs (build\bin), ending in "\".
std::wstring BuiltProgramFolder();

class HelperProcess {
public:
    // Starts program (a file name beside the test program, or a full path) with a fresh event name as its first argument,
    // followed by arguments, and waits up to 30 s until the helper sets that event.
    HelperProcess(const std::wstring& program, const std::wstring& arguments);
    // Ends the helper if it still runs.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    bool Ready() const { return ready_; }
    DWORD ProcessId() const { return processId_; }
    bool Running() const;
    // The exit code once the process has ended, waiting up to 20 s; STILL_ACTIVE if it has not ended.
    DWORD ExitCode() const;

private:
    UniqueKernelHandle process_;
    bool ready_ = false;
    DWORD processId_ = 0;
};

}  // namespace sweepora::test
