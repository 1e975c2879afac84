#include "junk/JunkForm.h"

#include "junk/AddFilterForm.h"
#include "support/TextCase.h"
#include "support/TextConvert.h"
#include "ui/Dialogs.h"
#include "ui/Modal.h"

namespace sweepora {

namespace {

// The window and both pages share this size, and the controls are placed by fixed numbers within
// it: " Next  " starts at 420, is 90 wide and so leaves 8 to the right edge.
constexpr int kWidth = 518, kHeight = 440;

std::vector<TfrmJunk::FixedDrive> MachineFixedDrives(const TtvAPIThing& tt) {
    std::vector<TfrmJunk::FixedDrive> drives;
    std::wstring letters = tt.LogicalDrives();
    if (letters.size() > TfrmJunk::kDriveSlots) letters.resize(TfrmJunk::kDriveSlots);
    for (wchar_t letter : letters) {
        // GetDriveTypeW wants the root with its trailing backslash.
        std::wstring root = std::wstring(1, letter) + L":\\";
        if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED) continue;
        TVolumeInfo info;
        tt.GetVolumeInfo(letter, info);
        drives.push_back({root, TrimText(info.VolumeName)});
    }
    return drives;
}

}  // namespace

TfrmJunk::TfrmJunk() {
    CreateFromSpec(ui::HostableWindowSpec(L"TfrmJunk", kWidth, kHeight));
    ListFixedDrives = [this] { return MachineFixedDrives(tt); };
    header.Create(Handle(), L"Junk Remover", L"Files that programs leave behind, found on your drives and removed");
    Default.Create(Handle(), 0, ui::kPageHeaderHeight, kWidth, kHeight, ui::Surface::Window);
    ScanPage.Create(Handle(), 0, ui::kPageHeaderHeight, kWidth, kHeight, ui::Surface::Window);
    // The pages hold group boxes, whose insides are left to the page's painting.
    for (ui::Panel* page : {&Default, &ScanPage})
        SetWindowLongPtrW(page->Handle(), GWL_STYLE, GetWindowLongPtrW(page->Handle(), GWL_STYLE) & ~WS_CLIPCHILDREN);
    LayOutDefaultPage();
    LayOutScanPage();
    LayOut();
    SetPageIndex(kDefaultPage);
}

TfrmJunk::~TfrmJunk() {
    junker_.reset();  // stops and waits; its finish step still reaches this window
    // The rows go while the handlers that free their records still exist.
    LV.Clear();
    FV.Clear();
}

