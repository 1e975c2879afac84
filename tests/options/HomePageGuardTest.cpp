#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "OptionsFixture.h"
#include "support/Error.h"

using namespace sweepora;

namespace {

const std::wstring kMain = L"Software\\Microsoft\\Internet Explorer\\Main";
constexpr wchar_t kHome[] = L" HTTP://Home.Example/ ";  // as typed, blanks included
constexpr wchar_t kEvil[] = L"http://hijacked.example/";

std::wstring TimeText(const SYSTEMTIME& time) {
    wchar_t text[128] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, text, 128);
    return text;
}

// Every long time text of the seconds from `from` to now.
std::vector<std::wstring> TimeTextsSince(const SYSTEMTIME& from) {
    SYSTEMTIME current;
    GetLocalTime(&current);
    FILETIME start, now;
    SystemTimeToFileTime(&from, &start);
    SystemTimeToFileTime(&current, &now);
    std::vector<std::wstring> texts;
    ULARGE_INTEGER t{{start.dwLowDateTime, start.dwHighDateTime}}, end{{now.dwLowDateTime, now.dwHighDateTime}};
    for (; t.QuadPart <= end.QuadPart + 10000000ULL; t.QuadPart += 10000000ULL) {
        FILETIME f{t.LowPart, t.HighPart};
        SYSTEMTIME s;
        FileTimeToSystemTime(&f, &s);
        texts.push_back(TimeText(s));
    }
    return texts;
}

class HomePageGuardTest : public test::OptionsTest {
protected:
    ~HomePageGuardTest() override {
        if (subclassed_) RemoveWindowSubclass(subclassed_, &CountReports, 0);
    }

    // The program with the guard on and the home page entered; reports to the main window are counted.
    void StartGuard(const std::wstring& homePage = kHome) {
        WriteRegString(HKEY_CURRENT_USER, kMain, L"Start Page", homePage);
        Start();
        Values().protectHomePage = true;
        Values().homePage = homePage;
        Main().ApplyOptions();
        ASSERT_NE(program->HomeGuard.Monitor(), nullptr);
        subclassed_ = Main().Handle();
        SetWindowSubclass(subclassed_, &CountReports, 0, reinterpret_cast<DWORD_PTR>(&reports));
        Main().TrayIcon1.OnBalloonShow = [this](const ui::Balloon&) { ++balloons; };
        // The watcher starts on its own thread: wait until it reports, so that no change made by a test
        // comes before it watches.
        ChangeAndWaitForReport([](int attempt) {
            SetFromAnotherThread(L"Started", std::to_wstring(attempt));
        });
        reports = 0;
    }

    static std::wstring StartPage() {
        TRegistry registry;
        std::wstring text;
        if (!registry.OpenKeyReadOnly(kMain)) return L"<no key>";
        if (!QueryStringValue(registry.CurrentKey(), L"Start Page", text)) return L"<no value>";
        return text;
    }

    // Makes the change until the watcher has reported it: a change made before the watcher has asked for
    // the next one is not reported, so it is made again, each time with other data (Wine reports no
    // change when a value is set to the data it already holds).
    void ChangeAndWaitForReport(const std::function<void(int attempt)>& change) {
        int before = reports;
        for (int attempt = 0; attempt < 20 && reports == before; ++attempt) {
            change(attempt);
            test::PumpMessagesUntil([&] { return reports > before; }, 750);
        }
        ASSERT_GT(reports, before) << "the change was never reported";
        test::PumpMessagesUntil([] { return false; }, 300);  // the handler has long returned
    }

    static void SetFromAnotherThread(const std::wstring& name, const std::wstring& text,
                                     const std::wstring& key = kMain) {
        std::thread([&] { WriteRegString(HKEY_CURRENT_USER, key, name, text); }).join();
    }

