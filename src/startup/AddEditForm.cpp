#include "startup/AddEditForm.h"

#include <commdlg.h>

#include <algorithm>

#include "startup/ShellLinks.h"
#include "startup/StartupLocations.h"
#include "support/Paths.h"
#include "support/TextCase.h"
#include "ui/Dialogs.h"
#include "ui/Dpi.h"

namespace sweepora {

namespace {

constexpr int kHeight = 236;
constexpr int kLabelLeft = 20;
constexpr int kFieldWidth = 290;
constexpr const wchar_t* kLabels[] = {L"Location", L"Name", L"Path", L"Parameters"};

// The fields start after the widest label in the program's font, whatever the screen's DPI.
int FieldLeft() {
    int widest = 0;
    for (const wchar_t* label : kLabels) widest = std::max<int>(widest, ui::TextExtent(ui::DefaultFont(), label).cx);
    return kLabelLeft + widest + 12;
}

bool IsBlank(const std::wstring& text) { return text.find_first_not_of(L" \t") == std::wstring::npos; }

}  // namespace

TfrmAddEdit::TfrmAddEdit(HWND owner) {
    const int fieldLeft = FieldLeft();
    ui::WindowSpec layout;
    layout.className = L"TfrmAddEdit";
    layout.caption = L"Startup Manager";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    layout.x = layout.y = 0;
    layout.width = fieldLeft + kFieldWidth + 36;
    // The title bar comes on top of the room the fields and buttons take.
    layout.height = kHeight + ui::Unscale(GetSystemMetrics(SM_CYCAPTION), ui::SystemDpi());
    layout.parent = owner;
    CreateFromSpec(layout);

    RECT client = ClientRect();
    GroupBox1.Create(Handle(), L"Add startup item", 8, 6, client.right - 16, 160);
    int top = 30;
    auto row = [&](ui::Label& label, const wchar_t* caption) {
        label.Create(Handle(), caption, kLabelLeft, top + 4);
        int at = top;
        top += 32;
        return at;
    };
    std::vector<std::wstring> items;
    for (const TStartupLocation& location : kStartupLocations) items.push_back(location.DialogItem);
    cboLocation.Create(Handle(), fieldLeft, row(lbLocation, kLabels[0]), kFieldWidth, 240, items);
    cboLocation.OnChange = [this] { cboLocationChange(); };
    txtName.Create(Handle(), fieldLeft, row(lbName, kLabels[1]), kFieldWidth, 23);
    txtName.OnExit = [this] { txtNameExit(); };
    int pathTop = row(lbPath, kLabels[2]);
    txtPath.Create(Handle(), fieldLeft, pathTop, kFieldWidth - 30, 23);
    btnBrowse.Create(Handle(), L"...", fieldLeft + kFieldWidth - 26, pathTop, 26, 23);
    btnBrowse.OnClick = [this] { btnBrowseClick(); };
    txtParam.Create(Handle(), fieldLeft, row(lbParam, kLabels[3]), kFieldWidth, 23);
    cboLocation.SetAccessibleName(kLabels[0]);
    txtName.SetAccessibleName(kLabels[1]);
    txtPath.SetAccessibleName(kLabels[2]);
    txtParam.SetAccessibleName(kLabels[3]);
    btnBrowse.SetAccessibleName(L"Browse");

    btnDelete.Create(Handle(), L"  Save", client.right - 200, client.bottom - 40, 92, 28, true);
    btnDelete.OnClick = [this] { btnDeleteClick(); };
    btnOK.Create(Handle(), L"  Cancel", client.right - 100, client.bottom - 40, 92, 28);
    btnOK.OnClick = [this] { btnOKClick(); };
}

void TfrmAddEdit::FormShow() {
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) CenterOn(owner);
    cboLocationChange();
}

void TfrmAddEdit::FormKeyDown(WORD key) {
    if (key == VK_ESCAPE) btnOKClick();
}

void TfrmAddEdit::cboLocationChange() {
    int index = cboLocation.ItemIndex();
    txtParam.SetEnabled(index < 2);
    if (index == 8 || index == 9) {
        txtName.SetText(index == 8 ? L"Load" : L"Run");
        txtName.SetEnabled(false);
    } else {
        txtName.SetEnabled(true);
    }
    if (index < 0 || index >= 2) return;
    // The arguments of the shortcut being edited, or of the live one that the name stands for.
    std::wstring file = !EditedLinkFile.empty() ? EditedLinkFile
                                                : LiveFolderOf(kStartupLocations[index]) + L"\\" + txtName.Text();
    TShellLinkData link;
    if (IsExistingFile(file) && ReadShellLink(file, link)) txtParam.SetText(link.Arguments);
}

void TfrmAddEdit::txtNameExit() {
    std::wstring name = txtName.Text();
    bool shortcut = name.size() >= 4 && UpperCaseText(name.substr(name.size() - 4)) == L".LNK";
    if (cboLocation.ItemIndex() < 2 && !shortcut) txtName.SetText(name + L".lnk");
}

void TfrmAddEdit::btnBrowseClick() {
    wchar_t file[32768] = L"";
    OPENFILENAMEW open{};
    open.lStructSize = sizeof(open);
    open.hwndOwner = Handle();
    open.lpstrFilter = L"Programs\0*.exe;*.com;*.bat;*.cmd\0All files\0*.*\0";
    open.lpstrFile = file;
    open.nMaxFile = static_cast<DWORD>(std::size(file));
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&open)) txtPath.SetText(file);
}

void TfrmAddEdit::btnDeleteClick() {
    if (IsBlank(txtName.Text())) {
        ui::ShowMessage(L"Name can not be empty!", ui::MessageIcon::Warning);
        txtName.SetFocus();
        return;
    }
    txtNameExit();
    if (IsBlank(txtPath.Text())) {
        ui::ShowMessage(L"Path can not be empty!", ui::MessageIcon::Warning);
        txtPath.SetFocus();
        return;
    }
    // Without a location there is no place to write the entry to.
    if (cboLocation.ItemIndex() < 0) {
        ui::ShowMessage(L"Location can not be empty!", ui::MessageIcon::Warning);
        cboLocation.SetFocus();
        return;
    }
    SetModalResult(ui::mrOk);
}

void TfrmAddEdit::btnOKClick() { SetModalResult(ui::mrCancel); }

LRESULT TfrmAddEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Escape key reaches a dialog window as the command IDCANCEL.
    if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) == IDCANCEL) {
        FormKeyDown(VK_ESCAPE);
        return 0;
    }
    return ModalWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora
