#pragma once
// The "Keep Items" window: for one source at a time (Internet Explorer cookies, Firefox cookies, addresses
// typed into Internet Explorer, cookies of the Chromium-family browsers) it shows on the left what this
// computer holds now (narrowed by a filter) and on the right the keep list, to which an item is added from
// the left or typed. The changes to every source are held until the window closes: OK and the close box
// write them, Cancel and Escape leave every stored list as it was. It is created on demand, shown modally
// and destroyed when it closes.
#include <map>
#include <string>
#include <vector>

#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Modal.h"
#include "ui/PopupMenu.h"

namespace sweepora {

class TDustvane;

class TfrmCookies : public ui::ModalWindow {
public:
    // owner: the window the editor is shown over; engine: for the Firefox profiles and value deletion.
    TfrmCookies(HWND owner, TDustvane& engine);

    // The source selected when the window is shown: 0 IE cookies, 1 Firefox cookies, 2 typed addresses,
    // 3 Chromium-family cookies.
    int StartSource = 0;
    ui::Label Label1;  // "Items to keep"
    ui::ComboBox cmbKeep;
    ui::Label lab;  // names the source shown on the left
    ui::ListBox lb1;
    ui::Label labKeep;  // "Keep List"
    ui::ListBox lbKeep1;
    ui::Label labEmpty;  // shown while the keep list is empty: what the list is for
    ui::Edit txtFilter;  // narrows the items found to those holding its text
    ui::Button btnAdd;     // ">"
    ui::Button btnAddAll;  // ">>>": every item shown on the left
    ui::Button btnRemove;  // the selected item of the keep list
    ui::Edit txtTyped;     // a host or address to keep, typed
    ui::Button btnKeepTyped;
    ui::Button btnOk, btnCancel;
    ui::PopupMenu pmKeep;  // context menu of lbKeep1
    ui::MenuItem& DeleteSelected1;
    ui::MenuItem& Removeall1;

    void FormShow() override;
    void cmbKeepChange();
    void ShowIECookies();
    void ShowFirefoxCookies();
    void ShowTypedUrls();
    void ShowChromiumCookies();
    void LoadIECookies();
    void LoadFirefoxCookies();
    void LoadTypedUrls();
    void LoadChromiumCookies();
    // Writes the keep list of every source shown during this showing; a list that could not be read in
    // full is not written back, so that what could not be shown is not deleted.
    void SaveKeepLists();
    // The stored items of a keep list; the caller owns the list.
    std::vector<std::wstring> ReadKeepList(const std::wstring& listName) const;
    // Replaces the stored list with items, without log lines.
    void WriteKeepList(const std::wstring& listName, const std::vector<std::wstring>& items);
    // True when the keep box holds text in any letter case.
    bool IsKept(const std::wstring& text) const;

    void btnAddClick();
    void txtFilterChange();
    // Adds the typed item once it is checked, or says why it is not taken.
    void btnKeepTypedClick();
    void btnCancelClick();
    void lb1ListBoxDblClick();
    void btnAddAllClick();
    void DeleteSelected1Click();
    void RemoveAll1Click();
    void btnOkClick();
    // The end of a showing, however it ended: unless Cancel ended it, saves the lists, reporting a failure;
    // the opener destroys the window afterwards.
    void FormClose() override;

    static constexpr const wchar_t* kIECookies = L"IE Cookies";
    static constexpr const wchar_t* kFirefoxCookies = L"Firefox Cookies";
    static constexpr const wchar_t* kTypedUrls = L"Internet Explorer URLs";
    static constexpr const wchar_t* kChromiumCookies = L"Chromium cookies";

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A source's keep list as this showing has it.
    struct EditedList {
        std::vector<std::wstring> items;
        bool complete = false;  // read whole from the store, so it may be written back
    };
    // Puts the keep box aside as the edited list of the source shown, then empties both boxes and fills
    // the keep box with the edited list of listName, or its stored list the first time.
    void StartLoading(const wchar_t* listName);
    void PutKeepBoxAside();
    // Shows the items found that hold the filter's text.
    void ShowFound(std::vector<std::wstring> found);
    void KeepListChanged() const;

    TDustvane& engine_;
    std::wstring shownList_;  // the list name of the source shown; empty before the first
    std::map<std::wstring, EditedList> edited_;
    std::vector<std::wstring> found_;  // the items found of the source shown, filtered or not
    bool canceled_ = false;
};

// The editor while one exists (it is shown), else nullptr.
TfrmCookies* KeepListEditor();

// Opens the keep-list editor over owner showing startSource first: creates it when none exists, shows it
// modally and destroys it when it closes. While it shows, opening it again only brings it to the front.
void OpenKeepListEditor(HWND owner, TDustvane& engine, int startSource);

}  // namespace sweepora
