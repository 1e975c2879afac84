/*
 * Copies an ini text line by line and leaves out the lines of one section. DropIniSection keeps a
 * single state, whether it is dropping, and only a header line recognized by HeaderName can change
 * it. Lines before the first header are therefore kept.
 */
#include "support/IniSections.h"

#include <algorithm>
#include <cctype>

namespace sweepora {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because tolower is undefined for negative char values, which
               // bytes above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The name inside a header line's brackets; nothing for a line that is no header.
bool HeaderName(std::string_view line, std::string_view& name) {
    line = Trimmed(line);
    // The size test comes first because front and back must not be called on an empty line. "[a] ;
    // note" is no header, as it does not end in "]".
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    name = Trimmed(line.substr(1, line.size() - 2));
    return true;
}

}  // namespace

IniWithoutSection DropIniSection(std::string_view text, std::string_view section) {
    IniWithoutSection result;
    result.text.reserve(text.size());
    bool dropping = false;
    for (size_t start = 0; start < text.size();) {
        // A line with its own line end: CR LF, LF or a lone CR.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        else
            end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        const std::string_view line = text.substr(start, end - start);
        std::string_view name;
        // A later header with another name ends the dropping, and a second section of the same
        // name starts it again.
        if (HeaderName(line, name)) dropping = SameAscii(name, Trimmed(section));
        if (dropping)
            ++result.linesDropped;
        else
            result.text.append(line);
        start = end;
    }
    return result;
}

}  // namespace sweepora
