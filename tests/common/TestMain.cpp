#include <windows.h>

#include <gmock/gmock.h>

#include "ui/Application.h"
#include "ui/ProcessMessages.h"

int main(int argc, char** argv) {
    // A crashing test must end, not wait on an error dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    sweepora::ui::InitializeCommonControls();
    // As in the window program: windows answer while long work goes on.
    sweepora::ui::ProcessMessagesDuringWork();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
