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
    // How long the file table took: from its first report to its last.
    LARGE_INTEGER frequency{}, tableStart{}, tableEnd{};
    QueryPerformanceFrequency(&frequency);
    wipe.ProgressInterval = 100;
    wipe.OnProgress = [&](const WipeProgress& progress) {
        if (!progress.fileTable) return;
        QueryPerformanceCounter(tableStart.QuadPart ? &tableEnd : &tableStart);
    };
    WipeResult result = wipe.Run(argv[1], 1);
    std::printf("file table: %llu records in %.3f s\n", static_cast<unsigned long long>(result.records),
                tableEnd.QuadPart > tableStart.QuadPart
                    ? static_cast<double>(tableEnd.QuadPart - tableStart.QuadPart) / frequency.QuadPart : 0.0);
    std::printf("%ls: %llu bytes in %llu files, %.3f s in the wipe, %.1f MB/s%s%ls\n", result.drive.c_str(),
                static_cast<unsigned long long>(result.bytes), static_cast<unsigned long long>(result.files),
                result.seconds, result.bytes / 1e6 / result.seconds, result.error.empty() ? "" : ", ",
                result.error.c_str());
    return result.Wiped() ? 0 : 1;
}
