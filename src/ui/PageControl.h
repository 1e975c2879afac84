#pragma once
// Pages behind tabs: each tab has a page, a plain container for that page's controls, laid over the tab
// control's display area. Only the selected tab's page shows. OnChange runs when the user picks a tab, not
// when the program selects one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Panel.h"

namespace sweepora::ui {

class PageControl : public Control {
public:
    void Create(HWND parent, int x, int y, int width, int height);
    // Appends a tab and returns its page; the first page added is the selected one.
    Panel& AddPage(const std::wstring& caption);
    int PageCount() const noexcept { return static_cast<int>(pages_.size()); }
    Panel& Page(int index) const { return *pages_.at(static_cast<size_t>(index)); }
    std::wstring PageCaption(int index) const;
    // -1 while there is no page.
    int ActivePageIndex() const;
    void SetActivePageIndex(int index) const;

    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down/Up: the page step places on, going round, as if its tab was
    // clicked; the focus goes to the page's first control.
    void SelectNext(int step);
    // The page control that holds hwnd; nullptr when none does.
    static PageControl* Around(HWND hwnd);

    std::function<void()> OnChange;
    std::optional<LRESULT> OnNotify(NMHDR* header) override;

private:
    void ShowActivePage() const;
    std::vector<std::unique_ptr<Panel>> pages_;
};

}  // namespace sweepora::ui
