// Shreds one file and reports the rate: "wipe METHOD PASSES PATH" runs WipeFile with ShredMethod and
// ShredPasses, "erase MODE PASSES PATH" the engine's EraseFile with WipeMode and WipePasses.
// Timed as a whole process by bench/run-wipe; the rate printed here covers the call alone.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "engine/Dustvane.h"
#include "shred/WipeFile.h"
#include "support/ProgramFlags.h"

using namespace sweepora;

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 5) {
        std::fprintf(stderr, "usage: WipeBench wipe|erase METHOD PASSES PATH\n");
        return 2;
    }
    std::wstring routine = argv[1], path = argv[4];
    int method = std::stoi(argv[2]), passes = std::stoi(argv[3]);
    int64_t size = TDustvane::FileEntrySize(path);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    bool gone = true;
    if (routine == L"wipe") {
        ShredMethod = method;
        ShredPasses = passes;
        gone = WipeFile(path);
    } else {
        TDustvane engine;
        engine.WipeMode = static_cast<uint8_t>(method);
        engine.WipePasses = passes;
        engine.EraseFile(path);
        gone = TDustvane::FileEntrySize(path) == 0;
    }
    QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    std::printf("%ls method %d passes %d: %.3f s in the call, %.1f MB/s of file, %s\n", routine.c_str(), method,
                passes, seconds, size / 1e6 / seconds, gone ? "removed" : "NOT REMOVED");
    return gone ? 0 : 1;
}
