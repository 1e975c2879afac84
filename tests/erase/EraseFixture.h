#pragma once
// The five real eraser panels, the real erase list window and the runs over them, with a host window for
// the group bar the runs switch, the Options' shred settings they read, and a tray icon with its menu items.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/ProfileSandbox.h"
#include "common/ScriptedDialogs.h"
#include "engine/Dustvane.h"
#include "erase/EraseRuns.h"
#include "erase/EraserPanels.h"
#include "support/ProgramFlags.h"
#include "ui/GroupBar.h"
#include "ui/PopupMenu.h"
#include "ui/TrayIcon.h"

namespace sweepora::test {

class EraseHost : public ui::Window {
public:
    EraseHost() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaTestEraseHost";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = layout.height = 400;
        CreateFromSpec(layout);
        GBar.Create(Handle(), 0, 0, 171, 300, L"Commands");
    }
    ui::GroupBar GBar;
};

class EraseTest : public ::testing::Test {
protected:
    // Runs erase for real: only inside this profile.
    ProfileSandbox profile;
    // The questions before a run, answered yes unless a test scripts them.
    ScriptedDialogs questions;

    EraseTest() {
        CancelRequested = false;
        ShredMethod = 0;
        ShredPasses = 1;
        tray.Create(nullptr, L"test");
    }

    TfrmBrowsers browsers;
    TfrmMoreBrowsers moreBrowsers;
    TfrmWindows windows;
    TfrmOffice office;
    TfrmApp app;
    TfrmStart list;
    EraseHost host;
    ui::TrayIcon tray;
    ui::PopupMenu menu;
    ui::MenuItem& clearSelected = menu.Add(L"Clear Selected");
    ui::MenuItem& clearAllHistory = menu.Add(L"Clear All History");
    ui::MenuItem& cancelErasing = menu.Add(L"Cancel Erasing...");
    // What the Options say about shredding when a run starts.
    ShredSettings shred;
    // The Options' "ask before erasing what cannot come back".
    bool askBeforeErase = true;
    // The Options' choice for running browsers: 0 ask, 1 close them first, 2 leave them.
    int closeBrowsers = 2;
    // The tracks whose program is not there.
    std::set<int> notFound;
    // The runs go without cleaners unless a test attaches this engine: the flows do not need them, and the
    // cleaners reach beyond the profile sandbox (clipboard, Recycle Bin, browser windows).
    TDustvane engine;
    TEraseRuns runs{{.panels = {&browsers, &moreBrowsers, &windows, &office, &app},
                     .list = &list,
                     .enableGroupBar = [this](bool enabled) { host.GBar.SetEnabled(enabled); },
                     .showRunMenu =
                         [this](bool running) {
                             clearSelected.visible = !running;
                             clearAllHistory.visible = !running;
                             cancelErasing.visible = running;
                         },
                     .showBalloon =
                         [this](const std::wstring& title, const std::wstring& text, unsigned time) {
                             tray.ShowBalloon({title, text, ui::BalloonIcon::Information, time});
                         },
                     .hideBalloon = [this] { tray.HideBalloon(); },
                     .shredSettings = [this] { return shred; },
                     .targets = {},
                     .runsEnded = {},
                     .trackFound = [this](int trackId) { return !notFound.contains(trackId); },
                     .askBeforeErase = [this] { return askBeforeErase; },
                     .stopAskingBeforeErase = [this] { askBeforeErase = false; },
                     .closeBrowsersChoice = [this] { return closeBrowsers; },
                     .askYesNo =
                         [](const std::wstring& question, bool* dontAskAgain) {
                             return ui::CurrentDialogs().ShowQuestion(question, ui::MessageIcon::Warning,
                                                                      ui::MessageButtons::YesNo,
                                                                      dontAskAgain) == ui::MessageAnswer::Yes;
                         },
                     .browserCloseWait = std::chrono::milliseconds(1500)}};

    ui::CheckBox& Box(int trackId) {
        for (TEraserPanel* panel : std::initializer_list<TEraserPanel*>{&browsers, &moreBrowsers, &windows, &office, &app})
            if (auto box = panel->BoxOf(trackId)) return *box;
        throw std::out_of_range("no such track");
    }
    ui::CheckBox& Box(std::wstring_view key) { return Box(FindTrack(key)->id); }

    std::vector<std::wstring> Column(int column) const {
        std::vector<std::wstring> texts;
        for (int item = 0; item < list.JLV.Count(); ++item) texts.push_back(list.JLV.ItemText(item, column));
        return texts;
    }
    std::vector<std::wstring> Captions() const { return Column(0); }
    std::vector<std::wstring> Statuses() const { return Column(1); }
    std::vector<int> Images() const {
        std::vector<int> images;
        for (int item = 0; item < list.JLV.Count(); ++item) images.push_back(list.JLV.ImageIndex(item));
        return images;
    }
    // The state a run leaves behind when it ends, whichever way.
    void ExpectIdle() {
        EXPECT_FALSE(runs.EraseRunning());
        EXPECT_TRUE(host.GBar.Enabled());
        EXPECT_TRUE(clearSelected.visible);
        EXPECT_TRUE(clearAllHistory.visible);
        EXPECT_FALSE(cancelErasing.visible);
        EXPECT_FALSE(tray.CurrentBalloon().has_value());
    }
};

}  // namespace sweepora::test