    // reg.exe writes into the scratch key that stands for HKEY_CURRENT_USER here.
    void SetFromAnotherProcess(const std::wstring& text) {
        std::wstring command = L"reg.exe add \"HKCU\\" + profile.Registry().Base() + L"\\HKCU\\" + kMain +
                               L"\" /v \"Start Page\" /d \"" + text + L"\" /f";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &startup, &process));
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    // Waits, without handling it, until a message sent by another thread waits for this one.
    static bool WaitForSentMessage() {
        for (ULONGLONG end = GetTickCount64() + 15000; GetTickCount64() < end; Sleep(10))
            if (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) return true;
        return false;
    }

    std::atomic<int> reports{0};
    int balloons = 0;

private:
    static LRESULT CALLBACK CountReports(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR counter) {
        if (message == WM_HOMEPAGECHANGED) ++*reinterpret_cast<std::atomic<int>*>(counter);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    HWND subclassed_ = nullptr;
};

TEST_F(HomePageGuardTest, AStartPageChangedByAnotherThreadOrProcessIsPutBackWithABalloon) {
    StartGuard();
    SYSTEMTIME before;
    GetLocalTime(&before);
    SetFromAnotherThread(L"Start Page", kEvil);
    ASSERT_TRUE(test::PumpMessagesUntil([] { return StartPage() == kHome; })) << ToUtf8(StartPage());
    ASSERT_TRUE(Main().TrayIcon1.LastBalloon().has_value());
    const ui::Balloon& balloon = *Main().TrayIcon1.LastBalloon();
    EXPECT_EQ(balloon.text, L"Changing of Home Page has been blocked!");
    EXPECT_EQ(balloon.icon, ui::BalloonIcon::Warning);
    EXPECT_EQ(balloon.timeout, 5000u);
    auto times = TimeTextsSince(before);
    EXPECT_NE(std::find(times.begin(), times.end(), balloon.title), times.end()) << ToUtf8(balloon.title);

    // The handler's own write does not wake the watcher again. Nothing tells that a report will not come:
    // the wait is for the report itself, which follows a heard write within milliseconds.
    int reported = reports;
    test::PumpMessagesUntil([&] { return reports.load() != reported; }, 500);
    EXPECT_EQ(reports.load(), reported);
    EXPECT_EQ(balloons, 1);

    SetFromAnotherProcess(L"http://other-program.example/");
    ASSERT_TRUE(test::PumpMessagesUntil([&] { return balloons == 2; }));
    EXPECT_EQ(StartPage(), kHome);
}

// A hijacker that deletes the "Main" key and makes it anew writes through a key the first watch never
// hears of: the guard notices its key is gone and watches the new one.
TEST_F(HomePageGuardTest, AMainKeyDeletedAndMadeAnewIsWatchedAndItsStartPagePutBack) {
    StartGuard();
    std::thread([] {
        ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, kMain.c_str()), ERROR_SUCCESS);
        RegDeleteKeyW(HKEY_CURRENT_USER, kMain.c_str());
        WriteRegString(HKEY_CURRENT_USER, kMain, L"Start Page", kEvil);
    }).join();
    ASSERT_TRUE(test::PumpMessagesUntil([] { return StartPage() == kHome; })) << ToUtf8(StartPage());
    EXPECT_EQ(balloons, 1);
    EXPECT_FALSE(program->HomeGuard.Monitor()->Finished());

    // Later changes through the new key are heard at once.
    ChangeAndWaitForReport([](int attempt) {
        SetFromAnotherThread(L"Start Page", L"http://later.example/" + std::to_wstring(attempt));
    });
    EXPECT_EQ(StartPage(), kHome);
    EXPECT_EQ(balloons, 2);
}

TEST_F(HomePageGuardTest, ChangesOfCaseOrBlanksOrOfOtherValuesAreLeftAlone) {
    StartGuard();
    struct Case {
        const wchar_t* what;
        std::wstring key, name, text;
    } cases[] = {{L"letter case and blanks", kMain, L"Start Page", L"\thttp://home.EXAMPLE/  "},
                 {L"another value", kMain, L"Search Page", kEvil},
                 {L"a value in a key below", kMain + L"\\Below", L"Start Page", kEvil}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.what));
        ChangeAndWaitForReport([&](int attempt) {
            SetFromAnotherThread(c.name, c.text + std::wstring(static_cast<size_t>(attempt), L' '), c.key);
        });
        EXPECT_EQ(balloons, 0);
    }
    EXPECT_EQ(StartPage().substr(0, 23), L"\thttp://home.EXAMPLE/  ");
}

