#include "ui/Dialogs.h"

#include <windows.h>

#include <commctrl.h>

namespace sweepora::ui {

const wchar_t* const ApplicationTitle = L"Sweepora";

namespace {

std::unique_ptr<Dialogs>& Installed() {
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<MessageBoxDialogs>();
    return dialogs;
}

// The system's boxes have no Yes/Cancel pair: an OK/Cancel box whose OK button is captioned "Yes" while it
// is created, which then answers Yes.
HHOOK yesCancelHook = nullptr;

LRESULT CALLBACK CaptionOkAsYes(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        auto box = reinterpret_cast<HWND>(wParam);
        if (HWND ok = GetDlgItem(box, IDOK)) SetWindowTextW(ok, L"&Yes");
    }
    return CallNextHookEx(yesCancelHook, code, wParam, lParam);
}

}  // namespace

MessageAnswer MessageBoxDialogs::Show(const std::wstring& text, MessageIcon icon, MessageButtons buttons) {
    UINT style = MB_TASKMODAL;
    switch (icon) {
        case MessageIcon::Information: style |= MB_ICONINFORMATION; break;
        case MessageIcon::Warning: style |= MB_ICONWARNING; break;
        case MessageIcon::Error: style |= MB_ICONERROR; break;
        case MessageIcon::Confirmation: style |= MB_ICONQUESTION; break;
        case MessageIcon::None: break;
    }
    switch (buttons) {
        case MessageButtons::Ok: style |= MB_OK; break;
        case MessageButtons::OkCancel: style |= MB_OKCANCEL; break;
        case MessageButtons::YesNo: style |= MB_YESNO; break;
        case MessageButtons::YesNoCancel: style |= MB_YESNOCANCEL; break;
        case MessageButtons::YesCancel: style |= MB_OKCANCEL; break;
    }
    bool yesCancel = buttons == MessageButtons::YesCancel;
    if (yesCancel) yesCancelHook = SetWindowsHookExW(WH_CBT, CaptionOkAsYes, nullptr, GetCurrentThreadId());
    int answer = MessageBoxW(GetActiveWindow(), text.c_str(), ApplicationTitle, style);
    if (yesCancel && yesCancelHook) {
        UnhookWindowsHookEx(yesCancelHook);
        yesCancelHook = nullptr;
    }
    switch (answer) {
        case IDOK: return yesCancel ? MessageAnswer::Yes : MessageAnswer::Ok;
        case IDYES: return MessageAnswer::Yes;
        case IDNO: return MessageAnswer::No;
        case IDCANCEL: return MessageAnswer::Cancel;
        default: return MessageAnswer::Ok;
    }
}

MessageAnswer MessageBoxDialogs::ShowQuestion(const std::wstring& text, MessageIcon icon, MessageButtons buttons,
                                             bool* dontAskAgain) {
    if (dontAskAgain) *dontAskAgain = false;
    // Looked up, not imported: common controls before version 6 have no task dialog.
    using TaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
    auto taskDialog = reinterpret_cast<TaskDialogFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"comctl32.dll"), "TaskDialogIndirect")));
    if (!taskDialog) return Show(text, icon, buttons);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = GetActiveWindow();
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = ApplicationTitle;
    config.pszContent = text.c_str();
    if (dontAskAgain) config.pszVerificationText = L"Don't ask again";
    switch (icon) {
        case MessageIcon::Information: config.pszMainIcon = TD_INFORMATION_ICON; break;
        case MessageIcon::Warning:
        case MessageIcon::Confirmation: config.pszMainIcon = TD_WARNING_ICON; break;
        case MessageIcon::Error: config.pszMainIcon = TD_ERROR_ICON; break;
        case MessageIcon::None: break;
    }
    switch (buttons) {
        case MessageButtons::Ok: config.dwCommonButtons = TDCBF_OK_BUTTON; break;
        case MessageButtons::OkCancel: config.dwCommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON; break;
        case MessageButtons::YesNo: config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON; break;
        case MessageButtons::YesNoCancel:
            config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON;
            break;
        case MessageButtons::YesCancel: config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_CANCEL_BUTTON; break;
    }
    int answer = IDCANCEL;
    BOOL ticked = FALSE;
    if (FAILED(taskDialog(&config, &answer, nullptr, &ticked))) return Show(text, icon, buttons);
    if (dontAskAgain) *dontAskAgain = ticked != FALSE;
    switch (answer) {
        case IDOK: return MessageAnswer::Ok;
        case IDYES: return MessageAnswer::Yes;
        case IDNO: return MessageAnswer::No;
        default: return MessageAnswer::Cancel;
    }
}

Dialogs& CurrentDialogs() { return *Installed(); }

std::unique_ptr<Dialogs> SetDialogs(std::unique_ptr<Dialogs> dialogs) {
    auto previous = std::move(Installed());
    Installed() = dialogs ? std::move(dialogs) : std::make_unique<MessageBoxDialogs>();
    return previous;
}

}  // namespace sweepora::ui
