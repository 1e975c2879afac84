#pragma once
// Settings files of the ini kind, as bytes: dropping a whole section and keeping every other byte as it
// was (line ends, comments, blank lines, the other sections' order).
#include <cstddef>
#include <string>
#include <string_view>

namespace sweepora {

struct IniWithoutSection {
    std::string text;      // the file without the section
    size_t linesDropped = 0;  // the section's header and entry lines, every occurrence counted
};

// Drops each section whose header names section (letter case ignored, blanks around the header and
// inside its brackets allowed), from its header up to the next header or the end of the file.
IniWithoutSection DropIniSection(std::string_view text, std::string_view section);

}  // namespace sweepora
