#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/ConsoleCancel.h"
#include "support/Environ.h"
#include "wipe/LeftoverWipeFolders.h"

int wmain(int argc, wchar_t** argv) {
    using namespace sweepora;
    // The environment snapshot comes first, as in the main program; shortcuts need COM.
    ProcessEnvironment();
    // What a wipe cut short (power loss) left, as its record says, goes before anything else is done.
    RemoveLeftoverWipeFolders();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<std::wstring> words(argv + 1, argv + argc);
    // A quiet run that Windows gave a console of its own (a scheduled task) lets it go at once, so that no
    // window stays on the screen; a console it shares with a shell stays.
    if (cli::AsksForQuiet(words)) {
        DWORD processes[2];
        if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
    }
    cli::StdOutput output;
    int status = 0;
    {
        cli::ConsoleCancel cancel;
        status = cli::RunCli(words, output);
    }
    CoUninitialize();
    return status;
}
