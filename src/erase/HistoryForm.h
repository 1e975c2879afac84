#pragma once
// The History window: the last erase runs, newest first (time, what ran, items, space, stays); a run's log
// opens from its row.
#include <vector>

#include "erase/ListsForm.h"
#include "erase/RunHistory.h"
#include "ui/Buttons.h"
#include "ui/Label.h"
#include "ui/ListView.h"

namespace sweepora {

class TfrmHistory : public TListsForm {
public:
    // owner: the window the History is shown over.
    explicit TfrmHistory(HWND owner);

    ui::Label lbNote;
    ui::ListView lvRuns;  // Time, What ran, Items, Space, Stays
    ui::Button btnOpenLog;
    ui::Button btnClose;

    void Fill(std::vector<RunRecord> runs);
    // Opens the log of a row; -1 (no row) opens nothing.
    void OpenLogOf(int item) const;
    void btnOpenLogClick() const;
    void btnCloseClick();

protected:
    void LayOut() const override;
    const ui::Control& FirstFocus() const override { return lvRuns; }

private:
    std::vector<RunRecord> runs_;
};

}  // namespace sweepora
