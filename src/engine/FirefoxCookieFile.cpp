/*
 * Works on the text of a cookies.txt already in memory: one function filters it, the other gathers
 * its domains for a list. Both take the domain through CookieDomain, so a gathered domain is
 * spelled as the one isKept is asked about. They part ways on lines of at most two fields, which
 * the filter keeps and the collector reads as a bare domain.
 */
#include "engine/FirefoxCookieFile.h"

#include <string_view>

#include "support/Error.h"
#include "support/FileContents.h"
#include "support/SplStr.h"

namespace sweepora {

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    TSplStr::Split('\t', line, fields);
    return fields;
}

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// The domain of a cookie line's first field: an HTTP-only cookie is written "#HttpOnly_" + its domain.
std::string CookieDomain(const std::string& firstField) {
    // "#HttpOnly_.a.com" gives ".a.com"; the bare prefix, 10 characters long, is returned
    // unchanged, so stripping never yields an empty domain.
    if (firstField.size() > kHttpOnlyPrefix.size() && firstField.compare(0, kHttpOnlyPrefix.size(), kHttpOnlyPrefix) == 0)
        return firstField.substr(kHttpOnlyPrefix.size());
    return firstField;
}

}  // namespace

TCookieFileFilter FilterCookieFile(const std::string& bytes,
                                   const std::function<bool(const std::string& domain)>& isKept) {
    TCookieFileFilter result;
    // The spare 1/32 leaves room for one added CR per line when lines average 32 bytes or more;
    // shorter ones only cost a reallocation.
    result.Text.reserve(bytes.size() + bytes.size() / 32);
    for (const std::string& line : SplitLines(bytes)) {
        std::vector<std::string> fields = Fields(line);
        if (fields.size() > 2) {
            std::string domain = CookieDomain(fields.front());
            if (!isKept(domain)) {
                result.DroppedDomains.push_back(domain);
                continue;
            }
        }
        result.Text += line;
        result.Text += "\r\n";
    }
    return result;
}

void CollectCookieDomains(const std::string& bytes, SortedTextList& domains) {
    for (const std::string& line : SplitLines(bytes)) {
        std::vector<std::string> fields = Fields(line);
        std::string domain = fields.size() > 2 ? CookieDomain(fields.front()) : fields.front();
        // The empty test comes first because front() needs a character.
        if (domain.empty() || domain.front() == '#' || domain.find_first_not_of(' ') == std::string::npos) continue;
        domains.insert(FromAnsi(domain));
    }
}

}  // namespace sweepora
