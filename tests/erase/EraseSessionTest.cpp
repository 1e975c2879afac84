// The erase core on its own: an EraseSession over seeded tracks in the profile sandbox, reported to a
// recording observer, with no window anywhere.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <set>
#include <stdexcept>

#include "ShreddingFixture.h"
#include "common/Clipboard.h"
#include "common/OtherErase.h"
#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "erase/EraseSession.h"
#include "erase/ItemsByTrack.h"
#include "support/Error.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

const wchar_t kTyped[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
const wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
const wchar_t kWinRar[] = L"Software\\WinRAR\\General";

class Recorder : public EraseObserver {
public:
    std::vector<std::wstring> events;
    std::vector<std::wstring> lines;
    int cancelAfter = -1;  // tracks finished before the observer asks to cancel; -1 never
    bool wait = true;      // the answer when another erase runs

    void RunStarted(int count) override { events.push_back(L"run " + std::to_wstring(count)); }
    void TrackStarted(const TrackInfo& track) override { events.push_back(L"start " + std::wstring(track.key)); }
    void TrackFinished(const TrackInfo& track, TrackStatus status) override {
        const wchar_t* word = status == TrackStatus::Completed    ? L"done "
                              : status == TrackStatus::Incomplete ? L"incomplete "
                                                                  : L"failed ";
        events.push_back(word + std::wstring(track.key));
        ++finished_;
    }
    void TrackFailed(const TrackInfo& track, const std::wstring& error) override {
        events.push_back(L"error " + std::wstring(track.key) + L": " + error);
    }
    void TrackNotRun(const TrackInfo& track) override { events.push_back(L"not run " + std::wstring(track.key)); }
    void LogLine(const std::wstring& line) override { lines.push_back(line); }
    bool CancelWanted() override { return finished_ == cancelAfter; }
    bool WaitForOtherErase() override {
        events.push_back(L"other erase runs");
        return wait;
    }
    void Pump() override { ++pumps; }
    int pumps = 0;

private:
    int finished_ = 0;
};

class EraseSessionTest : public ShreddingTest {
protected:
    ProfileSandbox profile;

    EraseSessionTest() {
        WriteRegString(HKEY_CURRENT_USER, kTyped, L"url1", L"http://tracked.example/");
        WriteRegString(HKEY_CURRENT_USER, kTyped, L"url2", L"http://kept.example/");
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\url_ie", L"http://kept.example", L"");
        SeedValues(kRunMru, {L"a", L"MRUList"});
        temp = profile.Folder(kTempFolder);
        WriteFileBytes(temp + L"\\secret.tmp", "a secret");
        SeedValues(kWinRar, {L"LastFolder", L"Toolbar"});
    }

    std::vector<std::wstring> Values(const std::wstring& key) const {
        TRegistry registry;
        return registry.OpenKeyReadOnly(key) ? registry.GetValueNames() : std::vector<std::wstring>{};
    }

    std::wstring temp;
    Recorder observer;
};

}  // namespace

TEST_F(EraseSessionTest, RunsTheGivenTracksInOrderReportingEachAndLeavesNoTrace) {
    EraseSession session({.engine = &engine}, {ShredMethodKind::RandomTwoPass, 3});
    const int tracks[] = {28, 1, 99, 15, 18};  // 99 is no track
    session.Run(tracks, observer);

    EXPECT_THAT(observer.events,
                ElementsAre(L"run 5", L"start apps.winrar", L"done apps.winrar", L"start ie.typed-urls",
                            L"done ie.typed-urls", L"start windows.run-history", L"done windows.run-history",
                            L"start windows.temp", L"done windows.temp"));
    // The traces are gone; the kept address and the value beside the trace stay, with no keep-list root
    // set up by the caller.
    EXPECT_THAT(Values(kTyped), ElementsAre(L"url1"));
    EXPECT_EQ(Values(kWinRar), std::vector<std::wstring>{L"Toolbar"});
    EXPECT_THAT(Values(kRunMru), IsEmpty());
    EXPECT_FALSE(FileExists(temp + L"\\secret.tmp"));
    // The engine's lines reached the observer, and the listener that was there before, which keeps them.
    EXPECT_THAT(observer.lines, Contains(L"[Registry] Deleted: LastFolder"));
    EXPECT_EQ(log.Lines(), observer.lines);
    engine.WriteLog(L"after the run");
    EXPECT_EQ(log.Lines().back(), L"after the run");
    EXPECT_NE(observer.lines.back(), L"after the run");
    // The session handed its shred settings to the shredder and to the engine.
    EXPECT_EQ(ShredMethod, 1);
    EXPECT_EQ(ShredPasses, 3);
    EXPECT_EQ(engine.WipeMode, 1);
    EXPECT_EQ(engine.WipePasses, 3);
}

