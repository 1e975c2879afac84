// Analyse on the erase list against the plan it is made of: "AnalysisBench ROOT [ROUNDS]" builds a profile
// of a few hundred items below ROOT (temporary files in folders, run-history values in a scratch registry
// key that stands for the user's), lists the temporary files, run history and search history tracks on the
// real erase list and panels (not shown), and times, round by round in turn, the plan with the plain
// ItemsByTrack observer (what the Preview runs) and the analysis (the same plan, then every row and box
// filled). Prints the median of each and their ratio. Run by bench/run-analysis.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Dustvane.h"
#include "erase/EraseRuns.h"
#include "erase/EraserPanels.h"
#include "support/SpecialFolders.h"
#include "ui/Application.h"

using namespace sweepora;

namespace {

constexpr int kFolders = 20, kFilesPerFolder = 15, kValues = 26;
const wchar_t kScratchKey[] = L"Software\\SweeporaAnalysisBench";
const wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

template <typename F>
double Timed(F work) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return Seconds(start, end);
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void MakeProfile(const std::wstring& temp) {
    CreateDirectoryW(temp.c_str(), nullptr);
    const std::string bytes(1500, 'x');
    for (int folder = 0; folder < kFolders; ++folder) {
        std::wstring path = temp + L"\\cache" + std::to_wstring(folder);
        CreateDirectoryW(path.c_str(), nullptr);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            HANDLE out = CreateFileW((path + L"\\tmp" + std::to_wstring(file) + L".tmp").c_str(), GENERIC_WRITE, 0,
                                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(out);
        }
    }
    HKEY mru = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kRunMru, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &mru, nullptr);
    for (int value = 0; value < kValues; ++value) {
        std::wstring name(1, static_cast<wchar_t>(L'a' + value)), data = L"notepad.exe\\1";
        RegSetValueExW(mru, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(mru);
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) return 2;
    const std::wstring root = argv[1];
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 15;
    LocalFree(argv);
    ui::InitializeCommonControls();

    // The user's registry is a scratch key for the whole run, removed at its end.
    HKEY scratch = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch, nullptr) != ERROR_SUCCESS)
        return 1;
    RegOverridePredefKey(HKEY_CURRENT_USER, scratch);
    CreateDirectoryW(root.c_str(), nullptr);
    const std::wstring temp = root + L"\\temp";
    OverrideSpecialFolder(kTempFolder, temp);
    MakeProfile(temp);

    int64_t items = 0;
    double plan = 0, analysis = 0;
    {
        TfrmBrowsers browsers;
        TfrmMoreBrowsers moreBrowsers;
        TfrmWindows windows;
        TfrmOffice office;
        TfrmApp app;
        TfrmStart list;
        TDustvane engine;
        TrackTargets targets;
        targets.engine = &engine;
        TEraseRunParts parts;
        parts.panels = {&browsers, &moreBrowsers, &windows, &office, &app};
        parts.list = &list;
        parts.enableGroupBar = [](bool) {};
        parts.showRunMenu = [](bool) {};
        parts.showBalloon = [](const std::wstring&, const std::wstring&, unsigned) {};
        parts.hideBalloon = [] {};
        parts.targets = targets;
        TEraseRuns runs(std::move(parts));
        for (int track : {15, 16, 18}) windows.BoxOf(track)->SetChecked(true);

        std::vector<double> plans, analyses;
        for (int round = 0; round < rounds + 1; ++round) {
            // The first round warms the disk cache and the engine; it is not counted.
            double planned = Timed([&] { items = runs.PlanEraseList().ItemCount(); });
            double analysed = Timed([&] { runs.AnalyseEraseList(); });
            if (!runs.Analysis() || runs.Analysis()->ItemCount() != items) return 3;
            if (round == 0) continue;
            plans.push_back(planned);
            analyses.push_back(analysed);
        }
        plan = Median(plans);
        analysis = Median(analyses);
    }
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(scratch);
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kScratchKey);
    ClearSpecialFolderOverrides();

    std::printf("%lld items, median of %d rounds: plan (the preview's walk) %.4f s, analysis %.4f s, %.2f x the plan\n",
                static_cast<long long>(items), rounds, plan, analysis, analysis / plan);
    return 0;
}
