#include <windows.h>

#include <gmock/gmock.h>

#include "ui/Application.h"

int main(int argc, char** argv) {
    // A crashing test must end, not wait on an error dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    sweepora::ui::InitializeCommonControls();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
