#include "erase/RunPanels.h"

#include <algorithm>

#include "erase/RunProgress.h"
#include "support/Handles.h"
#include "support/SizeText.h"
#include "ui/DeviceContext.h"
#include "ui/Dpi.h"
#include "ui/PathLabel.h"
#include "ui/Theme.h"

namespace sweepora {

namespace {

// Every colour the two panels draw with, by role, from the current mode's palette.
struct ViewColors {
    COLORREF back, text, muted, stayed, bar, barEdge;
};
ViewColors Colors() {
    const ui::Palette palette = ui::CurrentPalette();
    return {palette.window, palette.text, palette.subtleText, palette.notice, palette.accent, palette.border};
}

constexpr int kLineHeight = 18;  // design units, of the follow panel
constexpr int kSummaryLineHeight = 16;
constexpr int kPad = 4;
constexpr int kBarHeight = 12;
constexpr int kMostGroupNameShare = 3;  // a group's name takes at most a third of the row
constexpr int kBarValueWidth = 70;

void Fill(HDC dc, const RECT& area, COLORREF color) {
    UniqueGdiObject brush(CreateSolidBrush(color));
    FillRect(dc, &area, static_cast<HBRUSH>(brush.get()));
}

void Text(HDC dc, const std::wstring& text, RECT area, COLORREF color, UINT format = DT_LEFT) {
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

std::wstring ProgressCountText(const RunProgress& progress) {
    std::wstring text = CountedText(progress.ItemsDone(), L"item", L"items");
    if (progress.ItemsTotal() > 0)
        text = std::to_wstring(progress.ItemsDone()) + L" of " + CountedText(progress.ItemsTotal(), L"item", L"items");
    text += L", " + ByteSizeText(static_cast<uint64_t>(progress.BytesDone()));
    if (progress.BytesTotal() > 0) text += L" of " + ByteSizeText(static_cast<uint64_t>(progress.BytesTotal()));
    if (auto left = progress.TimeLeft()) text += L", about " + ClockText(*left) + L" left";
    return text;
}

void RunFollowPanel::Create(HWND parent) {
    Panel::Create(parent, 0, 0, 100, kHeight, ui::Surface::Window);
    OnPaint = [this](HDC dc, const RECT& client) { Paint(dc, client); };
}

void RunFollowPanel::SetProgress(const RunProgress& progress) {
    trackText_ = progress.CurrentTrack();
    itemLine_ = progress.CurrentItem();
    countLine_ = ProgressCountText(progress);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void RunFollowPanel::SetLine(const std::wstring& line) {
    trackText_.clear();
    itemLine_ = line;
    countLine_.clear();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void RunFollowPanel::Paint(HDC dc, const RECT& client) const {
    const ViewColors colors = Colors();
    const UINT dpi = Dpi();
    Fill(dc, client, colors.back);
    SetBkMode(dc, TRANSPARENT);
    const int line = ui::Scale(kLineHeight, dpi);
    HFONT bold = ui::ThemeFont(dpi, {.bold = true});
    ui::SelectedObject font(dc, ui::DefaultFont(dpi));
    RECT top{client.left, client.top, client.right, client.top + line};
    // The track in bold, then its item: a path loses its middle, never its file name.
    if (!trackText_.empty()) {
        font.Select(bold);
        const std::wstring caption = trackText_ + L": ";
        Text(dc, caption, top, colors.text);
        top.left += std::min(TextWidth(dc, caption), static_cast<int>(client.right - client.left) / 2);
        font.Select(ui::DefaultFont(dpi));
    }
    Text(dc, ui::PathToWidth(dc, itemLine_, std::max<int>(0, top.right - top.left)), top, colors.text);
    RECT bottom{client.left, top.bottom, client.right, top.bottom + line};
    Text(dc, countLine_, bottom, colors.muted);
}

void RunSummaryPanel::Create(HWND parent) {
    Panel::Create(parent, 0, 0, 100, 100, ui::Surface::Window);
    OnPaint = [this](HDC dc, const RECT& client) { Paint(dc, client); };
}

void RunSummaryPanel::SetSummary(RunSummary summary) {
    summary_ = std::move(summary);
    InvalidateRect(Handle(), nullptr, FALSE);
}

int RunSummaryPanel::NeededHeight() const {
    const size_t helps = std::count_if(summary_.lines.begin(), summary_.lines.end(),
                                       [](const SummaryLine& line) { return !line.help.empty(); });
    const size_t rows = 2 + summary_.lines.size() + helps + (summary_.groups.empty() ? 0 : 1 + summary_.groups.size());
    return kPad * 2 + static_cast<int>(rows) * kSummaryLineHeight;
}

void RunSummaryPanel::Paint(HDC dc, const RECT& client) const {
    const ViewColors colors = Colors();
    const UINT dpi = Dpi();
    Fill(dc, client, colors.back);
    SetBkMode(dc, TRANSPARENT);
    const int line = ui::Scale(kSummaryLineHeight, dpi), pad = ui::Scale(kPad, dpi);
    RECT row{client.left + pad, client.top + pad, client.right - pad, client.top + pad + line};
    auto next = [&] { OffsetRect(&row, 0, line); };
    HFONT bold = ui::ThemeFont(dpi, {.bold = true});
    ui::SelectedObject font(dc, bold);
    Text(dc, summary_.title, row, colors.text);
    next();
    font.Select(ui::DefaultFont(dpi));
    Text(dc, summary_.totals, row, colors.text);
    next();
    for (const SummaryLine& entry : summary_.lines) {
        Text(dc, entry.text, row, entry.stayed ? colors.stayed : colors.text);
        next();
        if (entry.help.empty()) continue;
        RECT help = row;
        help.left += ui::Scale(16, dpi);
        font.Select(bold);
        Text(dc, entry.help, help, colors.stayed);
        font.Select(ui::DefaultFont(dpi));
        next();
    }
    if (summary_.groups.empty()) return;
    font.Select(bold);
    Text(dc, summary_.chartTitle, row, colors.text);
    font.Select(ui::DefaultFont(dpi));
    next();
    int64_t most = 1;
    for (const SummaryGroup& group : summary_.groups) most = std::max(most, group.bytes);
    // The names' column is as wide as the widest name, up to its share; a longer path loses its middle.
    int nameWidth = 0;
    for (const SummaryGroup& group : summary_.groups) nameWidth = std::max(nameWidth, TextWidth(dc, group.name) + pad);
    nameWidth = std::min<int>(nameWidth, (row.right - row.left) / kMostGroupNameShare);
    const int valueWidth = ui::Scale(kBarValueWidth, dpi);
    const int barRoom = std::max<int>(0, row.right - row.left - nameWidth - valueWidth - pad);
    for (const SummaryGroup& group : summary_.groups) {
        RECT name{row.left, row.top, row.left + nameWidth, row.bottom};
        Text(dc, ui::PathToWidth(dc, group.name, nameWidth - pad), name, colors.text);
        const int barHeight = ui::Scale(kBarHeight, dpi);
        const int length = static_cast<int>(static_cast<double>(barRoom) * static_cast<double>(group.bytes) /
                                             static_cast<double>(most));
        RECT bar{name.right, row.top + (line - barHeight) / 2, name.right + std::max(length, group.bytes ? 1 : 0),
                 row.top + (line - barHeight) / 2 + barHeight};
        if (bar.right > bar.left) {
            Fill(dc, bar, colors.bar);
            UniqueGdiObject edge(CreateSolidBrush(colors.barEdge));
            FrameRect(dc, &bar, static_cast<HBRUSH>(edge.get()));
        }
        RECT value{name.right + length + pad, row.top, row.right, row.bottom};
        Text(dc, ByteSizeText(static_cast<uint64_t>(group.bytes)), value, colors.muted);
        next();
    }
}

}  // namespace sweepora
