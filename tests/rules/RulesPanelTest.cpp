// The "More Applications" panel: rows by group with a filter, counts and files, the selected entry's
// warning and keys, and a warning asked before its entry can be ticked and stored with its tick.
#include <gmock/gmock.h>

#include "common/Sandbox.h"
#include "common/ScriptedDialogs.h"
#include "erase/Tracks.h"
#include "rules/RulesPanel.h"
#include "rules/RuleTicks.h"
#include "support/Registry.h"
#include "ui/Window.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Each test starts with a panel over the same four entries, none of them ticked, and with a queue
// of scripted answers in place of real message boxes.
class RulesPanelTest : public SandboxTest {
protected:
    RulesPanelTest() {
        // The file order is Zeta, Alpha, Beta, while the two with 3023 share a group, so the
        // expected rows Zeta, Beta, Alpha show the grouping and not the order of reading. Absent
        // names a Detect key that no test creates, which is what keeps it out of the rows.
        WriteFileBytes(scratch / L"winapp2.ini",
                       "; Version: 260101\n"
                       "[Zeta Player *]\nLangSecRef=3023\nFileKey1=%AppData%\\Zeta|*.log\n"
                       "[Alpha Tool *]\nLangSecRef=3024\nWarning=Sessions go too.\nRegKey1=HKCU\\Software\\Alpha\\Recent\n"
                       "[Beta Player *]\nLangSecRef=3023\nRegKey1=HKCU\\Software\\Beta\\Recent\n"
                       "[Absent *]\nSection=S\nDetect=HKCU\\Software\\Absent\nRegKey1=HKCU\\Software\\A\\B\n");
        rules.Read({scratch / L"winapp2.ini"});
        rules.Detect({});
        rules.AddTracks();
        // Built last, as the panel takes its rows and boxes from entries that are already read,
        // detected and added as tracks.
        panel = std::make_unique<TfrmRules>(rules);
    }
    // The added tracks are found through FindTrack, outside this fixture, so they have to go
    // before the next test adds its own. The body runs while the panel and the rules still exist.
    ~RulesPanelTest() override { RemoveAddedTracks(); }

    std::vector<std::wstring> Rows() const {
        std::vector<std::wstring> rows;
        for (int item = 0; item < panel->lvRules.Count(); ++item) rows.push_back(panel->lvRules.ItemText(item));
        return rows;
    }
    // Looks at the rows shown at the moment of the call, as a filter changes the positions; -1
    // when no shown row has the caption.
    int Row(const std::wstring& caption) const {
        for (int item = 0; item < panel->lvRules.Count(); ++item)
            if (panel->lvRules.ItemText(item) == caption) return item;
        return -1;
    }

