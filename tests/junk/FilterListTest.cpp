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