void TfrmJunk::LayOutDefaultPage() {
    HWND page = Default.Handle();
    grpDrives.Create(page, L" Drive(s) to Scan ", 8, 4, 200, 150);
    // The frame must not paint over the box of drives laid on it.
    SetWindowLongPtrW(grpDrives.Handle(), GWL_STYLE, GetWindowLongPtrW(grpDrives.Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    ScrollBox1.Create(page, 12, 22, 192, 128, ui::Surface::Window);
    grpActions.Create(page, L" Cleaning Actions ", 216, 4, 294, 150);
    rad1.Create(page, L"Delete", 228, 24, 270, 20, true);
    rad2.Create(page, L"Delete files beyond recovery", 228, 46, 270);
    rad3.Create(page, L"Move to Recycle Bin", 228, 68, 270);
    rad4.Create(page, L"Move Files to", 228, 90, 270);
    for (ui::RadioButton* radio : {&rad1, &rad2, &rad3, &rad4}) radio->OnClick = [this] { RadioClick(); };
    SendMessageW(rad1.Handle(), BM_SETCHECK, BST_CHECKED, 0);
    JDE.Create(page, 246, 116, 218, 23);
    JDE.SetEnabled(false);
    JDE.SetAccessibleName(L"Move Files to");
    btnBrowse.Create(page, L"...", 468, 116, 30, 23);
    btnBrowse.SetAccessibleName(L"Browse");
    btnBrowse.OnClick = [this] { btnBrowseClick(); };
    btnBrowse.SetEnabled(false);

    grpFilters.Create(page, L" Junk Filters ", 8, 158, 502, 222);
    LV.Create(page, 16, 178, 486, 158, {{L"Filter", 150}, {L"Description", 300}}, ui::ListView::CheckBoxes);
    LV.SetAccessibleName(L"Junk Filters");
    LV.OnColumnClick = [this](int column) { LVColumnClick(column); };
    LV.OnDeletion = [](int, void* data) { delete static_cast<TJunk*>(data); };
    btnAdd.Create(page, L"  Add  ", 16, 342, 80, 26);
    btnAdd.OnClick = [this] { btnAddClick(); };
    btnRemove.Create(page, L"Remove", 102, 342, 80, 26);
    btnRemove.OnClick = [this] { btnRemoveClick(); };
    btnDefault.Create(page, L"Default", 188, 342, 80, 26);
    btnDefault.OnClick = [this] { btnDefaultClick(); };

    labSkipped.Create(page,
                      L"Never scanned: Windows, Program Files, ProgramData\\Microsoft, and System Volume "
                      L"Information, $Recycle.Bin, Recovery, Boot at a drive's root.",
                      10, 383, 400, 57);
    LONG_PTR style = GetWindowLongPtrW(labSkipped.Handle(), GWL_STYLE);
    SetWindowLongPtrW(labSkipped.Handle(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_LEFT);  // wraps
    BitBtn4.Create(page, L" Next  ", 420, 406, 90, 26, true);
    BitBtn4.OnClick = [this] { BitBtn4Click(); };
    // A control made after a frame lies below it, and the frame paints its parent's background over its whole
    // inside: the drive box's boxes were painted over. The frames go behind every control of the page.
    for (ui::GroupBox* frame : {&grpDrives, &grpActions, &grpFilters})
        SetWindowPos(frame->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TfrmJunk::FormShow() {
    // The window can be shown again. A second pass would append the stored rows once more and
    // create the drive controls anew.
    if (shownOnce_) return;
    shownOnce_ = true;
    LoadFilters();
    BuildDriveBoxes();
}

void TfrmJunk::SetPageIndex(int page) {
    // Set before Notebook1PageChanged, which reads it.
    page_ = page;
    Default.Show(page == kDefaultPage ? SW_SHOW : SW_HIDE);
    ScanPage.Show(page == kScanPage ? SW_SHOW : SW_HIDE);
    Notebook1PageChanged();
}

// Filters

void TfrmJunk::AddFilterRow(const TJunk& filter) const {
    int row = LV.AddItem(filter.Mask, -1, new TJunk(filter));
    LV.SetItemText(row, 1, filter.Description);
    LV.SetChecked(row, filter.Checked());
}

// Appends to the rows already there. False means that the built-in filters were shown because
// nothing was stored; they are not written by this.
bool TfrmJunk::LoadFilters() {
    std::optional<std::vector<TJunk>> stored = ReadStoredFilters();
    if (!stored) {
        LoadDefaultFilters();
        return false;
    }
    LV.BeginUpdate();
    for (const TJunk& filter : *stored) AddFilterRow(filter);
    LV.EndUpdate();
    return true;
}

// Replaces the rows on screen and leaves the registry alone; the next SaveFilters writes them.
void TfrmJunk::LoadDefaultFilters() {
    LV.BeginUpdate();
    LV.Clear();
    for (const TJunk& filter : DefaultFilters()) AddFilterRow(filter);
    LV.EndUpdate();
}

// Takes the records, not the check boxes: a "*.bak" row loaded with flag "0" and ticked since is
// still given as "0".
std::vector<TJunk> TfrmJunk::Filters() const {
    std::vector<TJunk> filters;
    for (int row = 0; row < LV.Count(); ++row) filters.push_back(*LV.DataAs<TJunk>(row));
    return filters;
}

void TfrmJunk::SaveFilters() { WriteStoredFilters(Filters()); }

void TfrmJunk::btnAddClick() {
    TfrmAdd dialog(Handle());
    if (ui::ShowModal(dialog) != ui::mrOk) return;
    // The dialog is closed but still exists, so its edits can be read. The new row starts checked
    // and keeps the texts as typed.
    AddFilterRow({L"1", dialog.txtFilter.Text(), dialog.txtDesc.Text()});
    SaveFilters();
}

void TfrmJunk::btnRemoveClick() {
    int selected = LV.Selected();
    if (selected < 0) {
        ui::ShowMessage(L"Select junk filter to remove.", ui::MessageIcon::Information);
        return;
    }
    if (ui::ShowMessage(L"Remove selected filter?", ui::MessageIcon::Confirmation, ui::MessageButtons::YesNo) !=
        ui::MessageAnswer::Yes)
        return;
    // Deleting comes first, since SaveFilters writes the rows that are left.
    LV.DeleteItem(selected);
    SaveFilters();
}

void TfrmJunk::btnDefaultClick() {
    if (ui::ShowMessage(L"Restore default junk filters?", ui::MessageIcon::Confirmation,
                        ui::MessageButtons::YesNo) == ui::MessageAnswer::Yes)
        LoadDefaultFilters();
}

// Column 0 sorts by mask, any other by description. The records are compared, and as Filters()
// walks the rows in list order, the next save stores the sorted order.
void TfrmJunk::LVColumnClick(int column) {
    SortColumn = column;
    LV.Sort([column](void* a, void* b) {
        auto& x = *static_cast<TJunk*>(a);
        auto& y = *static_cast<TJunk*>(b);
        return column == 0 ? CompareTextIgnoringCase(x.Mask, y.Mask)
                           : CompareTextIgnoringCase(x.Description, y.Description);
    });
}

// Drives and pages

void TfrmJunk::BuildDriveBoxes() {
    std::vector<FixedDrive> drives = ListFixedDrives ? ListFixedDrives() : std::vector<FixedDrive>{};
    HWND box = ScrollBox1.Handle();
    constexpr int kRowHeight = 20, kColumnWidth = 84;  // two columns beside the scroll bar
    int boxLeft = 0;
    driveCount_ = 0;
    for (const FixedDrive& drive : drives) {
        if (driveCount_ == kDriveSlots) break;
        int slot = driveCount_++;
        // Two drives a row; rows beyond the box's height are scrolled into view.
        int top = 2 + kRowHeight * (slot / 2), left = 4 + kColumnWidth * (slot % 2);
        DriveLabels[slot].Create(box, drive.root, left, top + 2);
        if (slot == 0) boxLeft = DriveLabels[0].Bounds().right - DriveLabels[0].Bounds().left + 6;
        DriveBoxes[slot].Create(box, drive.label, left + boxLeft, top, kColumnWidth - 4 - boxLeft, kRowHeight);
        DriveBoxes[slot].SetAccessibleName(drive.label.empty() ? drive.root : drive.root + L" " + drive.label);
    }
    ScrollBox1.SetContentHeight(2 + kRowHeight * ((driveCount_ + 1) / 2));
    if (driveCount_ > 0) DriveBoxes[0].SetChecked(true);
}

void TfrmJunk::BitBtn4Click() {
    bool anyChecked = false;
    for (int slot = 0; slot < driveCount_; ++slot) anyChecked = anyChecked || DriveBoxes[slot].Checked();
    if (!anyChecked) {
        ui::ShowMessage(L"Can't continue: no disk is checked.", ui::MessageIcon::Information);
        return;
    }
    if (rad4.Checked() && !IsMoveTarget(JDE.Text())) {
        ui::ShowMessage(L"This folder does not exist.", ui::MessageIcon::Error);
        JDE.SetFocus();
        return;
    }
    SetPageIndex(kScanPage);
}

void TfrmJunk::btnBackClick() { SetPageIndex(kDefaultPage); }

void TfrmJunk::Notebook1PageChanged() {
    // Either change of page hides the progress bar, and the removal button follows whether the
    // result list has rows.
    ProgressBar1.SetVisible(false);
    if (page_ == kScanPage) btnRemSelected.SetEnabled(FV.Count() > 0);
}

// Roots come from the label texts, such as "C:\", and masks from the first column of the ticked
// rows, both in the order shown. With no row ticked the list of masks is empty.
TJunker::Request TfrmJunk::CollectDrives() const {
    TJunker::Request request;
    for (int slot = 0; slot < driveCount_; ++slot)
        if (DriveBoxes[slot].Checked()) request.roots.push_back(DriveLabels[slot].Text());
    for (int row = 0; row < LV.Count(); ++row)
        if (LV.Checked(row)) request.masks.push_back(LV.ItemText(row));
    return request;
}

}  // namespace sweepora