    // Declared before the panel, which is built on it, and therefore destroyed after it.
    rules::CommunityRules rules;
    std::unique_ptr<TfrmRules> panel;
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(RulesPanelTest, ShowsTheApplyingEntriesByGroupWithCountsAndFiles) {
    EXPECT_THAT(Rows(), ElementsAre(L"Zeta Player", L"Beta Player", L"Alpha Tool"));  // Multimedia, Utilities
    EXPECT_EQ(panel->lvRules.ItemText(0, 1), L"Multimedia");
    EXPECT_EQ(panel->lblCount.Text(), L"3 of 4 entries apply to this computer");
    EXPECT_THAT(panel->lblFiles.Text(), HasSubstr(L"winapp2.ini  (Version: 260101)"));
    EXPECT_EQ(panel->CheckBoxes().size(), 3u);
    for (int item = 0; item < panel->lvRules.Count(); ++item) EXPECT_FALSE(panel->lvRules.Checked(item));

    // The handler is called directly in place of a click on the row.
    panel->lvRulesSelect(Row(L"Alpha Tool"));
    EXPECT_EQ(panel->lblWarning.Text(), L"Warning: Sessions go too.");
    EXPECT_EQ(panel->lblKeys.Text(), L"Registry: HKCU\\Software\\Alpha\\Recent");
    panel->lvRulesSelect(Row(L"Zeta Player"));
    // Checked after Alpha Tool, so a warning left over from the previous selection would show
    // here.
    EXPECT_EQ(panel->lblWarning.Text(), L"");
    EXPECT_EQ(panel->lblKeys.Text(), L"Files: %AppData%\\Zeta|*.log");

    panel->edtFilter.SetText(L"player");
    panel->edtFilterChange();
    EXPECT_THAT(Rows(), ElementsAre(L"Zeta Player", L"Beta Player"));
    // No name, warning or key of Alpha Tool contains "util": the match comes from its group,
    // Utilities, and ignores case. The new text replaces the old filter, so a row hidden by
    // "player" comes back.
    panel->edtFilter.SetText(L"UTIL");
    panel->edtFilterChange();
    EXPECT_THAT(Rows(), ElementsAre(L"Alpha Tool"));
}

TEST_F(RulesPanelTest, AWarningIsAskedBeforeItsEntryIsTicked) {
    int rebuilt = 0;
    panel->RebuildEraseList = [&] { ++rebuilt; };
    const int alpha = Row(L"Alpha Tool");
    ui::CheckBox* box = panel->BoxOf(FindTrack(L"rules.alpha-tool")->id);
    ASSERT_NE(box, nullptr);

    dialogs.Answer(ui::MessageAnswer::Cancel);
    panel->lvRules.SetChecked(alpha, true);  // as the user's click does
    EXPECT_FALSE(panel->lvRules.Checked(alpha));
    EXPECT_FALSE(box->Checked());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_THAT(dialogs.Shown()[0].text, HasSubstr(L"Sessions go too."));

    dialogs.Answer(ui::MessageAnswer::Ok);
    panel->lvRules.SetChecked(alpha, true);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(rebuilt, 1);

    // A row without a warning is ticked at once; a box set by the stored selection shows in its row unasked.
    panel->lvRules.SetChecked(Row(L"Beta Player"), true);
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    panel->BoxOf(FindTrack(L"rules.zeta-player")->id)->SetChecked(true);
    EXPECT_TRUE(panel->lvRules.Checked(Row(L"Zeta Player")));
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(ChosenOn(std::array<TEraserPanel*, 1>{panel.get()}).Ids().size(), 3u);

    // The acceptance is stored with the tick, with the warning's text as it was shown.
    rules::StoreRuleTicks(ChosenOn(std::array<TEraserPanel*, 1>{panel.get()}));
    TRegistry stored;
    ASSERT_TRUE(stored.OpenKeyReadOnly(rules::kRuleTicksKey));
    EXPECT_EQ(stored.ReadString(rules::RuleTickName(scratch / L"winapp2.ini", L"Alpha Tool *")), L"-1\nSessions go too.");
    EXPECT_EQ(stored.ReadString(rules::RuleTickName(scratch / L"winapp2.ini", L"Beta Player *")), L"-1");
}

// A rules file deep in long folders: its line keeps the drive, the file name and the version line, fits
// the label, and the tooltip gives the path whole.
TEST_F(RulesPanelTest, ALongPathLosesItsMiddleNotItsNameAndFitsThePanel) {
    const std::wstring deep = scratch / L"Community Rules Evaluation Build\\Shared Configuration Folder\\Version 2026";
    MakeFolder(deep);
    WriteFileBytes(deep + L"\\winapp2.ini", "; Version: 2\n[Tool *]\nSection=S\nRegKey1=HKCU\\Software\\T\\R\n");
    rules::CommunityRules deepRules;
    deepRules.Read({deep + L"\\winapp2.ini"});
    // Reading is enough for the file label, so neither Detect nor AddTracks is called here.
    TfrmRules deepPanel(deepRules);

    const std::wstring shown = deepPanel.lblFiles.Text();
    EXPECT_EQ(shown.substr(0, 3), deep.substr(0, 3));
    EXPECT_THAT(shown, HasSubstr(L"...\\winapp2.ini  (Version: 2)"));
    EXPECT_EQ(deepPanel.lblFiles.WholeText(), deep + L"\\winapp2.ini  (Version: 2)");
    // Measured in the font the label itself draws with, since another font would give another
    // width. A client area starts at 0, so its right edge is the width available.
    auto font = reinterpret_cast<HFONT>(SendMessageW(deepPanel.lblFiles.Handle(), WM_GETFONT, 0, 0));
    RECT client{};
    GetClientRect(deepPanel.lblFiles.Handle(), &client);
    EXPECT_LE(ui::TextExtent(font, shown).cx, client.right) << shown;
}


// Without a rules file the label tells where to put one, also after the panel's DPI changed.
TEST_F(RulesPanelTest, WithoutAFileTheHintStaysThroughADpiChange) {
    rules::CommunityRules none;
    // The path leads to a folder that was not created, so reading finds no file.
    none.Read({scratch / L"absent\\winapp2.ini"});
    TfrmRules emptyPanel(none);
    EXPECT_THAT(emptyPanel.lblFiles.Text(), HasSubstr(L"No rules file: put winapp2.ini beside Sweepora.exe"));
    // Called directly to make the label fit its text again; the hint has to survive this just as a
    // path would.
    emptyPanel.lblFiles.DpiChanged();
    EXPECT_THAT(emptyPanel.lblFiles.Text(), HasSubstr(L"No rules file: put winapp2.ini beside Sweepora.exe"));
}

// An entry with keys the guards refuse says so on its row and names the refusals; one whose every key is
// refused would do nothing, and cannot be ticked.
TEST_F(RulesPanelTest, RefusedKeysShowOnTheRowAndAWhollyRefusedEntryCannotBeTicked) {
    panel.reset();
    RemoveAddedTracks();
    WriteFileBytes(scratch / L"refused.ini", "[Half *]\nSection=S\nRegKey1=HKCU\\Software\nRegKey2=HKCU\\Software\\Half\\Recent\n"
                                             "[Whole *]\nSection=S\nRegKey1=HKCU\\Software\nRegKey2=HKLM\\Software\n");
    rules::CommunityRules refused;
    refused.Read({scratch / L"refused.ini"});
    refused.Detect({});
    refused.AddTracks();
    TfrmRules shown(refused);
    int half = -1, whole = -1;
    for (int item = 0; item < shown.lvRules.Count(); ++item) {
        if (shown.lvRules.ItemText(item) == L"Half  (1 key refused)") half = item;
        if (shown.lvRules.ItemText(item) == L"Whole  (2 keys refused)") whole = item;
    }
    ASSERT_GE(half, 0);
    ASSERT_GE(whole, 0);
    shown.lvRulesSelect(half);
    EXPECT_THAT(shown.lblKeys.Text(), HasSubstr(L"Line 3: "));

    shown.lvRules.SetChecked(whole, true);  // as the user's click does
    EXPECT_FALSE(shown.lvRules.Checked(whole));
    EXPECT_FALSE(shown.BoxOf(FindTrack(L"rules.whole")->id)->Checked());
    EXPECT_THAT(shown.lblKeys.Text(), HasSubstr(L"cannot be ticked"));
    shown.lvRules.SetChecked(half, true);
    EXPECT_TRUE(shown.BoxOf(FindTrack(L"rules.half")->id)->Checked());
}
