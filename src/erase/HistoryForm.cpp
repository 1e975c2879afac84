/*
 * Shows past erase runs as rows of a list and opens the log of the chosen one. Fill keeps the
 * records and adds one row for each in the same order, so a row number is also an index into
 * runs_. Double-click and the Open log button both end in OpenLogOf, which relies on that match.
 */
#include "erase/HistoryForm.h"

#include "ui/ShellOpen.h"

namespace sweepora {

TfrmHistory::TfrmHistory(HWND owner) : TListsForm(owner, L"TfrmHistory", L"History", 720, 400, SIZE{420, 240}) {
    lbNote.Create(Handle(), L"", kMargin, kMargin, 400, kLabelHeight);
    // The position and size are placeholders; LayOut at the end of the constructor sets the real
    // ones.
    lvRuns.Create(Handle(), 0, 0, 100, 100,
                  {{L"Time", 130}, {L"What ran", 330}, {L"Items", 70, true}, {L"Space", 80, true}, {L"Stays", 60, true}});
    lvRuns.SetAccessibleName(L"Runs");
    lvRuns.OnDblClick = [this](int item) { OpenLogOf(item); };
    btnOpenLog.Create(Handle(), L"Open log", 0, 0, kButtonWidth, kButtonHeight);
    btnOpenLog.OnClick = [this] { btnOpenLogClick(); };
    btnClose.Create(Handle(), L"Close", 0, 0, kButtonWidth, kButtonHeight, true);
    btnClose.OnClick = [this] { btnCloseClick(); };
    LayOut();
}

void TfrmHistory::Fill(std::vector<RunRecord> runs) {
    runs_ = std::move(runs);
    lvRuns.BeginUpdate();
    lvRuns.Clear();
    for (const RunRecord& run : runs_) {
        int row = lvRuns.AddItem(run.started);
        lvRuns.SetItemText(row, 1, WhatRan(run));
        // The row stays, with time and name only, so that row numbers still match runs_.
        if (!run.finished) continue;  // its figures are not known
        lvRuns.SetItemText(row, 2, std::to_wstring(run.items));
        lvRuns.SetItemText(row, 3, run.space);
        lvRuns.SetItemText(row, 4, std::to_wstring(run.stays));
    }
    lvRuns.EndUpdate();
    lbNote.SetText(runs_.empty() ? L"No erase has kept a log yet."
                                 : L"The last erase runs, newest first. Double-click one to open its log.");
    btnOpenLog.SetEnabled(!runs_.empty());
    if (!runs_.empty()) lvRuns.Select(0);
}

void TfrmHistory::OpenLogOf(int item) const {
    // The range check covers the -1 of no selection as well as an empty history.
    if (item >= 0 && item < static_cast<int>(runs_.size())) ui::ShellOpen(runs_[item].log);
}

void TfrmHistory::btnOpenLogClick() const { OpenLogOf(lvRuns.Selected()); }

void TfrmHistory::btnCloseClick() { SetModalResult(ui::mrOk); }

void TfrmHistory::LayOut() const {
    RECT client = ClientRect();
    int width = client.right - 2 * kMargin;
    int buttonTop = client.bottom - kMargin - kButtonHeight;
    int listTop = kMargin + kLabelHeight + 4;
    lbNote.SetBounds(kMargin, kMargin, width, kLabelHeight);
    // With a client height of 400 the buttons start at 364 and the list at 30, which leaves the
    // list 364 - 8 - 30 = 326.
    lvRuns.SetBounds(kMargin, listTop, width, buttonTop - kMargin - listTop);
    btnClose.SetBounds(client.right - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    // Two button widths and two margins from the right edge: in a client 700 wide Close starts at
    // 604 and this one at 508, ending 8 before it.
    btnOpenLog.SetBounds(client.right - 2 * (kMargin + kButtonWidth), buttonTop, kButtonWidth, kButtonHeight);
}

}  // namespace sweepora
