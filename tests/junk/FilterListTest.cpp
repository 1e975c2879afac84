// The junk filters: the default table, the stored "Filters" value and the commands that edit the list.
#include <gtest/gtest.h>

#include "JunkFixture.h"
#include "junk/AddFilterForm.h"
#include "support/Error.h"
#include "support/TextCase.h"

using namespace sweepora;
using test::JunkTest;

namespace {

std::vector<std::wstring> Masks(const TfrmJunk& junk) {
    std::vector<std::wstring> masks;
    for (int row = 0; row < junk.LV.Count(); ++row) masks.push_back(junk.LV.ItemText(row));
    return masks;
}

// Scripts the "Add" dialog: types the two texts and presses "Save".
void AddThroughDialog(test::ModalRecorder& modal, TfrmJunk& junk, const std::wstring& mask,
                      const std::wstring& description) {
    modal.onShow = [&](ui::ModalWindow& window) {
        auto& dialog = static_cast<TfrmAdd&>(window);
        dialog.txtFilter.SetText(mask);
        dialog.txtDesc.SetText(description);
        dialog.btnSaveClick();
    };
    junk.btnAddClick();
    modal.onShow = {};
}

}  // namespace

TEST_F(JunkTest, FirstStartListsTheDefaultsWithThreeRowsUncheckedAndStoresNothing) {
    TfrmJunk& junk = OpenJunk();
    ASSERT_EQ(junk.LV.Count(), 54);
    for (int row = 0; row < 54; ++row) {
        bool unchecked = row + 1 == 26 || row + 1 == 27 || row + 1 == 36;
        EXPECT_EQ(junk.LV.Checked(row), !unchecked) << "row " << row + 1;
    }
    EXPECT_EQ(junk.LV.ItemText(0), L"~*.*");
    EXPECT_EQ(junk.LV.ItemText(0, 1), L"Temporary Files");
    EXPECT_EQ(junk.LV.ItemText(31), L"*.err");
    EXPECT_EQ(junk.LV.ItemText(31, 1), L"Error File ");
    EXPECT_EQ(junk.LV.ItemText(53), L"ZALog*.txt");
    EXPECT_FALSE(StoredFilterBytes());
    // Showing the window again builds nothing twice.
    Main().RzGroup2Items0Click();
    EXPECT_EQ(junk.LV.Count(), 54);
    EXPECT_EQ(junk.DriveCount(), 0);
}

TEST_F(JunkTest, AnAddStoresEveryRowFromItsRecordAsTextLinesWithoutATerminator) {
    TfrmJunk& junk = OpenJunk();
    // A toggled check box changes neither the stored flag of its row...
    junk.LV.SetChecked(0, false);
    junk.LV.SetChecked(25, true);
    AddThroughDialog(modal, junk, L"  *.x|y", L"");
    ASSERT_EQ(junk.LV.Count(), 55);
    EXPECT_EQ(junk.LV.ItemText(54), L"  *.x|y");  // as typed, not trimmed
    EXPECT_TRUE(junk.LV.Checked(54));

    std::string expected;
    for (const std::wstring& text : DefaultFilterTexts()) expected += ToUtf8(text) + "\r\n";
    expected += "1|  *.x|y|\r\n";
    EXPECT_EQ(StoredFilterBytes(), expected);

    // ...nor what the next start shows: the rows come back as stored, "|" typed into a mask splitting it.
    program.reset();
    TfrmJunk& again = OpenJunk();
    ASSERT_EQ(again.LV.Count(), 55);
    EXPECT_TRUE(again.LV.Checked(0));
    EXPECT_FALSE(again.LV.Checked(25));
    EXPECT_EQ(again.LV.ItemText(54), L"  *.x");
    EXPECT_EQ(again.LV.ItemText(54, 1), L"y");
}

TEST_F(JunkTest, ABlankFilterIsRefusedAndTheDialogStaysOpen) {
    TfrmJunk& junk = OpenJunk();
    int shows = 0;
    modal.onShow = [&](ui::ModalWindow& window) {
        ++shows;
        auto& dialog = static_cast<TfrmAdd&>(window);
        EXPECT_EQ(dialog.Caption(), L"Add");
        EXPECT_EQ(dialog.txtFilter.Text(), L"");
        dialog.txtFilter.SetText(L"   ");
        dialog.txtDesc.SetText(L"blank");
        dialog.btnSaveClick();
        EXPECT_EQ(dialog.ModalResult(), ui::mrNone);  // still open
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, L"The Filter Field can't be blank!");
        EXPECT_EQ(dialogs.Shown()[0].icon, ui::MessageIcon::Information);
        dialog.btnCancelClick();
    };
    junk.btnAddClick();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(junk.LV.Count(), 54);
    EXPECT_FALSE(StoredFilterBytes());
}

TEST_F(JunkTest, RemoveAsksForASelectionThenForConfirmation) {
    TfrmJunk& junk = OpenJunk();
    junk.btnRemoveClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, L"Select junk filter to remove.");
    EXPECT_EQ(junk.LV.Count(), 54);
    EXPECT_FALSE(StoredFilterBytes());

    junk.LV.Select(1);
    dialogs.Answer(ui::MessageAnswer::No);
    junk.btnRemoveClick();
    EXPECT_EQ(dialogs.Shown().back().text, L"Remove selected filter?");
    EXPECT_EQ(junk.LV.Count(), 54);

    junk.LV.Select(1);
    junk.btnRemoveClick();  // Yes
    EXPECT_EQ(junk.LV.Count(), 53);
    EXPECT_EQ(junk.LV.ItemText(1), L"suhdlog.dat");
    auto stored = FiltersFromBytes(*StoredFilterBytes());
    ASSERT_EQ(stored.size(), 53u);
    EXPECT_EQ(stored[1].Mask, L"suhdlog.dat");
}

TEST_F(JunkTest, DefaultRestoresTheTableWithoutStoringIt) {
    TfrmJunk& junk = OpenJunk();
    junk.LV.Select(0);
    junk.btnRemoveClick();
    std::optional<std::string> stored = StoredFilterBytes();
    ASSERT_TRUE(stored);

    dialogs.Answer(ui::MessageAnswer::Yes);
    junk.btnDefaultClick();
    EXPECT_EQ(dialogs.Shown().back().text, L"Restore default junk filters?");
    EXPECT_EQ(junk.LV.Count(), 54);
    EXPECT_EQ(StoredFilterBytes(), stored);

    program.reset();
    EXPECT_EQ(OpenJunk().LV.Count(), 53);  // the stored list came back
}

TEST_F(JunkTest, HeaderClicksSortAscendingEveryTime) {
    TfrmJunk& junk = OpenJunk();
    for (int column : {0, 0, 1, 1}) {
        junk.LVColumnClick(column);
        EXPECT_EQ(junk.SortColumn, column);
        for (int row = 1; row < junk.LV.Count(); ++row)
            EXPECT_LE(CompareTextIgnoringCase(junk.LV.ItemText(row - 1, column), junk.LV.ItemText(row, column)), 0)
                << "column " << column << " row " << row;
    }
    // The stored order is the list's order.
    AddThroughDialog(modal, junk, L"zzz", L"A");
    auto stored = FiltersFromBytes(*StoredFilterBytes());
    EXPECT_EQ(stored.front().Description, L"Archive Content File");
    EXPECT_EQ(stored.back().Mask, L"zzz");
    EXPECT_EQ(Masks(junk).back(), L"zzz");
}

TEST_F(JunkTest, AFilterBeyondTheCodePageComesBackAsTypedAndNeverBecomesAWildcard) {
    test::ScratchFolder drive;
    for (const wchar_t* name : {L"x.\u0442\u043c\u043f", L"letter.txt", L"app.js"}) test::WriteFileBytes(drive / name, "x");
    TfrmJunk& junk = OpenJunk({drive.Path()});
    for (int row = 0; row < junk.LV.Count(); ++row) junk.LV.SetChecked(row, false);
    AddThroughDialog(modal, junk, L"*.\u0442\u043c\u043f", L"\u0432\u0440\u0435\u043c\u0435\u043d\u043d\u044b\u0435");

    program.reset();
    TfrmJunk& again = OpenJunk({drive.Path()});
    ASSERT_EQ(again.LV.Count(), 55);
    EXPECT_EQ(again.LV.ItemText(54), L"*.\u0442\u043c\u043f");
    EXPECT_EQ(again.LV.ItemText(54, 1), L"\u0432\u0440\u0435\u043c\u0435\u043d\u043d\u044b\u0435");
    for (int row = 0; row < 54; ++row) again.LV.SetChecked(row, false);
    Scan();
    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{drive / L"x.\u0442\u043c\u043f"});
    // What reads only the code page's value finds the row unchecked, never a checked "*.???".
    std::vector<TJunk> old = FiltersFromBytes(*StoredFilterBytes());
    ASSERT_EQ(old.size(), 55u);
    EXPECT_FALSE(old[54].Checked());
}

TEST_F(JunkTest, FromTheCodePageAloneOnlyBuiltInMasksKeepAQuestionMarkChecked) {
    struct Case {
        const char* line;
        bool checked;
    } cases[] = {{"1|*.???|lost letters", false}, {"1|twain???.mtx|built in", true}, {"1|a?c.log|typed?", false},
                 {"1|*.tmp|no question", true},   {"0|*.?~?|built in, unchecked", false}};
    std::string bytes;
    for (const auto& c : cases) bytes += std::string(c.line) + "\r\n";
    WriteRegData(HKEY_CURRENT_USER, kJunkSettingsKey, kFiltersValue, static_cast<DWORD>(bytes.size()), bytes.data(),
                 REG_BINARY);
    TfrmJunk& junk = OpenJunk();
    ASSERT_EQ(junk.LV.Count(), static_cast<int>(std::size(cases)));
    for (int row = 0; row < junk.LV.Count(); ++row) EXPECT_EQ(junk.LV.Checked(row), cases[row].checked) << cases[row].line;

    // Once saved, the list is whole in both values; a later change through the code page's value alone wins.
    AddThroughDialog(modal, junk, L"*.new", L"");
    program.reset();
    EXPECT_EQ(OpenJunk().LV.Count(), 6);
    std::string older = "1|*.old|changed by an older version\r\n";
    WriteRegData(HKEY_CURRENT_USER, kJunkSettingsKey, kFiltersValue, static_cast<DWORD>(older.size()), older.data(),
                 REG_BINARY);
    program.reset();
    EXPECT_EQ(Masks(OpenJunk()), std::vector<std::wstring>{L"*.old"});
}
