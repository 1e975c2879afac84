#include "ui/PathLabel.h"

#include <commctrl.h>

#include <algorithm>

namespace sweepora::ui {

namespace {

int WidthOf(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

std::wstring PathToWidth(HDC dc, const std::wstring& path, int width) {
    if (WidthOf(dc, path) <= width) return path;
    const size_t last = path.find_last_of(L'\\');
    const std::wstring tail = L"..." + (last == std::wstring::npos ? std::wstring() : path.substr(last));
    // The longest start (the drive at least) that fits before "...\name": found by halving.
    const size_t keep = std::min<size_t>(path.find(L'\\') == std::wstring::npos ? 0 : path.find(L'\\') + 1,
                                         last == std::wstring::npos ? 0 : last);
    size_t low = keep, high = last == std::wstring::npos ? 0 : last;
    while (low < high) {
        size_t middle = (low + high + 1) / 2;
        if (WidthOf(dc, path.substr(0, middle) + tail) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // Cut after a whole folder name where one fits.
    if (size_t folder = low ? path.rfind(L'\\', low - 1) : std::wstring::npos; folder != std::wstring::npos && folder + 1 > keep)
        low = folder + 1;
    return path.substr(0, low) + tail;
}

PathLabel::~PathLabel() {
    if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
}

void PathLabel::Create(HWND parent, int x, int y, int width, int height) {
    // Mouse messages reach a static only with SS_NOTIFY: the tooltip needs them.
    Label::Create(parent, L"", x, y, width, height, true);
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!tip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Lines break where the text breaks them, not at the tip's own width.
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 4096);
}

void PathLabel::SetLines(std::vector<Line> lines) {
    lines_ = std::move(lines);
    tipText_ = WholeText();
    if (tip_) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = GetParent(Handle());
        tool.uId = reinterpret_cast<UINT_PTR>(Handle());
        tool.lpszText = tipText_.data();
        SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    Fit();
}

std::wstring PathLabel::WholeText() const {
    std::wstring text;
    for (const Line& line : lines_) text += (text.empty() ? L"" : L"\n") + line.path + line.note;
    return text;
}

void PathLabel::DpiChanged() {
    Label::DpiChanged();
    // A text set without lines (a hint where there is no file) stays as it is.
    if (!lines_.empty()) Fit();
}

void PathLabel::Fit() const {
    HDC dc = GetDC(Handle());
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    RECT client{};
    GetClientRect(Handle(), &client);
    std::wstring text;
    for (const Line& line : lines_) {
        // Room to spare: the control draws some texts a few pixels wider than they measure.
        const int room = client.right - WidthOf(dc, line.note + L"  ");
        text += (text.empty() ? L"" : L"\n") + PathToWidth(dc, line.path, std::max(room, 0)) + line.note;
    }
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    SetText(text);
}

}  // namespace sweepora::ui
