#pragma once
// The file version of a program file's version resource.
#include <string>

namespace sweepora {

// "major.minor.release.build" (the four 16-bit parts, most significant first), for example "1.9.0.0";
// empty when the file has no version resource or it cannot be read.
std::wstring FileVersionText(const std::wstring& path);

// The path of the running program's file.
std::wstring ProgramFilePath();

}  // namespace sweepora
