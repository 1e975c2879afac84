#include "startup/StartupFrame.h"

#include <shellapi.h>

#include <algorithm>
#include <memory>

#include "startup/AddEditForm.h"
#include "startup/CommandLinePath.h"
#include "startup/StartupActions.h"
#include "startup/StartupApproval.h"
#include "support/Error.h"
#include "support/Paths.h"
#include "ui/Dialogs.h"
#include "ui/Dpi.h"
#include "ui/ErrorReport.h"
#include "ui/Modal.h"
#include "ui/ShellOpen.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

constexpr int kMargin = 8;
constexpr int kButtonHeight = 28;
constexpr int kBarHeight = kButtonHeight + 2 * kMargin;

// Gives the pointer itself by reference, so that EditEntry can fill and empty the same one
// AddEditDialog reads.
std::unique_ptr<TfrmAddEdit>& Dialog() {
    static std::unique_ptr<TfrmAddEdit> dialog;
    return dialog;
}

// rfind from position 0 can match only at the very start, so the rest of the text is not searched.
bool BeginsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

}  // namespace

TfrmAddEdit* AddEditDialog() { return Dialog().get(); }

TframeStartup::TframeStartup(HWND parent, int x, int y, int width, int height)
    : ReadOnlyNote(spSkinPopupMenu3.Add(L"")),
      FindInformationsaboutthisprogram1(spSkinPopupMenu3.Add(L"Find information about this program (exact search)")),
      Findinformationsaboutthisprogramextendedsearch1(
          spSkinPopupMenu3.Add(L"Find information about this program (extended search)")),
      OpenPath1((spSkinPopupMenu3.AddSeparator(), spSkinPopupMenu3.Add(L"Open Target Directory"))),
      LocateinRegistry1(spSkinPopupMenu3.Add(L"Locate in Registry")),
      OpenstertupFolder1(spSkinPopupMenu3.Add(L"Open Startup Folder")),
      Delete1((spSkinPopupMenu3.AddSeparator(), spSkinPopupMenu3.Add(L"Delete"))),
      Run2(spSkinPopupMenu3.Add(L"Run")),
      SwitchOff1((spSkinPopupMenu3.AddSeparator(), spSkinPopupMenu3.Add(L"Switch off"))),
      SwitchOn1(spSkinPopupMenu3.Add(L"Switch on")),
      KeepAside1(spSkinPopupMenu3.Add(L"Keep aside")),
      Restore1(spSkinPopupMenu3.Add(L"Restore")),
      Properties1((spSkinPopupMenu3.AddSeparator(), spSkinPopupMenu3.Add(L"Properties"))) {
    auto layout = ui::ChildWindowSpec(L"TframeStartup", parent, x, y, width, height, ui::Surface::Window);
    layout.style |= WS_CLIPCHILDREN;
    CreateFromSpec(layout);

    lv.Create(Handle(), 0, 0, 100, 100,
              {{L"Application", 180}, {L"Path", 300}, {L"Startup Location", 230}, {L"State", 100}});
    // The state is shown beside the name, where it is seen without scrolling; it stays the fourth column
    // for the rows' texts.
    int columnOrder[] = {0, 3, 1, 2};
    SendMessageW(lv.Handle(), LVM_SETCOLUMNORDERARRAY, std::size(columnOrder), reinterpret_cast<LPARAM>(columnOrder));
    lv.SetAccessibleName(L"Startup items");
    MakeSmallImages();
    lv.OnDblClick = [this](int) { lvDblClick(); };

    btnAdd.Create(Handle(), L" Add", 0, 0, 80, kButtonHeight);
    btnAdd.OnClick = [this] { btnAddClick(); };
    btnEdit.Create(Handle(), L"  Edit", 0, 0, 80, kButtonHeight);
    btnEdit.OnClick = [this] { btnEditClick(); };
    btnDelete.Create(Handle(), L" Delete", 0, 0, 80, kButtonHeight);
    btnDelete.OnClick = [this] { btnDeleteClick(); };
    btnRefresh.Create(Handle(), L"Refresh", 0, 0, 80, kButtonHeight);
    btnRefresh.OnClick = [this] { bOnRefresh(); };
    btnInfo.Create(Handle(), L"Find Information", 0, 0, 130, kButtonHeight);
    btnInfo.OnClick = [this] { btnInfoClick(); };
    btnSwitch.Create(Handle(), L"Switch off", 0, 0, 96, kButtonHeight);
    btnSwitch.OnClick = [this] { btnSwitchClick(); };
    btnSwitch.SetEnabled(false);
    lv.OnSelect = [this](int) { UpdateSwitchButton(); };

    panApply.Create(Handle(), 0, 0, 200, kButtonHeight);
    panApply.Hide();
    btnApply.Create(panApply.Handle(), L"  Apply", 0, 0, 96, kButtonHeight);
    btnApply.OnClick = [this] { btnApplyClick(); };
    btnApply.SetEnabled(false);
    btnSave.Create(panApply.Handle(), L"  Save", 100, 0, 96, kButtonHeight);
    btnSave.OnClick = [this] { btnSaveClick(); };
    btnSave.SetEnabled(false);

    LocateinRegistry1.visible = false;
    OpenstertupFolder1.visible = false;
    ReadOnlyNote.visible = false;
    ReadOnlyNote.enabled = false;
    FindInformationsaboutthisprogram1.onClick = [this] { FindInformationsaboutthisprogram1Click(); };
    Findinformationsaboutthisprogramextendedsearch1.onClick = [this] {
        Findinformationsaboutthisprogramextendedsearch1Click();
    };
    OpenPath1.onClick = [this] { OpenPath1Click(); };
    LocateinRegistry1.onClick = [this] { LocateinRegistry1Click(); };
    OpenstertupFolder1.onClick = [this] { OpenstertupFolder1Click(); };
    Delete1.onClick = [this] { btnDeleteClick(); };
    Run2.onClick = [this] { Run2Click(); };
    Properties1.onClick = [this] { Properties1Click(); };
    SwitchOff1.onClick = [this] { SwitchOff1Click(); };
    SwitchOn1.onClick = [this] { SwitchOn1Click(); };
    KeepAside1.onClick = [this] { KeepAside1Click(); };
    Restore1.onClick = [this] { Restore1Click(); };

    List.IconOf = [this](const std::wstring& path) { return AddShellIcon(path); };
    LayOut();
}

