#include "common/Keyboard.h"

#include <oleacc.h>

#include <algorithm>
#include <cstring>

#include "ui/ProcessMessages.h"

namespace sweepora::test {

namespace {

void PumpKeys() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) sweepora::ui::DispatchOneMessage(message);
}

bool Inside(const RECT& inner, HWND outer) {
    RECT client{}, shown{};
    GetClientRect(outer, &client);
    MapWindowPoints(outer, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return IntersectRect(&shown, &inner, &client) && EqualRect(&shown, &inner);
}

// A visible sibling above the window or one of its parents lies over the rectangle: a window hosted behind
// another, for example. Group boxes only frame the controls they are above.
bool Covered(HWND window, const RECT& r, HWND root) {
    for (HWND level = window; level && level != root; level = GetParent(level))
        for (HWND above = GetWindow(level, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            RECT other{}, common{};
            GetWindowRect(above, &other);
            const bool groupBox = ClassOf(above) == L"Button" &&
                                  (GetWindowLongPtrW(above, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
            if (IsWindowVisible(above) && !groupBox && IntersectRect(&common, &other, &r)) return true;
        }
    return false;
}

}  // namespace

HWND Press(UINT key, std::initializer_list<UINT> held) {
    BYTE saved[256] = {}, state[256];
    GetKeyboardState(saved);
    std::memcpy(state, saved, sizeof(state));
    const bool alt = std::find(held.begin(), held.end(), VK_MENU) != held.end();
    for (UINT modifier : held) state[modifier] = 0x80;
    SetKeyboardState(state);
    HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    const LPARAM down = 1 | scan | (alt ? 1 << 29 : 0);
    PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    PumpKeys();
    target = GetFocus() ? GetFocus() : GetActiveWindow();
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, down | 0xC0000000);
    PumpKeys();
    SetKeyboardState(saved);
    return GetFocus();
}

bool FocusShown(HWND focus) {
    if (!focus || !IsWindowVisible(focus)) return false;
    RECT r{};
    GetWindowRect(focus, &r);
    HWND root = GetAncestor(focus, GA_ROOT);
    if (!Inside(r, GetParent(focus) ? GetParent(focus) : root) || !Inside(r, root)) return false;
    return !Covered(focus, r, root);
}

std::vector<HWND> TabRound() {
    std::vector<HWND> stops{GetFocus()};
    for (int k = 0; k < 200; ++k) {
        HWND next = Press(VK_TAB);
        if (next == stops.front()) return stops;
        if (std::find(stops.begin(), stops.end(), next) != stops.end()) break;  // a loop that misses the start
        stops.push_back(next);
    }
    stops.push_back(nullptr);  // never came back: marks the round as broken
    return stops;
}

AccessibleInfo AccessibleOf(HWND hwnd) {
    AccessibleInfo info;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible)
        return info;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) {
        info.name.assign(name, SysStringLen(name));
        SysFreeString(name);
    }
    VARIANT role{};
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) info.role = role.lVal;
    accessible->Release();
    return info;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[128] = {};
    GetClassNameW(hwnd, name, 128);
    return name;
}

}  // namespace sweepora::test
