#pragma once
// The "Keep Items" window: for one source at a time (Internet Explorer cookies, Firefox cookies, addresses
// typed into Internet Explorer, cookies of the Chromium-family browsers) it shows on the left what this computer holds now and on the right the
// stored keep list, which is written back when the source changes (once the window has been activated)
// and when the window closes. It is created on demand, shown modally and destroyed when it closes.
#include <string>
#include <vector>

#include "ui/Buttons.h"
#include "ui/ComboBox.h"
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
    // Set when the window is first activated; until then a change of source saves nothing.
    bool Activated = false;

    ui::Label Label1;  // "Items to keep"
    ui::ComboBox cmbKeep;
    ui::Label lab;  // names the source shown on the left
    ui::ListBox lb1;
    ui::Label labKeep;  // "Keep List"
    ui::ListBox lbKeep1;
    ui::Button btnAdd;     // ">"
    ui::Button btnAddAll;  // ">>>"
    ui::Button btnOk;
    ui::PopupMenu pmKeep;  // context menu of lbKeep1
    ui::MenuItem& DeleteSelected1;
    ui::MenuItem& Removeall1;

    void FormShow() override;
    void FormActivate();
    void cmbKeepChange();
    void ShowIECookies();
    void ShowFirefoxCookies();
    void ShowTypedUrls();
    void ShowChromiumCookies();
    void LoadIECookies();
    void LoadFirefoxCookies();
    void LoadTypedUrls();
    void LoadChromiumCookies();
    // Writes the keep box to the list of the source that lab names; a list that could not be read in full
    // is not written back, so that what could not be shown is not deleted.
    void SaveCurrentKeepList();
    // The stored items of a keep list; the caller owns the list.
    std::vector<std::wstring> ReadKeepList(const std::wstring& listName) const;
    // Replaces the stored list with the items of the keep box, without log lines.
    void WriteKeepList(const std::wstring& listName);
    // True when the keep box holds text in any letter case.
    bool IsKept(const std::wstring& text) const;

    void btnAddClick();
    void lb1ListBoxDblClick();
    void btnAddAllClick();
    void DeleteSelected1Click();
    void RemoveAll1Click();
    void btnOkClick();
    // The end of a showing, however it ended (OK, the close box, the program ending): saves the list shown,
    // reporting a failure; the opener destroys the window afterwards.
    void FormClose() override;

    static constexpr const wchar_t* kIECookies = L"IE Cookies";
    static constexpr const wchar_t* kFirefoxCookies = L"Firefox Cookies";
    static constexpr const wchar_t* kTypedUrls = L"Internet Explorer URLs";
    static constexpr const wchar_t* kChromiumCookies = L"Chromium cookies";

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ActiveChanged(bool active) override;

private:
    // Empties both boxes and fills the keep box from the stored list.
    void StartLoading(const wchar_t* listName);

    TDustvane& engine_;
    bool keepListComplete_ = false;  // the keep box holds the whole stored list of the source shown
};

// The editor while one exists (it is shown), else nullptr.
TfrmCookies* KeepListEditor();

// Opens the keep-list editor over owner showing startSource first: creates it when none exists, shows it
// modally and destroys it when it closes. While it shows, opening it again only brings it to the front.
void OpenKeepListEditor(HWND owner, TDustvane& engine, int startSource);

}  // namespace sweepora
