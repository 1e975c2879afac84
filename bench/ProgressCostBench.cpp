// What following an erase costs: the same erase of a folder of small files run as a track, once with an
// observer that shows nothing per item (as the tray's run does) and once with the erase list's progress
// (RunProgress fed every item, the bar and the follow panel redrawn when due). The rounds alternate on fresh
// folders of the same files; the medians and their ratio are printed. The plan that gives the totals is made
// before each erase and not timed: it is the analysis, not the progress.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Dustvane.h"
#include "erase/EraseSession.h"
#include "erase/RunProgress.h"
#include "erase/RunPanels.h"
#include "ui/ProgressBar.h"
#include "ui/Window.h"

using namespace sweepora;

namespace {

void MakeFiles(const std::wstring& folder, int count) {
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::string text(200, 'x');
    for (int at = 0; at < count; ++at) {
        HANDLE file = CreateFileW((folder + L"\\f" + std::to_wstring(at) + L".tmp").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
}

double Now() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) / double(frequency.QuadPart);
}

// Today's observer of a run that shows nothing per item.
class Quiet : public EraseObserver {};

class Host : public ui::Window {
public:
    Host() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaProgressBenchHost";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = 500;
        layout.height = 120;
        CreateFromSpec(layout);
        bar.Create(Handle(), 8, 8, 480, 8, 0, 1000);
        follow.Create(Handle());
        follow.SetBounds(8, 24, 480, RunFollowPanel::kHeight);
    }
    ui::ProgressBar bar;
    RunFollowPanel follow;
};

// The erase list's progress, as its observer draws it.
class Following : public EraseObserver {
public:
    Following(Host& host, const ItemsByTrack& plan) : host_(host), progress_(plan) {}
    void TrackStarted(const TrackInfo& track) override {
        progress_.TrackStarted(track);
        Show();
    }
    void ItemFound(const EraseItem& item) override {
        const double start = Now();
        progress_.ItemFound(item);
        Show();
        inItems += Now() - start;
    }
    void TrackFinished(const TrackInfo& track, TrackStatus) override {
        progress_.TrackFinished(track);
        Show();
    }
    int shown = 0;
    double drawing = 0;  // seconds in the redraws
    double inItems = 0;  // seconds in ItemFound, its redraws included

private:
    void Show() {
        if (!progress_.ShowDue()) return;
        ++shown;
        const double start = Now();
        struct Add {
            double& to;
            double start;
            ~Add() { to += Now() - start; }
        } add{drawing, start};
        host_.bar.SetPosition(static_cast<int>(progress_.Fraction() * 1000));
        host_.follow.SetProgress(progress_);
        UpdateWindow(host_.follow.Handle());
    }
    Host& host_;
    RunProgress progress_;
};

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ProgressCostBench FOLDER [FILES] [ROUNDS]\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const int files = argc > 2 ? _wtoi(argv[2]) : 3000;
    const int rounds = argc > 3 ? _wtoi(argv[3]) : 7;
    TDustvane engine;
    static std::wstring target;
    target = folder + L"\\tree";
    const int track = AddTrack({.key = L"bench.tree", .panel = EraserPanelId::MoreApplications, .group = L"Bench",
                                .caption = L"Bench tree", .warning = {}, .storedName = {},
                                .perform = [](TrackTargets& targets) { targets.engine->DeleteFolderTree(target, true); }});
    const int ids[] = {track};
    TrackTargets targets{.engine = &engine};
    Host host;

    std::vector<double> without, with;
    int shown = 0;
    double drawing = 0, inItems = 0;
    // Each erase follows a fresh folder and its plan, whichever observer it has; the order alternates.
    auto erase = [&](bool following) {
        MakeFiles(target, files);
        ItemsByTrack plan;
        EraseSession(targets, {}, EraseMode::Plan).Run(ids, plan);
        Quiet quiet;
        Following follow(host, plan);
        const double start = Now();
        EraseSession(targets, {}).Run(ids, following ? static_cast<EraseObserver&>(follow) : quiet);
        (following ? with : without).push_back(Now() - start);
        shown += follow.shown;
        drawing += follow.drawing;
        inItems += follow.inItems;
    };
    for (int round = 0; round < rounds; ++round) {
        erase(round % 2 == 1);
        erase(round % 2 == 0);
    }
    std::sort(without.begin(), without.end());
    std::sort(with.begin(), with.end());
    const double a = without[without.size() / 2], b = with[with.size() / 2];
    const bool gone = GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES;
    std::printf("Erase of %d files, median of %d rounds: without progress %.3f s, with progress %.3f s, "
                "%+.1f %% (target <= +2 %%); the progress's own time %.3f s a round (%.1f %% of the erase), %d redraws "
                "taking %.3f s of it; folder %s\n",
                files, rounds, a, b, (b / a - 1) * 100, inItems / rounds, inItems / rounds / a * 100, shown / rounds,
                drawing / rounds, gone ? "removed" : "NOT REMOVED");
    return gone ? 0 : 1;
}