TframeStartup::~TframeStartup() = default;

void TframeStartup::LayOut() const {
    RECT client = ClientRect();
    int barTop = client.bottom - kBarHeight;
    lv.SetBounds(kMargin, kMargin, client.right - 2 * kMargin, barTop - kMargin);
    lv.ShareWidth();
    // The buttons at their usual widths, or as narrow as their captions allow where the row is short.
    const std::pair<const ui::Button*, int> row[] = {
        {&btnAdd, 80}, {&btnEdit, 80}, {&btnDelete, 80}, {&btnRefresh, 80}, {&btnSwitch, 96}, {&btnInfo, 130}};
    auto least = [this](const ui::Button* button) {
        const std::wstring widest = button == &btnSwitch ? L"Switch off" : button->Text();
        return static_cast<int>(ui::TextExtent(ui::DefaultFont(), widest).cx) + 20;
    };
    int usual = 0;
    for (const auto& [button, width] : row) usual += std::max(width, least(button)) + 6;
    const bool crowded = usual > client.right - 2 * kMargin + 6;
    int left = kMargin, top = barTop + kMargin;
    for (const auto& [button, width] : row) {
        const int shown = crowded ? least(button) : std::max(width, least(button));
        // Find Information keeps to the right edge.
        const int at = button == &btnInfo ? std::max(left, static_cast<int>(client.right) - kMargin - shown) : left;
        button->SetBounds(at, top, shown, kButtonHeight);
        left += shown + 6;
    }
}

void TframeStartup::MakeSmallImages() {
    const int size = ui::Scale(16, Dpi());
    SmallImages = ui::ImageList(size, size);
    // Seven pictures of the list's own come first; the entries' icons follow them.
    for (LPCWSTR name : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_ERROR, IDI_QUESTION, IDI_SHIELD, IDI_WINLOGO}) {
        // The system's own picture drawn at this size; it is ours and goes once the list holds its copy.
        if (UniqueIcon icon(static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, size, size, 0))); icon) {
            SmallImages.AddIcon(icon.get());
        } else {
            // A picture is added in this case too, so that the built-in ones still number
            // kBuiltInImages. RefreshList cuts the image list at that index, and a different count
            // would remove a built-in picture or keep an old entry's icon.
            SmallImages.AddIcon(LoadIconW(nullptr, name));  // shared; stretched by the list
        }
    }
    // SmallImages was replaced above, so the view has to be given the new list.
    lv.SetSmallImages(SmallImages);
}

// The entries' icons are fetched again at the new size with the listing.
void TframeStartup::DpiChanged() {
    // A change that leaves the scaled size as it was needs neither new pictures nor a new listing.
    if (SmallImages.Width() == ui::Scale(16, Dpi())) return;
    MakeSmallImages();
    // The new image list holds only the built-in pictures, so the ImageIndex values in
    // List.Entries are out of date until this listing has run.
    RefreshList(0);
}

