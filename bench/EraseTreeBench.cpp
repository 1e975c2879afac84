// Erases a folder with the engine's DeleteFolderTree at the default Options (WipeMode 0, one pass: each file
// overwritten, flushed, renamed and deleted) and reports files/s. Timed as a whole process by the bench
// scripts; the rate printed here covers the call alone.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "engine/Dustvane.h"

using namespace sweepora;

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 2) {
        std::fprintf(stderr, "usage: EraseTreeBench FOLDER\n");
        return 2;
    }
    TDustvane engine;
    int files = 0;
    engine.OnItemProgress = [&files](TDustvane&, int64_t, int64_t, const std::wstring& line) {
        if (line.rfind(L"[File] Deleted: ", 0) == 0) ++files;
    };
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    engine.DeleteFolderTree(argv[1], true);
    QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    bool gone = GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES;
    std::printf("DeleteFolderTree: %d files in %.3f s in the call, %.0f files/s, folder %s\n", files, seconds,
                files / seconds, gone ? "removed" : "NOT REMOVED");
    return gone ? 0 : 1;
}
