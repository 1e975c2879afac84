#pragma once
// A name for screen readers of a standard control whose text does not say what it is (a list, an edit
// field, a check box without caption): the control answers WM_GETOBJECT with the system's own accessible
// object for it, which keeps its role, state and children, under this name.
#include <windows.h>

#include <string>

namespace sweepora::ui {

void SetAccessibleName(HWND control, const std::wstring& name);

}  // namespace sweepora::ui
