/*
 * Keeps a tab control and a list of panels in step: tab n belongs to pages_[n], and ShowActivePage
 * shows the panel of the selected tab and hides the others. A click arrives through OnNotify, a
 * key through SelectNext and a program's choice through SetActivePageIndex; each ends in
 * ShowActivePage, and the first two also call OnChange.
 */
#include "ui/PageControl.h"

#include <commctrl.h>

#include "ui/Dpi.h"

namespace sweepora::ui {

namespace {
// Lets dialog navigation (Tab, arrow keys) reach the controls inside a container.
void MakeControlParent(HWND hwnd) {
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
}
}  // namespace

void PageControl::Create(HWND parent, int x, int y, int width, int height) {
    CreateControl(parent, WC_TABCONTROLW, L"", WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, x, y,
                  width, height);
    MakeControlParent(Handle());
}

Panel& PageControl::AddPage(const std::wstring& caption) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // The item structure wants a writable pointer, hence the copy of the caption.
    std::wstring text = caption;
    item.pszText = text.data();
    int index = PageCount();
    SendMessageW(Handle(), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));

    RECT area = {};
    GetClientRect(Handle(), &area);
    // Turns the client rectangle into the area the tabs leave free. It is in pixels, while Create
    // is given unscaled measures, so each one goes through Unscale.
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    auto page = std::make_unique<Panel>();
    const UINT dpi = Dpi();
    page->Create(Handle(), Unscale(area.left, dpi), Unscale(area.top, dpi), Unscale(area.right - area.left, dpi),
                 Unscale(area.bottom - area.top, dpi));
    pages_.push_back(std::move(page));
    if (index == 0) SetActivePageIndex(0);
    // Hides the new page when another tab is selected.
    ShowActivePage();
    return *pages_.back();
}

std::wstring PageControl::PageCaption(int index) const {
    wchar_t text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    if (!SendMessageW(Handle(), TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item))) return {};
    // Read through the structure, because the control may point pszText at its own text instead of
    // filling the buffer.
    return item.pszText;
}

int PageControl::ActivePageIndex() const { return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)); }

void PageControl::SetActivePageIndex(int index) const {
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page must be switched here, and OnChange stays
    // silent.
    SendMessageW(Handle(), TCM_SETCURSEL, index, 0);
    ShowActivePage();
}

void PageControl::ShowActivePage() const {
    int active = ActivePageIndex();
    for (int index = 0; index < PageCount(); ++index)
        ShowWindow(pages_[static_cast<size_t>(index)]->Handle(), index == active ? SW_SHOW : SW_HIDE);
}

void PageControl::SelectNext(int step) {
    const int count = PageCount();
    if (count == 0 || !Enabled()) return;
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one: with 3 pages, from page 0 by -1, it gives -1, then 2, the last page.
    SetActivePageIndex(((ActivePageIndex() + step) % count + count) % count);
    if (OnChange) OnChange();
    // The focus was on the page now hidden, or on the tabs: it goes to the new page's first control.
    HWND page = Page(ActivePageIndex()).Handle();
    // The focus is left where it is when the page has no control that takes Tab.
    if (HWND first = GetNextDlgTabItem(page, nullptr, FALSE); first && IsChild(page, first)) ::SetFocus(first);
}

PageControl* PageControl::Around(HWND hwnd) {
    // Starts at hwnd itself and climbs, so with nested page controls the innermost one is found.
    for (; hwnd; hwnd = GetParent(hwnd))
        if (auto pages = dynamic_cast<PageControl*>(Control::FromHandle(hwnd))) return pages;
    return nullptr;
}

std::optional<LRESULT> PageControl::OnNotify(NMHDR* header) {
    if (header->code != TCN_SELCHANGE) return std::nullopt;
    // The notification comes after the selection has changed, so the active index is already the
    // new one.
    ShowActivePage();
    if (OnChange) OnChange();
    return 0;
}

}  // namespace sweepora::ui
