#pragma once
// The program's version as CMakeLists.txt's project() sets it (the one place it is set), for tests that
// check where it shows.
#include <string>

#include "SweeporaVersion.h"

namespace sweepora::test {

// "major.minor.patch.tweak"
inline constexpr wchar_t kVersion[] = L"" SWEEPORA_VERSION_TEXT;

// "major.minor" of a full version.
inline std::wstring MajorMinor(const std::wstring& version) {
    return version.substr(0, version.find(L'.', version.find(L'.') + 1));
}

}  // namespace sweepora::test
