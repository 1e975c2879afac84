#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include "support/Handles.h"
#include "ui/Application.h"
#include "ui/ProcessMessages.h"

namespace {

using sweepora::ComPtr;
using sweepora::ComScope;

// The first use of the shell's Recycle Bin in a process makes Wine's shell write the user's folder keys
// ("Shell Folders", "User Shell Folders", ProfileList). Done once here, before any test redirects the
// registry, that happens in the prefix's own keys (which already hold the same) and never inside a test's
// sandbox, where it would read as a change the test made, or not, depending on which test ran first.
void OpenTheRecycleBinOnce() {
    ComScope com;
    ComPtr<IShellFolder> desktop, bin;
    LPITEMIDLIST binId = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(desktop.put())) &&
        SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &binId))) {
        ComPtr<IEnumIDList> items;
        if (SUCCEEDED(desktop->BindToObject(binId, nullptr, IID_IShellFolder, bin.put_void())))
            bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.put());
    }
    CoTaskMemFree(binId);
}

}  // namespace

int main(int argc, char** argv) {
    // A crashing test must end, not wait on an error dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    sweepora::ui::InitializeCommonControls();
    // As in the window program: windows answer while long work goes on.
    sweepora::ui::ProcessMessagesDuringWork();
    OpenTheRecycleBinOnce();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
