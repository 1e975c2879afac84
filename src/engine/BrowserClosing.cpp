#include "engine/BrowserClosing.h"

#include <initializer_list>

#include "support/Handles.h"
#include "support/WorkProgress.h"

namespace sweepora {

namespace {

constexpr DWORD kFirstPauseMs = 300;
constexpr DWORD kPauseMs = 5;
constexpr int kMostPauses = 1001;

bool AnyWindowOfClass(std::initializer_list<const wchar_t*> classes) {
    for (const wchar_t* name : classes)
        if (FindWindowW(name, nullptr)) return true;
    return false;
}

bool IsOneOf(const std::wstring& name, std::initializer_list<const wchar_t*> classes) {
    for (const wchar_t* candidate : classes)
        if (name == candidate) return true;
    return false;
}

// Close message to every window of the snapshot of these classes, then the bounded wait for them to go.
// Failures are ignored: the scrub goes on whatever the browsers do.
void CloseAndWait(TWindowList& windows, std::initializer_list<const wchar_t*> classes) {
    for (int i = 0; i < windows.Count(); ++i) {
        TWindowObject window = windows.Get(i);
        if (IsOneOf(window.ClassName, classes)) PostMessageW(window.Handle, WM_CLOSE, 0, 0);
    }
    Sleep(kFirstPauseMs);
    int pauses = 0;
    while (AnyWindowOfClass(classes)) {
        Sleep(kPauseMs);
        if (++pauses == kMostPauses) break;
        ReportWorkProgress();
    }
    windows.Refresh();
}

}  // namespace

bool IsIEOpen() { return AnyWindowOfClass({L"IEFrame", L"BrowserFrameClass"}); }

bool IsAOLOpen() { return AnyWindowOfClass({L"AOL"}); }

void CloseBrowsersIfOpen(TWindowList& windows) {
    if (!IsIEOpen() && !IsAOLOpen()) return;
    CloseIEWindows(windows);
    CloseAOLAndMozilla(windows);
    Sleep(200);
    ReportWorkProgress();
}

void CloseIEWindows(TWindowList& windows) { CloseAndWait(windows, {L"IEFrame", L"BrowserFrameClass"}); }

void CloseAOLAndMozilla(TWindowList& windows) {
    CloseAndWait(windows, {L"AOL"});
    // Mozilla-family browsers are asked too, as their close box would; one that stays open is left running:
    // ending it by force would lose what its user had typed and not yet saved.
    CloseAndWait(windows, {L"MozillaWindowClass"});
}

}  // namespace sweepora
