/*
 * Builds the concrete eraser panels. Each constructor hands its title, subtitle and, where given,
 * the number of group boxes per row to the base class, and what it adds afterwards is placed from
 * the bounds of the finished check boxes. The browser panel goes further: it puts links beside or
 * below its boxes, moves three of them again when box widths change, and passes each click to
 * OpenKeepListEditor with a source number.
 */
#include "erase/EraserPanels.h"

#include <utility>

namespace sweepora {

TfrmBrowsers::TfrmBrowsers()
    : TEraserPanel(L"TfrmBrowsers", EraserPanelId::Browsers, L"Browsers",
                   L"Histories, caches, cookies and saved data of your web browsers", {2, 3}) {
    PlaceLink(Label3, L"urls to keep", L"ie.typed-urls", &TfrmBrowsers::Label3Click);
    Label3.SetAccessibleName(L"Internet Explorer urls to keep");
    PlaceLink(Label1, L"cookies to keep", L"ie.cookies", &TfrmBrowsers::Label1Click);
    Label1.SetAccessibleName(L"Internet Explorer cookies to keep");
    PlaceLink(Label2, L"cookies to keep", L"firefox.cookies", &TfrmBrowsers::Label2Click);
    Label2.SetAccessibleName(L"Firefox cookies to keep");
    // Below the Google Chrome group: the boxes of the narrow Chromium-family groups carry no link beside them.
    const ui::CheckBox& chrome = *BoxOf(FindTrack(L"chrome.sessions")->id);
    // Placed from the box's left and bottom edges, so a change of its width does not matter. With
    // left 24 and bottom 200 the link stands at 12, 215.
    PlaceLinkAt(Label4, L"Chromium cookies to keep", chrome.Bounds().left - 12, chrome.Bounds().bottom + 15,
                chrome.Handle(), &TfrmBrowsers::Label4Click);
}

void TfrmBrowsers::PlaceLink(ui::LinkLabel& link, const wchar_t* caption, std::wstring_view besideTrack,
                             void (TfrmBrowsers::*click)()) {
    // besideTrack must be a catalogue key whose box is on this panel, since both lookups are
    // dereferenced as they come.
    const ui::CheckBox& box = *BoxOf(FindTrack(besideTrack)->id);
    PlaceLinkAt(link, caption, box.Bounds().right + 4, box.Bounds().top + 3, box.Handle(), click);
}

void TfrmBrowsers::PlaceLinkAt(ui::LinkLabel& link, const wchar_t* caption, int x, int y, HWND after,
                               void (TfrmBrowsers::*click)()) {
    link.Create(Handle(), caption, x, y);
    // Tab reaches the link right after the box it belongs to.
    SetWindowPos(link.Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The handlers hold the panel's address and a reference to the link. The links passed in are
    // members of the panel, so they last as long as it does.
    link.OnClick = [this, click] { (this->*click)(); };
    link.OnMouseEnter = [this, &link] { Label2MouseEnter(link); };
    link.OnMouseLeave = [this, &link] { Label2MouseLeave(link); };
}

// A link beside a box follows its box; beside the box of a browser not found it has nothing to keep.
void TfrmBrowsers::BoxesResized() {
    // Label4 is left out because it stands below a box, not at the right edge that moves.
    for (auto [link, track] : {std::pair{&Label3, L"ie.typed-urls"}, {&Label1, L"ie.cookies"}, {&Label2, L"firefox.cookies"}}) {
        const ui::CheckBox& box = *BoxOf(FindTrack(track)->id);
        const RECT at = box.Bounds(), size = link->Bounds();
        // Only the position changes; the link's own width and height are carried over. A box
        // ending at 150 with top 40 puts its link at 154, 43.
        link->SetBounds(at.right + 4, at.top + 3, size.right - size.left, size.bottom - size.top);
        // Only the enabled state is tested, so a box disabled for another reason hides its link
        // too. SW_SHOWNA shows the link without activating it.
        ShowWindow(link->Handle(), box.Enabled() ? SW_SHOWNA : SW_HIDE);
    }
}

// Calling an empty std::function would throw, so a click before the main window has set the
// handler does nothing.
void TfrmBrowsers::Label1Click() {
    if (OpenKeepListEditor) OpenKeepListEditor(0);
}

void TfrmBrowsers::Label2Click() {
    if (OpenKeepListEditor) OpenKeepListEditor(1);
}

void TfrmBrowsers::Label3Click() {
    if (OpenKeepListEditor) OpenKeepListEditor(2);
}

void TfrmBrowsers::Label4Click() {
    if (OpenKeepListEditor) OpenKeepListEditor(3);
}

// PlaceLinkAt connects this to Label4 as well, so one pair of handlers colours every link of the
// panel.
void TfrmBrowsers::Label2MouseEnter(ui::Label& label) { label.SetFontColor(&ui::Palette::linkHot); }

void TfrmBrowsers::Label2MouseLeave(ui::Label& label) { label.SetFontColor(&ui::Palette::link); }

TfrmMoreBrowsers::TfrmMoreBrowsers()
    : TEraserPanel(L"TfrmMoreBrowsers", EraserPanelId::MoreBrowsers, L"More Browsers",
                   L"Opera, Vivaldi and the browsers built on Firefox", {3, 2}) {}

TfrmWindows::TfrmWindows()
    : TEraserPanel(L"TfrmWindows", EraserPanelId::Windows, L"Windows",
                   L"Recent lists, temporary files, Recycle Bin and clipboard") {
    // Below the taller of the two groups, whose last box is the DNS cache's.
    RECT lastBox = BoxOf(FindTrack(L"windows.dns-cache")->id)->Bounds();
    FolderViewsNote.Create(Handle(), L"Folder History and Views: every folder opens again in its default view.",
                           12, lastBox.bottom + 20);
}

TfrmOffice::TfrmOffice()
    : TEraserPanel(L"TfrmOffice", EraserPanelId::Office, L"MS Office",
                   L"Recent-file lists of Microsoft Office programs") {}

TfrmApp::TfrmApp()
    : TEraserPanel(L"TfrmApp", EraserPanelId::Applications, L"Applications",
                   L"Recent-file lists of archivers, players and WordPad") {}

}  // namespace sweepora
