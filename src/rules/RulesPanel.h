#pragma once
// The "More Applications" eraser panel: the entries of the community rules file that apply to this
// computer, in a list with check boxes by group, a filter box, how many apply, the files read with their
// version lines, the selected entry's warning and what it removes, and where the file is published. Each
// row stands for a check box of the panel (hidden), so selections, the erase list and the stored choices
// treat the rule tracks as every other track. Ticking an entry that carries a warning asks first; only an
// accepted warning lets its entry run.
#include <vector>

#include "erase/EraserPanel.h"
#include "rules/CommunityRules.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/PathLabel.h"

namespace sweepora {

inline constexpr wchar_t kRulesFileAddress[] = L"https://github.com/MoscaDotTo/Winapp2";

class TfrmRules : public TEraserPanel {
public:
    explicit TfrmRules(const rules::CommunityRules& rules);

    ui::Label lblFilter;
    ui::Edit edtFilter;
    ui::Label lblCount;  // "N of M entries apply to this computer"
    ui::ListView lvRules;
    ui::PathLabel lblFiles;  // the files read and their version lines; a long path loses its middle
    ui::Label lblWarning;  // the selected entry's warning
    ui::Label lblKeys;     // what the selected entry removes
    ui::LinkLabel lnkGetFile;

    // Shows the entries whose caption or group holds the filter text (letter case ignored).
    void edtFilterChange();
    void lvRulesSelect(int item);
    // The user ticked or cleared a row: a warning is shown first; declined, the row stays clear.
    void lvRulesCheckChange(int item);
    void lnkGetFileClick();

private:
    void FillList();
    ui::CheckBox* BoxOfItem(int item) const;
    int ItemOfBox(const ui::CheckBox& box) const;

    const rules::CommunityRules& rules_;
    bool syncing_ = false;  // the program sets a row's check: no question, no echo
};

}  // namespace sweepora