int TframeStartup::AddShellIcon(const std::wstring& path) {
    SHFILEINFOW info{};
    // The shell's small size below 24 pixels, its large one above; the list fits either to its own size.
    const UINT size = SmallImages.Width() > 20 ? SHGFI_LARGEICON : SHGFI_SMALLICON;
    // -1 means no icon, the same value the listing gives an entry whose program is not found.
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_ICON | size) || !info.hIcon) return -1;
    UniqueIcon icon(info.hIcon);  // the list keeps a copy; the shell's icon goes
    return SmallImages.AddIcon(icon.get());
}

void TframeStartup::RefreshList(int selectRow) {
    int remembered = std::max(lv.Selected(), 0);
    lv.BeginUpdate();
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    struct Finish {  // in every case, also when the listing ends with an error
        TframeStartup& frame;
        int row;
        HCURSOR cursor;
        ~Finish() {
            SetCursor(cursor);
            if (row >= 0 && row < frame.lv.Count()) frame.lv.Select(row);
            frame.lv.EndUpdate();
            InvalidateRect(frame.lv.Handle(), nullptr, TRUE);
            frame.UpdateSwitchButton();
        }
    } finish{*this, selectRow > 0 ? selectRow - 1 : remembered, previous};
    lv.Clear();
    SmallImages.RemoveFrom(kBuiltInImages);  // the icons of the earlier listing
    List.Refresh();
    FillListView();
}

void TframeStartup::FillListView() {
    lv.Clear();
    for (const TStartupObj& entry : List.Entries) {
        int row = lv.AddItem(entry.Name, entry.ImageIndex);
        lv.SetItemText(row, 1, entry.Readable ? entry.Path : UnreadableText(entry));
        lv.SetItemText(row, 2, entry.Location);
        lv.SetItemText(row, 3, StateCaption(entry.State));
    }
}

const TStartupObj* TframeStartup::SelectedEntry() const {
    int row = lv.Selected();
    // The view and the vector change in separate steps, so the row is checked against the vector
    // as well.
    return row >= 0 && row < static_cast<int>(List.Entries.size()) ? &List.Entries[row] : nullptr;
}

void TframeStartup::btnAddClick() {
    // Editing and the mode have to agree: the mode prepares the dialog, while Editing decides
    // whether the write request carries the old entry.
    Editing = false;
    EditEntry(EditMode::Add);
}

void TframeStartup::btnEditClick() {
    Editing = true;
    EditEntry(EditMode::Edit);
}

void TframeStartup::lvDblClick() {
    if (lv.Selected() >= 0) btnEditClick();
}

void TframeStartup::EditEntry(EditMode mode) {
    const TStartupObj* selected = SelectedEntry();
    if (mode == EditMode::Edit && !selected) {
        ui::ShowMessage(L"No entry is selected.", ui::MessageIcon::Warning);
        return;
    }
    if (mode == EditMode::Edit && RefusedAsReadOnly(*selected)) return;
    if (selected) Edited = *selected;
    std::unique_ptr<TfrmAddEdit>& dialog = Dialog();
    struct Release {
        std::unique_ptr<TfrmAddEdit>& dialog;
        ~Release() { dialog.reset(); }
    } release{dialog};
    if (!dialog) dialog = std::make_unique<TfrmAddEdit>(GetAncestor(Handle(), GA_ROOT));
    dialog->txtName.SetText(L"");
    dialog->txtParam.SetText(L"");
    dialog->txtName.SetEnabled(true);
    dialog->EditedLinkFile.clear();
    if (mode == EditMode::Add) {
        dialog->GroupBox1.SetText(L"Add startup item");
        dialog->cboLocation.SetItemIndex(-1);
    } else {
        dialog->GroupBox1.SetText(L"Edit startup item");
        dialog->cboLocation.SetItemIndex(LocationIndexOfLabel(selected->Location));
        dialog->txtName.SetText(selected->Name);
        dialog->txtPath.SetText(selected->Path);
        dialog->EditedLinkFile = selected->LinkFile;
    }
    if (ui::ShowModal(*dialog) != ui::mrOk) return;
    btnApply.SetEnabled(true);
    int index = dialog->cboLocation.ItemIndex();
    if (index < 0 || index >= kStartupLocationCount) return;  // the dialog refuses to close so
    TWriteRequest request;
    request.Editing = Editing;
    if (Editing) request.Edited = Edited;
    request.LocationIndex = index;
    request.Name = dialog->txtName.Text();
    request.Path = dialog->txtPath.Text();
    request.Params = dialog->txtParam.Text();
    request.ProgramFolder = List.ProgramFolder;
    WriteEntry(request);
    RefreshList(0);
}

