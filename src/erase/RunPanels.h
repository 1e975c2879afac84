#pragma once
// The panels that show a run in the erase list, the junk window and the wipe window: RunFollowPanel shows
// the run going on (the track and item at hand, its path shortened in the middle, and the items, bytes and
// time left); RunSummaryPanel shows a finished run's summary with a bar chart of the space by group. Both
// only draw what they are given, at their window's DPI; their colours are in one table in RunPanels.cpp.
#include <string>

#include "erase/RunSummary.h"
#include "ui/Panel.h"

namespace sweepora {

class RunProgress;

class RunFollowPanel : public ui::Panel {
public:
    void Create(HWND parent);
    // Takes the texts of the progress and repaints; "Analysing..." and the like go in as a plain line.
    void SetProgress(const RunProgress& progress);
    void SetLine(const std::wstring& line);
    const std::wstring& ItemLine() const noexcept { return itemLine_; }
    const std::wstring& CountLine() const noexcept { return countLine_; }

    static constexpr int kHeight = 36;  // two lines of text, in design units

private:
    void Paint(HDC dc, const RECT& client) const;
    std::wstring trackText_, itemLine_, countLine_;
};

// "12 of 40 items, 1.2 MB of 3.4 MB, about 0:12 left"; the time only once it can be estimated.
std::wstring ProgressCountText(const RunProgress& progress);

class RunSummaryPanel : public ui::Panel {
public:
    void Create(HWND parent);
    void SetSummary(RunSummary summary);
    const RunSummary& Summary() const noexcept { return summary_; }
    // The height in design units that the summary needs at its width.
    int NeededHeight() const;

private:
    void Paint(HDC dc, const RECT& client) const;
    RunSummary summary_;
};

}  // namespace sweepora
