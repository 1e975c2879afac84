// The program's end while something is going on: an erase run, or a window shown modally; and commands
// that open a window already showing.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "ProgramFixture.h"
#include "app/PanelSelections.h"
#include "keeper/CookiesForm.h"
#include "keeper/KeepListStore.h"
#include "options/OptionsStorage.h"

using namespace sweepora;
using test::ProgramTest;

namespace {

// Runs work once from whichever message loop runs then (a modal window's, for one).
void FromTheLoop(std::function<void()> work) {
    static std::function<void()> pending;
    pending = std::move(work);
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        auto run = std::move(pending);
        run();
    });
}

// Handles what the main loop would until the main window is gone; true when it went.
bool RunUntilClosed(TfrmMain& main) {
    ULONGLONG end = GetTickCount64() + 15000;
    MSG message;
    while (main.Handle() && GetTickCount64() < end) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return main.Handle() == nullptr;
}

bool QuitPosted() {
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

std::wstring SelectionName(TProgram&, int trackId) {
    const TrackInfo* track = FindTrack(trackId);
    return track ? SelectionValueName(*track) : std::wstring();
}

class ClosingTest : public ProgramTest {
protected:
    // The real modal loop for this test; the recorder comes back afterwards.
    void RealModalLoop() { scripted_ = ui::SetShowModalHandler({}); }
    ~ClosingTest() override {
        if (scripted_) ui::SetShowModalHandler(std::move(scripted_));
    }

private:
    std::function<int(ui::ModalWindow&)> scripted_;
};

TEST_F(ClosingTest, AnExitConfirmedDuringARunCancelsItAndClosesOnceItHasEnded) {
    Start();
    for (int id : {14, 15, 16}) program->frmWindows.BoxOf(id)->Click();
    int items = 0;
    {
        test::ProcessMessagesHook hook([&] {
            if (++items != 1) return;
            dialogs.Answer(ui::MessageAnswer::Yes);
            SendMessageW(Main().Handle(), WM_CLOSE, 0, 0);
            // The window and its boxes stay while the run goes on; it is cancelled.
            EXPECT_TRUE(IsWindow(Main().Handle()));
            EXPECT_TRUE(IsWindow(program->frmWindows.BoxOf(14)->Handle()));
            EXPECT_TRUE(CancelRequested);
            Main().ShutdownSweepora1Click();  // a second close asks nothing and changes nothing
        });
        Main().RunEraseList();
    }
    EXPECT_EQ(items, 1);  // the run stopped after the item in hand
    EXPECT_EQ(program->frmStart.JLV.ItemText(1, 1), L"Not run: canceled");
    ASSERT_TRUE(RunUntilClosed(Main()));
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    for (int id : {14, 15, 16}) EXPECT_EQ(Stored(SelectionName(*program, id)), L"-1") << id;
    EXPECT_EQ(Stored(SelectionName(*program, 17)), L"0");

    // Once closed, the tray's "Shutdown" neither asks nor reads the destroyed boxes.
    Main().ShutdownSweepora1Click();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(Stored(SelectionName(*program, 14)), L"-1");
}

// The tray's "Shutdown Sweepora" while the Options are open keeps what the user changed in them, as their
// close box would.
TEST_F(ClosingTest, ShutdownWhileTheOptionsAreOpenKeepsTheEdits) {
    Start();
    RealModalLoop();
    FromTheLoop([&] {
        ASSERT_TRUE(program->frmOptions.Visible());
        program->frmOptions.chkShut.Click();
        program->frmOptions.HomePage.SetText(L"http://edited.example/");
        dialogs.Answer(ui::MessageAnswer::Yes);
        Main().ShutdownSweepora1Click();
    });
    Main().pSettingsItems0Click();
    EXPECT_EQ(Main().Handle(), nullptr);
    EXPECT_TRUE(QuitPosted());
    TRegistry stored;
    ASSERT_TRUE(stored.OpenKeyReadOnly(OptionsKeyPath()));
    EXPECT_EQ(stored.ReadString(L"chkShut_Checked"), L"True");
    EXPECT_EQ(stored.ReadString(L"HomePage_Text"), L"http://edited.example/");
}

// The end of the Windows session while the keep-list editor is open keeps the items the user picked.
TEST_F(ClosingTest, SessionEndWhileKeepItemsIsOpenKeepsTheKeepList) {
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url1",
                   L"http://typed.example/");
    Start();
    RealModalLoop();
    FromTheLoop([&] {
        TfrmCookies* editor = KeepListEditor();
        ASSERT_NE(editor, nullptr);
        editor->cmbKeep.SetItemIndex(2);
        editor->cmbKeepChange();
        editor->btnAddAllClick();
        SendMessageW(Main().Handle(), WM_ENDSESSION, TRUE, 0);
    });
    Main().CookieKeeper1Click();
    EXPECT_EQ(KeepListEditor(), nullptr);
    EXPECT_EQ(Main().Handle(), nullptr);
    EXPECT_TRUE(QuitPosted());
    TRegistry stored;
    ASSERT_TRUE(stored.OpenKeyReadOnly(KeepListKeyPath(L"url_ie")));
    EXPECT_EQ(stored.GetValueNames(), std::vector<std::wstring>{L"http://typed.example"});
}

// A command that opens a window already showing brings that window to the front; it is neither shown a
// second time inside the first showing nor freed under it.
TEST_F(ClosingTest, OpeningAWindowThatIsShowingBringsItToTheFront) {
    Start();
    struct Case {
        const char* name;
        std::function<void()> open;
    } cases[] = {{"Keep Items", [&] { Main().CookieKeeper1Click(); }},
                 {"Options", [&] { Main().pSettingsItems0Click(); }},
                 {"About", [&] { Main().pHelpItems3Click(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int depth = 0, showings = 0, closes = 0;
        modal.onShow = [&](ui::ModalWindow& window) {
            ++showings;
            if (++depth > 1) {  // shown again inside its own showing
                --depth;
                return;
            }
            window.Show();
            Main().Show();
            SetActiveWindow(Main().Handle());
            const bool isEditor = dynamic_cast<TfrmCookies*>(&window) != nullptr;
            c.open();
            EXPECT_EQ(showings, 1);
            if (isEditor) {
                ASSERT_EQ(KeepListEditor(), &window) << "the editor was freed under its showing";
            }
            EXPECT_TRUE(window.Visible());
            EXPECT_EQ(GetActiveWindow(), window.Handle());
            EXPECT_EQ(window.ModalResult(), ui::mrNone);  // still showing
            ++closes;
            --depth;
        };
        c.open();
        EXPECT_EQ(showings, 1);
        EXPECT_EQ(closes, 1);
    }
}

}  // namespace
