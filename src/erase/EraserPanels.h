#pragma once
// The five eraser panels. The two browser panels also carry links to the keep lists.
#include <functional>

#include "erase/EraserPanel.h"
#include "ui/Label.h"

namespace sweepora {

class TfrmBrowsers : public TEraserPanel {
public:
    TfrmBrowsers();

    ui::LinkLabel Label1;  // "cookies to keep" beside "Cookies"
    ui::LinkLabel Label2;  // "cookies to keep" beside "Firefox Cookies"
    ui::LinkLabel Label3;  // "urls to keep" beside "Location Bar History"
    ui::LinkLabel Label4;  // "Chromium cookies to keep" below the Chromium-family browsers

    // Opens the keep-list editor showing the given source first (0 Internet Explorer cookies, 1 Firefox
    // cookies, 2 Internet Explorer typed addresses, 3 Chromium-family cookies); set by the main window.
    std::function<void(int startSource)> OpenKeepListEditor;

    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label4Click();
    // Shared by the three links: red while the mouse is over one, navy again when it leaves.
    void Label2MouseEnter(ui::Label& label);
    void Label2MouseLeave(ui::Label& label);


protected:
    void BoxesResized() override;

private:
    void PlaceLink(ui::LinkLabel& link, const wchar_t* caption, std::wstring_view besideTrack,
                   void (TfrmBrowsers::*click)());
    // after: the window the link follows in the tab order.
    void PlaceLinkAt(ui::LinkLabel& link, const wchar_t* caption, int x, int y, HWND after,
                     void (TfrmBrowsers::*click)());
};

// The browsers beyond the first panel: Opera, Opera GX and Vivaldi, LibreWolf and Waterfox.
class TfrmMoreBrowsers : public TEraserPanel {
public:
    TfrmMoreBrowsers();
};

class TfrmWindows : public TEraserPanel {
public:
    TfrmWindows();

    // Below the groups: what erasing the folder history costs.
    ui::Label FolderViewsNote;
};

class TfrmOffice : public TEraserPanel {
public:
    TfrmOffice();
};

class TfrmApp : public TEraserPanel {
public:
    TfrmApp();
};

}  // namespace sweepora
