#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EraseFixture.h"
#include "common/ScriptedDialogs.h"
#include "erase/EraseConfirmation.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

std::vector<int> Ids(std::initializer_list<std::wstring_view> keys) {
    std::vector<int> ids;
    for (std::wstring_view key : keys) ids.push_back(FindTrack(key)->id);
    return ids;
}

TEST(EraseConfirmation, NamesWhatCannotComeBackInPlainWords) {
    const std::wstring cookies = L"which signs you out of websites (the sites on the Keep Items lists stay)";
    struct Case {
        std::vector<int> tracks;
        std::wstring text;
    };
    const Case cases[] = {
        {Ids({L"chrome.cache", L"windows.temp", L"firefox.history", L"ie.forms"}), L""},
        {Ids({L"firefox.passwords", L"chrome.passwords", L"edge.passwords", L"firefox.sessions"}),
         L"This also erases the saved passwords of Firefox, Chrome and Edge, and the open tabs a restart of "
         L"Firefox brings back."},
        {Ids({L"ie.passwords"}), L"This also erases the saved passwords of Internet Explorer."},
        {Ids({L"opera-gx.sessions", L"vivaldi.cookies", L"opera-gx.cookies", L"brave.passwords"}),
         L"This also erases the saved passwords of Brave, the cookies of Opera GX and Vivaldi, " + cookies +
             L", and the open tabs a restart of Opera GX brings back."},
        {Ids({L"chrome.cookies", L"ie.cookies"}), L"This also erases the cookies of Internet Explorer and Chrome, " +
                                                      cookies + L"."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhatCannotComeBack(c.tracks), c.text);
        EXPECT_EQ(EraseListQuestion(c.tracks),
                  c.text.empty() ? c.text : c.text + L"\n\nNothing erased can be brought back. Start erasing?");
    }
}

TEST(EraseConfirmation, ClearAllHistoryAlwaysHasAQuestionThatSaysWhatGoes) {
    const std::wstring none = AllTracksQuestion(Ids({L"windows.temp"}));
    EXPECT_TRUE(none.ends_with(L"the clipboard. The community rules are not run.\n\nErase everything now?"));
    const std::wstring some = AllTracksQuestion(Ids({L"windows.temp", L"edge.passwords"}));
    EXPECT_NE(some.find(L"\n\nThis also erases the saved passwords of Edge.\n\n"), std::wstring::npos);
}

// "START ERASING" over a list that takes passwords asks, offering "Don't ask again"; a no erases nothing.
TEST_F(EraseTest, StartAsksBeforeTakingPasswordsAndANoErasesNothing) {
    ScriptedDialogs dialogs;
    Box(L"chrome.cache").Click();
    Box(L"chrome.passwords").Click();
    dialogs.Answer(ui::MessageAnswer::No);
    list.btnStartClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, EraseListQuestion(Ids({L"chrome.cache", L"chrome.passwords"})));
    EXPECT_TRUE(dialogs.Shown()[0].offeredSilence);
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Waiting", L"Waiting"}));

    dialogs.Answer(ui::MessageAnswer::Yes);
    list.btnStartClick();
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Completed.", L"Completed."}));
    EXPECT_TRUE(askBeforeErase);  // asked again next time
}

TEST_F(EraseTest, DontAskAgainStopsTheQuestionOfStartOnlyWhileAPlainListIsNeverAsked) {
    ScriptedDialogs dialogs;
    Box(L"windows.temp").Click();
    list.btnStartClick();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Completed."});

    Box(L"firefox.sessions").Click();
    dialogs.AnswerAndSilence(ui::MessageAnswer::Yes);
    list.btnStartClick();
    EXPECT_FALSE(askBeforeErase);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    list.ResetStatuses();
    list.btnStartClick();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Completed.", L"Completed."}));

    // Clear All History asks all the same, and never offers to stop asking.
    dialogs.Answer(ui::MessageAnswer::No);
    runs.StartAllTracks();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_FALSE(dialogs.Shown()[1].offeredSilence);
}

// Clear All History runs only the built-in tracks of the programs found, and nothing after a no.
TEST_F(EraseTest, ClearAllHistoryAsksAndSkipsRuleRowsAndProgramsNotFound) {
    ScriptedDialogs dialogs;
    const int rule = AddTrack([] {
        TrackRow row;
        row.key = L"rules.test";
        row.caption = L"A community rule";
        return row;
    }());
    for (int id : Ids({L"opera.cookies", L"opera.history", L"ie.cache"})) notFound.insert(id);
    std::vector<std::wstring> tasks;
    tray.OnBalloonShow = [&](const ui::Balloon& balloon) {
        if (balloon.title == L"Task") tasks.push_back(balloon.text);
    };

    dialogs.Answer(ui::MessageAnswer::No);
    runs.StartAllTracks();
    EXPECT_TRUE(tasks.empty());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, AllTracksQuestion(runs.AllHistoryTracks()));

    runs.StartAllTracks();
    RemoveAddedTracks();
    EXPECT_EQ(tasks.size(), BuiltInTrackCount() - 3u);
    for (const std::wstring& task : tasks)
        for (std::wstring_view skipped : {L"Opera Cookies ", L"Opera History ", L"A community rule "})
            EXPECT_FALSE(task.starts_with(skipped));
    const std::vector<int> all = runs.AllHistoryTracks();
    EXPECT_EQ(std::count(all.begin(), all.end(), rule), 0);
    ExpectIdle();
}

}  // namespace
