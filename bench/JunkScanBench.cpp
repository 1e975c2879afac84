// Runs the junk scan (the worker's walk, without a window) over one root with the default filters' checked
// masks, and writes every found path to a list file, one a line in UTF-8. Timed as a whole process by
// bench/run-junkscan; the time printed here covers the scan alone. With "masks" it prints those masks.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "junk/JunkFilters.h"
#include "junk/JunkScan.h"
#include "support/Error.h"

using namespace sweepora;

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    TJunkScan scan;
    for (const TJunk& filter : DefaultFilters())
        if (filter.Checked()) scan.Masks.push_back(filter.Mask);
    if (argc == 2 && std::wstring(argv[1]) == L"masks") {
        for (const std::wstring& mask : scan.Masks) std::printf("%s\n", ToUtf8(mask).c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: JunkScanBench ROOT LISTFILE | JunkScanBench masks\n");
        return 2;
    }
    scan.Roots = {argv[1]};
    std::string listing;
    size_t found = 0;
    scan.OnFound = [&](const TJunkFile& file) {
        ++found;
        listing += ToUtf8(file.Path);
        listing += '\n';
    };
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    scan.Run();
    QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    if (FILE* out = _wfopen(argv[2], L"wb")) {
        std::fwrite(listing.data(), 1, listing.size(), out);
        std::fclose(out);
    }
    std::printf("junk scan: %zu files found in %.3f s in the scan\n", found, seconds);
    return 0;
}
