#include "ui/Edit.h"

namespace sweepora::ui {

void Edit::Create(HWND parent, int x, int y, int width, int height, const std::wstring& text) {
    CreateControl(parent, L"EDIT", text, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, x, y, width,
                  height);
}

void Edit::SetReadOnly(bool readOnly) const { SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0); }

bool Edit::OnCommand(WORD code) {
    if (code == EN_KILLFOCUS) {
        if (OnExit) OnExit();
        return true;
    }
    if (code != EN_CHANGE) return false;
    if (OnChange) OnChange();
    return true;
}

}  // namespace sweepora::ui