TEST_F(EraseSessionTest, ACancelEndsTheRunAfterTheTrackInHandAndTheNextRunClearsTheRequest) {
    EraseSession session({.engine = &engine}, {});
    const int tracks[] = {15, 28, 18};
    observer.cancelAfter = 2;
    session.Run(tracks, observer);
    // The track the cancel left is named as not run.
    EXPECT_THAT(observer.events, ElementsAre(L"run 3", L"start windows.run-history", L"done windows.run-history",
                                             L"start apps.winrar", L"done apps.winrar", L"not run windows.temp"));
    EXPECT_TRUE(FileExists(temp + L"\\secret.tmp"));

    // The default answer is the program-wide request, which each run clears first.
    CancelRequested = true;
    EraseObserver plain;
    session.Run(tracks, plain);
    EXPECT_FALSE(CancelRequested);
    EXPECT_FALSE(FileExists(temp + L"\\secret.tmp"));
}

TEST_F(EraseSessionTest, AFailingTrackIsReportedAndTheRunGoesOnWithTheNextTrack) {
    // Another program holds the clipboard: its track fails, and the tracks after it still run.
    ClipboardHolder holder;
    ASSERT_TRUE(holder.Holds());
    EraseSession session({.engine = &engine}, {});
    const int tracks[] = {FindTrack(L"windows.clipboard")->id, 15, 18};
    EXPECT_TRUE(session.Run(tracks, observer));
    EXPECT_THAT(observer.events,
                ElementsAre(L"run 3", L"start windows.clipboard", L"error windows.clipboard: Cannot open clipboard",
                            L"failed windows.clipboard", L"start windows.run-history", L"done windows.run-history",
                            L"start windows.temp", L"done windows.temp"));
    EXPECT_FALSE(FileExists(temp + L"\\secret.tmp"));
    EXPECT_THAT(Values(kRunMru), IsEmpty());
}

TEST_F(EraseSessionTest, AnEraseWaitsForAnotherOfTheSameUserOrGivesUpButAPlanDoesNot) {
    OtherErase other;
    ASSERT_TRUE(other.Holds());
    const int tracks[] = {15, 18};

    EraseSession plan({.engine = &engine}, {}, EraseMode::Plan);
    EXPECT_TRUE(plan.Run(tracks, observer));
    EXPECT_EQ(observer.events.front(), L"run 2");

    observer.events.clear();
    observer.wait = false;
    EraseSession erase({.engine = &engine}, {});
    EXPECT_FALSE(erase.Run(tracks, observer));
    EXPECT_THAT(observer.events, ElementsAre(L"other erase runs", L"not run windows.run-history", L"not run windows.temp"));
    EXPECT_TRUE(FileExists(temp + L"\\secret.tmp"));

    // Waiting, the run lets messages through until the other erase has ended.
    observer.events.clear();
    observer.wait = true;
    other.ReleaseAfter(500);
    EXPECT_TRUE(erase.Run(tracks, observer));
    EXPECT_EQ(observer.events.front(), L"other erase runs");
    EXPECT_EQ(observer.events.back(), L"done windows.temp");
    EXPECT_GT(observer.pumps, 2);
    EXPECT_FALSE(FileExists(temp + L"\\secret.tmp"));
}

