#pragma once
// The startup page: the list of every startup entry with its icon, path and location, the buttons under
// it, its context menu and the add/edit flow. The listing, writing and deleting are plain work (see
// StartupList and StartupWriter); this window shows them and forwards the user's commands.
#include "startup/StartupList.h"
#include "startup/StartupLocations.h"
#include "startup/StartupWriter.h"
#include "ui/Buttons.h"
#include "ui/ListView.h"
#include "ui/Panel.h"
#include "ui/PopupMenu.h"
#include "ui/Window.h"

namespace sweepora {

class TfrmAddEdit;

class TframeStartup : public ui::Window {
public:
    TframeStartup(HWND parent, int x, int y, int width, int height);
    ~TframeStartup() override;

    // The entries shown; row i of lv always shows entry i.
    TStartupList List;
    TStartupObj Edited;  // the entry opened in the editor, as it was listed
    bool Editing = false;
    TResolvedLocation Resolved;  // of the last ResolveLocation

    // The list's pictures at the frame's DPI; made anew when the DPI changes.
    ui::ImageList SmallImages{16, 16};
    ui::ListView lv;
    ui::Button btnAdd, btnEdit, btnDelete, btnRefresh, btnInfo;
    ui::Button btnSwitch;  // "Switch off" or "Switch on", as the selected entry is; disabled when it cannot be
    ui::Panel panApply;  // hidden
    ui::Button btnApply, btnSave;
    ui::PopupMenu spSkinPopupMenu3;
    ui::MenuItem& ReadOnlyNote;  // shown, disabled, for a read-only entry: says why it cannot be changed
    ui::MenuItem& FindInformationsaboutthisprogram1;
    ui::MenuItem& Findinformationsaboutthisprogramextendedsearch1;
    ui::MenuItem& OpenPath1;
    ui::MenuItem& LocateinRegistry1;
    ui::MenuItem& OpenstertupFolder1;
    ui::MenuItem& Delete1;
    ui::MenuItem& Run2;
    ui::MenuItem& SwitchOff1;
    ui::MenuItem& SwitchOn1;
    ui::MenuItem& KeepAside1;
    ui::MenuItem& Restore1;
    ui::MenuItem& Properties1;

    static constexpr int kBuiltInImages = 7;

    // Rebuilds the list from every location. selectRow 0 selects again the row at the place that was
    // selected (the first when none was); n + 1 selects row n; a row that is not there is not selected.
    void RefreshList(int selectRow);
    void FillListView();
    void ResolveLocation(const std::wstring& label) { sweepora::ResolveLocation(label, Resolved); }

    void btnAddClick();
    void btnEditClick();
    void lvDblClick();
    enum class EditMode { Add, Edit };
    void EditEntry(EditMode mode);
    void btnDeleteClick();
    void bOnRefresh() { RefreshList(0); }
    void btnApplyClick() { RefreshList(0); }
    void btnSaveClick() { btnSave.SetEnabled(false); }
    void spSkinPopupMenu3Popup();
    void Run2Click();
    void OpenPath1Click();
    void LocateinRegistry1Click();
    void OpenstertupFolder1Click();
    void Properties1Click();
    void SwitchOff1Click() { SwitchSelected(false); }
    void SwitchOn1Click() { SwitchSelected(true); }
    void btnSwitchClick();
    // The switch button for the selected entry.
    void UpdateSwitchButton();
    void KeepAside1Click();
    void Restore1Click();
    void FindInformationsaboutthisprogram1Click() { FindInformations(true); }
    void Findinformationsaboutthisprogramextendedsearch1Click() { FindInformations(false); }
    void btnInfoClick();

    // The entry of the selected row, or nullptr.
    const TStartupObj* SelectedEntry() const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized(ui::SizeChange change) override;

private:
    void LayOut() const;
    void DpiChanged() override;
    // A fresh image list at the frame's DPI holding the list's own pictures, shown by the list.
    void MakeSmallImages();
    void FindInformations(bool exact);
    void SwitchSelected(bool on);
    // Shows why a read-only entry cannot be changed; true when it is one.
    bool RefusedAsReadOnly(const TStartupObj& entry) const;
    int AddShellIcon(const std::wstring& path);
};

// The add/edit dialog while EditEntry shows it, else nullptr.
TfrmAddEdit* AddEditDialog();

}  // namespace sweepora
