#include "common/Clipboard.h"

#include <windows.h>

#include <cstring>

namespace sweepora::test {

bool PutTextOnClipboard(const std::wstring& text) {
    // Data can only be set by a clipboard owner, which is a window.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!owner) return false;
    bool put = false;
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            std::memcpy(GlobalLock(memory), text.c_str(), bytes);
            GlobalUnlock(memory);
            put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!put) GlobalFree(memory);
        }
        CloseClipboard();
    }
    DestroyWindow(owner);
    return put && ClipboardHasText();
}

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0; }

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

ClipboardHolder::ClipboardHolder()
    : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] {
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        holds_ = OpenClipboard(window);
        SetEvent(opened_.get());
        WaitForSingleObject(release_.get(), 60000);
        if (holds_) CloseClipboard();
        DestroyWindow(window);
    });
    WaitForSingleObject(opened_.get(), 30000);
}

ClipboardHolder::~ClipboardHolder() {
    SetEvent(release_.get());
    thread_.join();
}

}  // namespace sweepora::test
