#pragma once
// The program's decorative strip: a blue gradient with a title and a line below it, drawn in place of
// pictures on the main window's banner, the panels' headers and the about box. Under high contrast it is
// the system's window colours instead.
#include <windows.h>

#include <string>

namespace sweepora::ui {

void PaintBanner(HDC dc, const RECT& area, const std::wstring& title, const std::wstring& subtitle);

}  // namespace sweepora::ui
