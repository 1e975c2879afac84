// Wipes the free space of one drive once ("WipeFreeBench D:\") and reports the rate. Timed as a whole
// process by bench/run-wipe-free; the rate printed here covers the wipe alone.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "wipe/FreeSpaceWipe.h"

using namespace sweepora;

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 2) {
        std::fprintf(stderr, "usage: WipeFreeBench DRIVE\n");
        return 2;
    }
    FreeSpaceWipe wipe;
    WipeResult result = wipe.Run(argv[1], 1);
    std::printf("%ls: %llu bytes in %llu files, %.3f s in the wipe, %.1f MB/s%s%ls\n", result.drive.c_str(),
                static_cast<unsigned long long>(result.bytes), static_cast<unsigned long long>(result.files),
                result.seconds, result.bytes / 1e6 / result.seconds, result.error.empty() ? "" : ", ",
                result.error.c_str());
    return result.Wiped() ? 0 : 1;
}
