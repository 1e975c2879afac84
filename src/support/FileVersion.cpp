/*
 * Reads a file's version resource as text and finds the path of the running program; both
 * functions answer with an empty string on failure.
 */
#include "support/FileVersion.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace sweepora {

std::wstring FileVersionText(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The pointer returned in info leads into data, so it may be used only while that buffer
    // lives.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return {};
    wchar_t text[64];
    // The high word comes first: 0x00010009 in dwFileVersionMS prints as "1.9".
    swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
             HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
    return text;
}

std::wstring ProgramFilePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) return {};
        // A path that does not fit is cut and the full buffer size returned, so only a smaller
        // count proves it whole. Otherwise the buffer doubles, from 260 to 520 and so on.
        if (got < path.size()) {
            path.resize(got);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace sweepora