void TframeStartup::btnDeleteClick() {
    int row = lv.Selected();
    if (row < 0 || row >= static_cast<int>(List.Entries.size())) {
        ui::ShowMessage(L"No entry is selected.", ui::MessageIcon::Warning);
        return;
    }
    if (RefusedAsReadOnly(List.Entries[row])) return;
    struct EnableApply {
        ui::Button& apply;
        ~EnableApply() { apply.SetEnabled(true); }
    } enableApply{btnApply};
    if (ui::ShowMessage(L"Do you really want to delete this entry?", ui::MessageIcon::Confirmation,
                        ui::MessageButtons::YesCancel) != ui::MessageAnswer::Yes)
        return;
    DeleteEntry(List.Entries[row]);
    List.Entries.erase(List.Entries.begin() + row);
    lv.DeleteItem(row);
    RefreshList(row);
}

void TframeStartup::spSkinPopupMenu3Popup() {
    const TStartupObj* entry = SelectedEntry();
    if (!entry) return;
    try {
        // Run and Properties start disabled and are set last, after the path has been looked up.
        // If something raises on the way, they stay disabled.
        Run2.enabled = false;
        Properties1.enabled = false;
        LocateinRegistry1.visible = false;
        OpenstertupFolder1.visible = false;
        // What may change the entry: nothing for a read-only one, and the note says why.
        ReadOnlyNote.visible = entry->ReadOnly;
        ReadOnlyNote.caption = entry->ReadOnlyReason;
        Delete1.enabled = !entry->ReadOnly;
        // An entry that is kept aside has neither state, so both switch commands are disabled for
        // it.
        SwitchOff1.enabled = CanSwitch(*entry) && entry->State == TStartupState::On;
        SwitchOn1.enabled = CanSwitch(*entry) && entry->State == TStartupState::Off;
        // Enabled tells a live entry from a stored one, not on from off: an entry that is switched
        // off is still live and can be kept aside.
        KeepAside1.enabled = !entry->ReadOnly && entry->Enabled;
        Restore1.enabled = !entry->ReadOnly && !entry->Enabled;
        // The start of the label decides which one of the two location commands is shown; a label
        // with none of these beginnings gets the folder command.
        bool registry = BeginsWith(entry->Location, L"HKCU") || BeginsWith(entry->Location, L"HKLM") ||
                        BeginsWith(entry->Location, L"WIN");
        (registry ? LocateinRegistry1 : OpenstertupFolder1).visible = true;
        // Path may hold a command line with arguments, so it goes through KorekcijaPutanje before
        // it is tested as a file.
        bool runnable = IsExistingFile(KorekcijaPutanje(entry->Path));
        Run2.enabled = runnable;
        Properties1.enabled = runnable;
    } catch (const std::exception&) {
        // The menu shows with the states reached.
    }
}

void TframeStartup::UpdateSwitchButton() {
    const TStartupObj* entry = SelectedEntry();
    const bool on = !entry || entry->State != TStartupState::Off;
    btnSwitch.SetText(on ? L"Switch off" : L"Switch on");
    btnSwitch.SetEnabled(entry && CanSwitch(*entry));
}

void TframeStartup::btnSwitchClick() {
    const TStartupObj* entry = SelectedEntry();
    if (entry) SwitchSelected(entry->State == TStartupState::Off);
}

// The menu disables the changing commands for a read-only entry, but the Edit and Delete buttons
// and a double click can still reach one, so those methods ask here before they change anything.
bool TframeStartup::RefusedAsReadOnly(const TStartupObj& entry) const {
    if (!entry.ReadOnly) return false;
    ui::ShowMessage(entry.ReadOnlyReason, ui::MessageIcon::Warning);
    return true;
}

void TframeStartup::SwitchSelected(bool on) {
    const TStartupObj* entry = SelectedEntry();
    // The chain stops at the first refusal, so SwitchEntry gets neither a null nor a read-only
    // entry. When it returns false the listing is left as it is.
    if (!entry || RefusedAsReadOnly(*entry) || !SwitchEntry(*entry, on)) return;
    RefreshList(0);
}