TEST_F(EraseSessionTest, APlanReportsWhatTheTracksWouldRemoveAndHandsEverythingBackAsItWas) {
    ShredMethod = 2;
    ShredPasses = 4;
    engine.WipeMode = 1;
    std::vector<std::wstring> heardBefore;  // a listener that was there before the run
    engine.OnItem = [&](const EraseItem& item) { heardBefore.push_back(item.path + L"|" + item.name); };
    ItemsByTrack items;
    TrackTargets targets;
    targets.engine = &engine;
    EraseSession session(targets, {ShredMethodKind::RandomTwoPass, 1}, EraseMode::Plan);
    const int tracks[] = {15, 18};
    session.Run(tracks, items);

    EXPECT_THAT(Values(kRunMru), UnorderedElementsAreArray({L"a", L"MRUList"}));
    EXPECT_EQ(ReadFileBytes(temp + L"\\secret.tmp"), "a secret");
    ASSERT_EQ(items.Tracks().size(), 2u);
    EXPECT_EQ(items.Find(15)->items.size(), 2u);
    ASSERT_EQ(items.Find(18)->items.size(), 1u);
    EXPECT_EQ(items.Find(18)->items[0].path, temp + L"\\secret.tmp");
    EXPECT_EQ(items.Bytes(), 8);
    EXPECT_EQ(heardBefore.size(), 3u);
    // The shredder's and the engine's settings stay; the engine is back in its mode with its listener.
    EXPECT_EQ(ShredMethod, 2);
    EXPECT_EQ(ShredPasses, 4);
    EXPECT_EQ(engine.WipeMode, 1);
    EXPECT_EQ(engine.Mode, EraseMode::Do);
    engine.ReportItem(MakeEraseItem(EraseItemKind::Clipboard));
    EXPECT_EQ(heardBefore.size(), 4u);
    EXPECT_EQ(items.ItemCount(), 3);
}

TEST(TrackCatalogue, EveryTrackHasAUniqueKeyAndIsFoundByItAndByItsId) {
    std::set<std::wstring_view> keys;
    int expectedId = 1;
    for (const TrackInfo& track : TrackCatalogue()) {
        // Ids are the stored selections' and the console's numbers: one for each row, none skipped.
        EXPECT_EQ(track.id, expectedId++) << ToUtf8(std::wstring(track.key));
        EXPECT_TRUE(keys.insert(track.key).second) << ToUtf8(std::wstring(track.key));
        EXPECT_EQ(FindTrack(track.key), &track) << ToUtf8(std::wstring(track.key));
        EXPECT_EQ(FindTrack(track.id), &track) << track.id;
    }
    EXPECT_EQ(FindTrack(0), nullptr);
    EXPECT_EQ(FindTrack(expectedId), nullptr);
    EXPECT_EQ(FindTrack(L"opera.downloads"), nullptr);
    EXPECT_EQ(FindTrack(L""), nullptr);
    // The Chromium-family browsers have five tracks each, in the Browsers panel.
    for (const wchar_t* browser : {L"chrome", L"edge", L"brave"})
        for (const wchar_t* kind : {L"cookies", L"cache", L"history", L"forms", L"passwords"}) {
            const TrackInfo* track = FindTrack(std::wstring(browser) + L"." + kind);
            ASSERT_NE(track, nullptr) << ToUtf8(std::wstring(browser) + L"." + kind);
            EXPECT_EQ(track->panel, EraserPanelId::Browsers);
        }
    // Every browser of both families has its sessions, and the later ones all their tracks, on a browser panel.
    struct Family {
        std::vector<const wchar_t*> browsers, kinds;
    } families[] = {
        {{L"chrome", L"edge", L"brave", L"opera", L"opera-gx", L"vivaldi"},
         {L"cookies", L"cache", L"history", L"forms", L"passwords", L"sessions"}},
        {{L"firefox", L"librewolf", L"waterfox"},
         {L"cookies", L"cache", L"history", L"forms", L"passwords", L"downloads", L"sessions"}},
    };
    for (const Family& family : families)
        for (const wchar_t* browser : family.browsers)
            for (const wchar_t* kind : family.kinds) {
                const TrackInfo* track = FindTrack(std::wstring(browser) + L"." + kind);
                ASSERT_NE(track, nullptr) << ToUtf8(std::wstring(browser) + L"." + kind);
                EXPECT_TRUE(track->panel == EraserPanelId::Browsers || track->panel == EraserPanelId::MoreBrowsers);
            }
}
