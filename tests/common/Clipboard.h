#pragma once
// The clipboard as a test sees it.
#include <string>
#include <thread>

#include "support/Handles.h"

namespace sweepora::test {

// Puts text on the clipboard; true when it is there.
bool PutTextOnClipboard(const std::wstring& text);
bool ClipboardHasText();
// The text on the clipboard; empty when it holds none.
std::wstring ClipboardText();

// Another holder of the clipboard: a thread of its own keeps it open for the life of the object.
class ClipboardHolder {
public:
    ClipboardHolder();
    ~ClipboardHolder();
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;
    // True when the clipboard was opened.
    bool Holds() const { return holds_; }

private:
    UniqueKernelHandle opened_, release_;
    bool holds_ = false;
    std::thread thread_;
};

}  // namespace sweepora::test
