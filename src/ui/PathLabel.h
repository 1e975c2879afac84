#pragma once
// A label of file paths, one a line, each followed by a note ("  (Version: 1)"). A path too wide for the
// label loses characters in its middle, never its drive or its file name, nor the note; the whole lines
// show as the label's tooltip.
#include <string>
#include <vector>

#include "ui/Label.h"

namespace sweepora::ui {

class PathLabel : public Label {
public:
    struct Line {
        std::wstring path;
        std::wstring note;
    };

    PathLabel() = default;
    ~PathLabel() override;

    void Create(HWND parent, int x, int y, int width, int height);
    void SetLines(std::vector<Line> lines);
    // The lines whole, as the tooltip shows them.
    std::wstring WholeText() const;

    void DpiChanged() override;

private:
    // Shortens each path to the label's width in its font.
    void Fit() const;

    std::vector<Line> lines_;
    HWND tip_ = nullptr;
    std::wstring tipText_;
};

// The path with characters of its middle replaced by "..." so that it is at most width pixels wide in the
// font: its drive or first folder and its last name are kept, and the cut falls after a whole folder name
// where one fits. A path that fits is given as it is.
std::wstring PathToWidth(HDC dc, const std::wstring& path, int width);

}  // namespace sweepora::ui