TEST_F(HomePageGuardTest, WithTheGuardUncheckedChangesStayAndCheckingItAgainUsesTheSameWatcher) {
    StartGuard();
    const TRegMonitorThread* watcher = program->HomeGuard.Monitor();
    Values().protectHomePage = false;
    Main().ApplyOptions();  // does not stop the watcher
    ChangeAndWaitForReport([](int attempt) {
        SetFromAnotherThread(L"Start Page", kEvil + std::to_wstring(attempt));
    });
    EXPECT_EQ(StartPage().substr(0, wcslen(kEvil)), kEvil);
    EXPECT_EQ(balloons, 0);

    Values().protectHomePage = true;
    Main().ApplyOptions();
    EXPECT_EQ(program->HomeGuard.Monitor(), watcher);
    ChangeAndWaitForReport([](int attempt) {
        SetFromAnotherThread(L"Start Page", L"http://again.example/" + std::to_wstring(attempt));
    });
    EXPECT_EQ(StartPage(), kHome);
    EXPECT_EQ(balloons, 1);
}

TEST_F(HomePageGuardTest, AnEmptyHomePageMakesAnyNewStartPageEmpty) {
    StartGuard(L"");
    SetFromAnotherThread(L"Start Page", kEvil);
    ASSERT_TRUE(test::PumpMessagesUntil([] { return StartPage().empty(); })) << ToUtf8(StartPage());
    EXPECT_EQ(balloons, 1);
}

TEST_F(HomePageGuardTest, TheGuardStartsOnlyOnceAndOnlyWhenTheKeyExists) {
    Start();
    Values().protectHomePage = true;
    Main().ApplyOptions();
    EXPECT_EQ(program->HomeGuard.Monitor(), nullptr);  // no Internet Explorer key

    WriteRegString(HKEY_CURRENT_USER, kMain, L"Start Page", L"");
    Main().ApplyOptions();
    const TRegMonitorThread* watcher = program->HomeGuard.Monitor();
    ASSERT_NE(watcher, nullptr);
    EXPECT_FALSE(watcher->Finished());
    Main().ApplyOptions();
    EXPECT_EQ(program->HomeGuard.Monitor(), watcher);
}

TEST_F(HomePageGuardTest, TheWatcherEndsAsSoonAsTheProgramEnds) {
    StartGuard();
    dialogs.Answer(ui::MessageAnswer::Yes);
    Main().ShutdownSweepora1Click();
    ASSERT_EQ(Main().Handle(), nullptr);
    EXPECT_TRUE(program->HomeGuard.Monitor()->Finished());  // without any change under the key
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(HomePageGuardTest, TheWatcherEndsAlsoWhileItWaitsForItsReportToBeHandled) {
    StartGuard();
    SetFromAnotherThread(L"Start Page", kEvil);
    // The report is sent, and waits for this thread to handle it.
    ASSERT_TRUE(WaitForSentMessage());
    program->HomeGuard.Terminate();
    EXPECT_TRUE(program->HomeGuard.Monitor()->Finished());
    EXPECT_EQ(StartPage(), kEvil);  // a report during the ending is not acted upon
    EXPECT_EQ(balloons, 0);
}

TEST(RegMonitorThread, AKeyThatCannotBeOpenedEndsTheWatcherWithItsError) {
    test::RegistrySandbox sandbox;
    TRegMonitorThread watcher;
    watcher.KeyPath = L"Software\\Missing\\Key";
    watcher.Start();
    ASSERT_TRUE(test::PumpMessagesUntil([&] { return watcher.Finished(); }));
    EXPECT_EQ(watcher.FatalError(), L"Unable to open registry key Software\\Missing\\Key");
}

}  // namespace
