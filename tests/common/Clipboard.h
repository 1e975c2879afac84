#pragma once
// The clipboard as a test sees it.
#include <string>

namespace sweepora::test {

// Puts text on the clipboard; true when it is there.
bool PutTextOnClipboard(const std::wstring& text);
bool ClipboardHasText();

}  // namespace sweepora::test
