// The junk window's layout for the size it is given.
#include "junk/JunkForm.h"

namespace sweepora {

namespace {

constexpr int kMargin = 8;
constexpr int kTopHeight = 150;  // the drives' and the actions' group boxes
constexpr int kDrivesWidth = 200;
constexpr int kButtonWidth = 90, kButtonHeight = 26;
constexpr int kBrowseWidth = 30;
// Below this the window scrolls in its panel.
constexpr SIZE kLeast{470, 360};

}  // namespace

std::optional<SIZE> TfrmJunk::MinimumSize() const { return SIZE{kLeast.cx, kLeast.cy + ui::kPageHeaderHeight}; }

void TfrmJunk::Resized(ui::SizeChange) { LayOut(); }

void TfrmJunk::LayOut() const {
    // The pages lie below the header; what follows is laid out inside them.
    const RECT client = ClientRect();
    const int width = client.right, height = client.bottom - ui::kPageHeaderHeight;
    for (const ui::Panel* page : {&Default, &ScanPage}) page->SetBounds(0, ui::kPageHeaderHeight, width, height);
    const int buttonTop = height - kMargin - kButtonHeight;
    const int right = width - kMargin;

    // Default page: drives and actions side by side, the filters below taking what height is left.
    const int actionsLeft = kMargin + kDrivesWidth + kMargin, actionsWidth = right - actionsLeft;
    grpActions.SetBounds(actionsLeft, 4, actionsWidth, kTopHeight);
    int row = 24;
    for (const ui::RadioButton* radio : {&rad1, &rad2, &rad3, &rad4}) {
        radio->SetBounds(actionsLeft + 12, row, actionsWidth - 24, 20);
        row += 22;
    }
    btnBrowse.SetBounds(right - 12 - kBrowseWidth, 116, kBrowseWidth, 23);
    JDE.SetBounds(actionsLeft + 30, 116, right - 12 - kBrowseWidth - 4 - (actionsLeft + 30), 23);

    const int filtersTop = kTopHeight + 8, filtersHeight = buttonTop - 34 - filtersTop;
    grpFilters.SetBounds(kMargin, filtersTop, width - 2 * kMargin, filtersHeight);
    const int filterButtons = filtersTop + filtersHeight - 38;
    LV.SetBounds(2 * kMargin, filtersTop + 20, width - 4 * kMargin, filterButtons - 6 - (filtersTop + 20));
    LV.ShareWidth();
    int left = 2 * kMargin;
    for (const ui::Button* button : {&btnAdd, &btnRemove, &btnDefault}) {
        button->SetBounds(left, filterButtons, 80, kButtonHeight);
        left += 86;
    }
    const int skippedTop = filtersTop + filtersHeight + 3;
    labSkipped.SetBounds(10, skippedTop, right - kButtonWidth - 12 - 10, height - skippedTop);
    BitBtn4.SetBounds(right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);

    // Scan page: the found files above their totals, the progress and the buttons.
    const int progressTop = buttonTop - 20 - kButtonHeight / 2 - 4;
    const int totalsTop = progressTop - 26;
    FV.SetBounds(kMargin, kMargin, width - 2 * kMargin, totalsTop - 8 - kMargin);
    FV.ShareWidth();
    labFilesCaption.SetBounds(kMargin, totalsTop, 44, 18);
    labFiles.SetBounds(52, totalsTop, 120, 18);
    labSizeCaption.SetBounds(180, totalsTop, 44, 18);
    LabSize.SetBounds(224, totalsTop, 160, 18);
    ProgressBar1.SetBounds(kMargin, progressTop, width - 2 * kMargin, 18);
    btnBack.SetBounds(kMargin, buttonTop, kButtonWidth, kButtonHeight);
    btnRemSelected.SetBounds(right - kButtonWidth - 6 - 190, buttonTop, 190, kButtonHeight);
    btnStart.SetBounds(right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    btnStop.SetBounds(right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
}

}  // namespace sweepora