void TframeStartup::KeepAside1Click() {
    const TStartupObj* entry = SelectedEntry();
    if (!entry || RefusedAsReadOnly(*entry)) return;
    TMoveResult result = KeepAside(*entry, List.ProgramFolder);
    if (result == TMoveResult::NameTaken)
        ui::ShowMessage(L"An entry of this name is kept aside already; nothing was changed.", ui::MessageIcon::Warning);
    // Runs after a taken name as well, so the view shows what is stored now whatever the result.
    RefreshList(0);
}

void TframeStartup::Restore1Click() {
    const TStartupObj* selected = SelectedEntry();
    if (!selected || RefusedAsReadOnly(*selected)) return;
    const TStartupObj entry = *selected;  // the list is rebuilt below
    TMoveResult result = Restore(entry, List.ProgramFolder);
    if (result == TMoveResult::NameTaken)
        ui::ShowMessage(L"An entry of this name starts with Windows already; nothing was changed.",
                        ui::MessageIcon::Warning);
    RefreshList(0);
    // Only a completed move leaves a live entry whose mark matters.
    if (result != TMoveResult::Moved) return;
    // Windows still holds the mark it had when the entry was put aside: a restored entry may stay off.
    TStartupObj restored = entry;
    // The copy was taken while the entry was kept aside; Restore has made it live, so the copy is
    // corrected before SwitchEntry gets it.
    restored.Enabled = true;
    int index = LocationIndexOfLabel(entry.Location);
    // The index is tested first, because a label that is not in the table gives a negative one,
    // which must not reach kStartupLocations. A mark of None needs no question, as only Off keeps
    // the entry from starting.
    if (index < 0 || ReadApprovalMark(kStartupLocations[index], entry.Name) != TApprovalMark::Off) return;
    if (ui::ShowMessage(L"\"" + entry.Name + L"\" is restored, but it is switched off in Windows (for example by "
                        L"Task Manager), so Windows will not start it. Switch it on?",
                        ui::MessageIcon::Confirmation, ui::MessageButtons::YesNo) != ui::MessageAnswer::Yes)
        return;
    SwitchEntry(restored, true);
    // The refresh after the move read the old mark and showed the entry as Off; this one picks up
    // the new mark.
    RefreshList(0);
}

void TframeStartup::Run2Click() {
    if (const TStartupObj* entry = SelectedEntry()) RunEntryCommand(entry->Path);
}

void TframeStartup::OpenPath1Click() {
    const TStartupObj* entry = SelectedEntry();
    if (!entry) return;
    std::wstring folder = FolderOf(KorekcijaPutanje(entry->Path));
    if (!folder.empty()) ui::ShellOpen(folder);
}

void TframeStartup::LocateinRegistry1Click() {
    const TStartupObj* entry = SelectedEntry();
    if (!entry) return;
    ResolveLocation(entry->Location);
    if (Resolved.RegeditKeyPath.empty()) return;
    PointRegistryEditorAt(Resolved.RegeditKeyPath);
    ui::ShellOpen(L"regedit.exe");
}

void TframeStartup::OpenstertupFolder1Click() {
    const TStartupObj* entry = SelectedEntry();
    if (!entry) return;
    ResolveLocation(entry->Location);
    // A set RootKey means that KeyPath is a registry path, which cannot be opened as a folder.
    if (Resolved.RootKey || Resolved.KeyPath.empty()) return;
    // The Startup folder the entry was listed from: its live folder, or the store folder it is kept in.
    std::wstring folder = entry->Enabled ? Resolved.KeyPath : FolderOf(entry->LinkFile);
    if (!folder.empty()) ui::ShellOpen(folder);
}

void TframeStartup::Properties1Click() {
    if (const TStartupObj* entry = SelectedEntry()) ui::ShowFileProperties(KorekcijaPutanje(entry->Path));
}

void TframeStartup::FindInformations(bool exact) {
    const TStartupObj* entry = SelectedEntry();
    if (!entry) {
        ui::ShowMessage(L"Select an entry to look up first.", ui::MessageIcon::Information);
        return;
    }
    ui::ShellOpen(StartupInfoAddress(entry->Path, entry->Name, exact));
}

void TframeStartup::btnInfoClick() { FindInformations(true); }

void TframeStartup::Resized(ui::SizeChange) { LayOut(); }

LRESULT TframeStartup::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CONTEXTMENU:
            // wParam is the window that was clicked. A click elsewhere in the frame goes on to the
            // base class.
            if (reinterpret_cast<HWND>(wParam) == lv.Handle()) {
                // The item states have to be set before Popup shows the menu.
                spSkinPopupMenu3Popup();
                spSkinPopupMenu3.Popup(Handle(), ui::ContextMenuPoint(lv.Handle(), lParam));
                return 0;
            }
            break;
        default: break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora
