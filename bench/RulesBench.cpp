// The community rules reader and detection: writes a rules file of 4,000 generated entries shaped like
// real ones (a group, two or three detect lines, several FileKeys with masks and flags, RegKeys, an
// exclusion now and then), seeds a tenth of their programs (a folder below the local application data
// and a key below HKEY_CURRENT_USER\Software), then times, each in the call: reading the file's bytes and
// counting its lines (the yardstick), reading and parsing it, and detecting every entry. Then a hostile
// file: 5,000 entries whose DetectFile goes through five levels of "*" (each a name of its own at the end)
// over a tree of 11,110 folders, detected within the run's budget, beside the realistic file's detection
// and the budget itself. Everything seeded is removed at the end. Run by bench/run-rules.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "rules/CommunityRules.h"
#include "support/FileContents.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

using namespace sweepora;

namespace {

constexpr int kEntries = 4000;
const char* const kGroups[] = {"3021", "3022", "3023", "3024", "3025"};

std::string GeneratedFile() {
    std::string text = "; Version: 260101\n; # of entries: 4,000\n;\n";
    for (int n = 0; n < kEntries; ++n) {
        std::string app = "BenchApp" + std::to_string(n);
        text += "[" + app + " Cache and Logs *]\n";
        text += "LangSecRef=" + std::string(kGroups[n % 5]) + "\n";
        text += "Detect=HKCU\\Software\\SweeporaBench\\" + app + "\n";
        text += "DetectFile=%LocalAppData%\\SweeporaBench\\" + app + "\n";
        if (n % 3 == 0) text += "DetectFile2=%ProgramFiles%\\" + app + "*\\" + app + ".exe\n";
        if (n % 7 == 0) text += "Warning=This removes the saved sessions of " + app + ".\n";
        text += "FileKey1=%LocalAppData%\\SweeporaBench\\" + app + "\\Cache|*.*|RECURSE\n";
        text += "FileKey2=%LocalAppData%\\SweeporaBench\\" + app + "\\Logs|*.log;*.txt;*.dmp\n";
        text += "FileKey3=%AppData%\\" + app + "\\*\\Temp|*|REMOVESELF\n";
        text += "RegKey1=HKCU\\Software\\SweeporaBench\\" + app + "\\Recent\n";
        text += "RegKey2=HKCU\\Software\\SweeporaBench\\" + app + "|LastFolder\n";
        if (n % 5 == 0) text += "ExcludeKey1=FILE|%LocalAppData%\\SweeporaBench\\" + app + "\\Logs\\|keep.log\n";
        text += "\n";
    }
    return text;
}

constexpr int kHostileEntries = 5000;

std::string HostileFile() {
    std::string text = "; Version: 260101\n";
    for (int n = 0; n < kHostileEntries; ++n)
        text += "[Hostile" + std::to_string(n) + " *]\nSection=Bench\nDetectFile=%LocalAppData%\\SweeporaBench\\Tree\\*\\*"
                "\\*\\*\\*\\x" + std::to_string(n) + "\nRegKey1=HKCU\\Software\\SweeporaBench\\Hostile" +
                std::to_string(n) + "\n\n";
    return text;
}

// Ten folders below each folder, four levels down.
void MakeTree(const std::wstring& folder, int levels) {
    CreateDirectoryW(folder.c_str(), nullptr);
    if (levels == 0) return;
    for (int n = 0; n < 10; ++n) MakeTree(folder + L"\\d" + std::to_wstring(n), levels - 1);
}

void RemoveTree(const std::wstring& folder, int levels) {
    if (levels > 0)
        for (int n = 0; n < 10; ++n) RemoveTree(folder + L"\\d" + std::to_wstring(n), levels - 1);
    RemoveDirectoryW(folder.c_str());
}

void WriteText(const std::wstring& path, const std::string& text) {
    if (HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr); out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(out);
    }
}

double Seconds(LARGE_INTEGER start) {
    LARGE_INTEGER end, frequency;
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&frequency);
    return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main() {
    const std::wstring local = SpecialFolderPath(CSIDL_LOCAL_APPDATA), root = local + L"\\SweeporaBench";
    const std::wstring file = root + L"\\winapp2.ini";
    CreateDirectoryW(root.c_str(), nullptr);
    const std::string text = GeneratedFile();
    WriteText(file, text);
    for (int n = 0; n < kEntries; n += 10) {
        std::wstring app = L"BenchApp" + std::to_wstring(n);
        CreateDirectoryW((root + L"\\" + app).c_str(), nullptr);
        WriteRegString(HKEY_CURRENT_USER, L"Software\\SweeporaBench\\" + app, L"LastFolder", L"C:\\");
    }

    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    std::string bytes = ReadWholeFile(file);
    size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    double yardstick = Seconds(start);

    QueryPerformanceCounter(&start);
    rules::CommunityRules rules;
    rules.Read({file});
    double reading = Seconds(start);

    const rules::DetectionContext computer = rules::ThisComputer();
    QueryPerformanceCounter(&start);
    rules.Detect(computer);
    double detecting = Seconds(start);

    std::printf("file of %zu bytes, %zu lines, %zu entries (%zu problems)\n", bytes.size(), lines,
                rules.Entries().size(), rules.Errors().size());
    std::printf("  %-44s %8.1f ms\n", "read the bytes and count lines (yardstick)", yardstick * 1000);
    std::printf("  %-44s %8.1f ms   (target <= 100 ms)\n", "read and parse the rules", reading * 1000);
    std::printf("  %-44s %8.1f ms   (target <= 1000 ms), %d of %zu apply\n", "detect every entry", detecting * 1000,
                rules.ApplyingCount(), rules.Entries().size());

    // The hostile file over its tree.
    const std::wstring hostile = root + L"\\hostile.ini";
    WriteText(hostile, HostileFile());
    MakeTree(root + L"\\Tree", 4);
    rules::CommunityRules hostileRules;
    hostileRules.Read({hostile});
    QueryPerformanceCounter(&start);
    hostileRules.Detect(computer);
    double hostileDetecting = Seconds(start);
    std::printf("hostile file: %zu entries, each \"*\\*\\*\\*\\*\\x<n>\" over 11,110 folders\n",
                hostileRules.Entries().size());
    RemoveTree(root + L"\\Tree", 4);
    std::printf("  %-44s %8.1f ms   (budget %d s), %zu passed over\n", "detect every entry",
                hostileDetecting * 1000, rules::kDetectionSeconds, hostileRules.PassedOver().size());
    std::printf("  %-44s %8.1f ms\n", "the realistic file's detection (yardstick)", detecting * 1000);

    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SweeporaBench");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\SweeporaBench");
    SHFILEOPSTRUCTW operation{};
    std::wstring from = root + std::wstring(2, L'\0');
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    SHFileOperationW(&operation);
    const bool bounded = hostileDetecting <= rules::kDetectionSeconds + 0.5 && hostileRules.ApplyingCount() == 0;
    return reading <= 0.1 && detecting <= 1.0 && rules.ApplyingCount() == kEntries / 10 && bounded ? 0 : 1;
}
