// Finding the program file in startup command lines: the search that lists each folder once per line
// (KorekcijaPutanje) against its yardstick, the literal walk that asks the file system about every
// substring (earliest start, then shortest). Both run over the same table of command lines on a scratch
// tree; the program prints the file-system calls each made (a listing counts as one call; the entries it
// read are shown beside), the time each took, and whether every result agreed. A second row times one
// 5,000-character line (bound: 50 ms) beside the literal walk over a short line of the same make. A third
// times the longest line a value can hold (32,767 characters) that repeats a folder and ".." over and
// over (bound: 50 ms), beside the same search over a short line of the same make and a plain scan of the
// long line's characters.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "startup/CommandLinePath.h"
#include "startup/LongCommandLine.h"

using namespace sweepora;

namespace {

void Touch(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring root = std::wstring(temp) + L"sweepora-bench-commandline";
    for (const wchar_t* folder : {L"", L"\\Program Files", L"\\Program Files\\Vendor App", L"\\Windows",
                                  L"\\Windows\\system32", L"\\work"})
        CreateDirectoryW((root + folder).c_str(), nullptr);
    for (const wchar_t* file : {L"\\Program Files\\Vendor App\\app.exe", L"\\Windows\\system32\\shell32.dll",
                                L"\\Windows\\system32\\rundll32.exe", L"\\Windows\\tray tool.exe", L"\\work\\helper.exe"})
        Touch(root + file);
    // Folders with many entries, as real Program Files and system folders have.
    for (int i = 0; i < 400; ++i) Touch(root + L"\\Windows\\system32\\lib" + std::to_wstring(i) + L".dll");
    SetCurrentDirectoryW((root + L"\\work").c_str());

    const std::wstring app = root + L"\\Program Files\\Vendor App\\app.exe";
    const std::wstring system = root + L"\\Windows\\system32\\";
    std::vector<std::wstring> lines = {
        L"\"" + app + L"\" /background",
        L"\"" + app + L"\"",
        app + L" -minimized",
        root + L"\\Windows\\tray tool.exe",
        L"rundll32.exe " + system + L"shell32.dll,Control_RunDLL",
        system + L"rundll32.exe " + system + L"shell32.dll,Options_RunDLL 1",
        L"helper.exe /autorun",
        L"\"helper.exe\" -tray",
        L"C:\\nowhere\\missing.exe /quiet",
        L"%ProgramFiles%\\Vendor App\\app.exe",
        L"\"C:\\Program Files\\Gone Vendor\\gone.exe\" --start-minimized",
    };
    TFileSystemProbe literal, listed;
    int differing = 0;
    LARGE_INTEGER t0, t1, t2;
    QueryPerformanceCounter(&t0);
    std::vector<std::wstring> expected;
    for (const auto& line : lines) expected.push_back(LiteralCommandLinePath(line, literal));
    QueryPerformanceCounter(&t1);
    for (size_t i = 0; i < lines.size(); ++i)
        if (KorekcijaPutanje(lines[i], listed) != expected[i]) ++differing;
    QueryPerformanceCounter(&t2);
    std::printf("KorekcijaPutanje over %zu command lines: %lu file-system calls (%lu listed entries read), %.3f s\n",
                lines.size(), listed.Calls, listed.EntriesRead, Seconds(t1, t2));
    std::printf("literal walk (yardstick):               %lu file-system calls, %.3f s\n", literal.Calls,
                Seconds(t0, t1));
    std::printf("calls: %.1f times fewer; results differing: %d\n", double(literal.Calls) / double(listed.Calls),
                differing);

    // One long line: the search through it against its bound, and the literal walk over a short line of
    // the same make (the literal walk's calls grow with the square of the length).
    const std::wstring expectedLong = app;
    TFileSystemProbe longProbe, shortLiteral, shortListed;
    LARGE_INTEGER l0, l1, l2;
    // The fastest of five runs: the machine's other work only ever adds to a run's time.
    const std::wstring longLine = test::LongCommandLine(root, 5000);
    std::wstring longResult;
    double longMs = 1e9;
    for (int run = 0; run < 5; ++run) {
        longProbe = TFileSystemProbe();
        QueryPerformanceCounter(&l0);
        longResult = KorekcijaPutanje(longLine, longProbe);
        QueryPerformanceCounter(&l1);
        longMs = std::min(longMs, 1000 * Seconds(l0, l1));
    }
    const std::wstring shortLine = test::LongCommandLine(root, 400);
    std::wstring literalShort = LiteralCommandLinePath(shortLine, shortLiteral);
    QueryPerformanceCounter(&l2);
    bool longAgrees = longResult == expectedLong && literalShort == expectedLong &&
                      KorekcijaPutanje(shortLine, shortListed) == expectedLong;
    std::printf("KorekcijaPutanje, one 5,000-character line:  %.1f ms, fastest of 5 (bound 50 ms), %lu file-system calls, %lu "
                "paths resolved\n",
                longMs, longProbe.Calls, longProbe.Resolutions);
    std::printf("literal walk, one 400-character line (yardstick): %.1f ms, %lu file-system calls\n",
                1000 * Seconds(l1, l2), shortLiteral.Calls);
    std::printf("long-line results as expected: %s\n", longAgrees ? "yes" : "no");

    // The longest line, "C:\" then "windows\..\" again and again, and at its end the program.
    const std::wstring drive = root.substr(0, 3);
    const std::wstring longest = test::RepeatingCommandLine(drive, L"windows\\..\\", kLongestPath, app);
    const std::wstring shortRepeating = test::RepeatingCommandLine(drive, L"windows\\..\\", 200, app);
    double longestMs = 1e9, shortMs = 1e9, scanMs = 1e9;
    bool longestAgrees = true;
    TFileSystemProbe longestProbe;
    size_t separators = 0;
    for (int run = 0; run < 5; ++run) {
        longestProbe = TFileSystemProbe();
        TFileSystemProbe shortProbe;
        LARGE_INTEGER r0, r1, r2, r3;
        QueryPerformanceCounter(&r0);
        longestAgrees &= KorekcijaPutanje(longest, longestProbe) == app;
        QueryPerformanceCounter(&r1);
        longestAgrees &= KorekcijaPutanje(shortRepeating, shortProbe) == app;
        QueryPerformanceCounter(&r2);
        separators = std::count(longest.begin(), longest.end(), L'\\');
        QueryPerformanceCounter(&r3);
        longestMs = std::min(longestMs, 1000 * Seconds(r0, r1));
        shortMs = std::min(shortMs, 1000 * Seconds(r1, r2));
        scanMs = std::min(scanMs, 1000 * Seconds(r2, r3));
    }
    std::printf("KorekcijaPutanje, one %zu-character line of a folder and \"..\" repeated: %.1f ms, fastest of 5 "
                "(bound 50 ms), %lu file-system calls, %lu paths resolved\n",
                longest.size(), longestMs, longestProbe.Calls, longestProbe.Resolutions);
    std::printf("the same search, one %zu-character line of that make (yardstick): %.2f ms\n", shortRepeating.size(),
                shortMs);
    std::printf("a plain scan of the long line's characters (yardstick): %.3f ms, %zu separators\n", scanMs, separators);
    std::printf("repeating-line results as expected: %s\n", longestAgrees ? "yes" : "no");
    return differing == 0 && literal.Calls >= 10 * listed.Calls && longAgrees && longMs < 50 && longestAgrees &&
                   longestMs < 50
               ? 0
               : 1;
}
