#include "support/SizeText.h"

#include <windows.h>
#include <shlwapi.h>

namespace sweepora {

std::wstring ByteSizeText(uint64_t bytes) {
    wchar_t text[64] = {};
    StrFormatByteSizeW(static_cast<LONGLONG>(bytes), text, 64);
    return text;
}

}  // namespace sweepora
