// Shreds one file and reports the rate: "wipe METHOD PASSES PATH" runs WipeFile with ShredMethod and
// ShredPasses, "erase MODE PASSES PATH" the engine's EraseFile with WipeMode and WipePasses, "constant 0
// PASSES PATH" the overwrite loop with one constant byte, "random 0 PASSES PATH" the same loop with random
// data (the file stays in both: they differ in the data alone), and
// "generator 0 0 MIB" fills MIB mebibytes from the random generator in one thread.
// Timed as a whole process by bench/run-wipe; the rate printed here covers the call alone.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Dustvane.h"
#include "shred/WipeFile.h"
#include "support/FastRandom.h"
#include "support/FileOverwrite.h"
#include "support/ProgramFlags.h"

using namespace sweepora;

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 5) {
        std::fprintf(stderr, "usage: WipeBench wipe|erase|constant|random|generator METHOD PASSES PATH\n");
        return 2;
    }
    std::wstring routine = argv[1], path = argv[4];
    int method = std::stoi(argv[2]), passes = std::stoi(argv[3]);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    if (routine == L"generator") {
        const size_t mib = std::stoul(path);
        std::vector<uint8_t> block(kOverwriteBlockSize);
        FastRandom random;
        QueryPerformanceCounter(&start);
        for (size_t done = 0; done < (mib << 20); done += block.size()) random.Fill(block.data(), block.size());
        QueryPerformanceCounter(&end);
        double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
        std::printf("generator: %zu MiB in %.3f s, %.2f GB/s (last byte %u)\n", mib, seconds, (mib << 20) / 1e9 / seconds,
                    block.back());
        return 0;
    }
    int64_t size = TDustvane::FileEntrySize(path);

    QueryPerformanceCounter(&start);
    bool gone = true;
    const bool loopOnly = routine == L"constant" || routine == L"random";
    if (loopOnly) {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        FastRandom random;
        for (int pass = 0; file && pass < passes; ++pass)
            OverwriteStep(file.get(), [&](uint8_t* block, size_t length) {
                if (routine == L"random") random.Fill(block, length);
                else std::memset(block, 0x55, length);
            }, {});
        gone = false;
    } else if (routine == L"wipe") {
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
    return gone || loopOnly ? 0 : 1;
}
