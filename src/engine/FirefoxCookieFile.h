#pragma once
// The cookies.txt file of a Firefox profile: one cookie per line, fields separated by tabs, the first field
// being the domain as the site set it, or "#HttpOnly_" + the domain for a cookie that pages' scripts may not
// read. Lines of at most two fields (comments, blank lines) are not cookies.
#include <functional>
#include <string>
#include <vector>

#include "support/TextCase.h"

namespace sweepora {

struct TCookieFileFilter {
    std::string Text;                        // the kept lines, each ended by CR LF
    std::vector<std::string> DroppedDomains;  // the first field of each dropped line, in file order
};

// Keeps every line that is not a cookie and every cookie whose domain isKept accepts; the kept lines are
// copied byte for byte, only their line ends become CR LF. Dropped domains are listed without the prefix.
TCookieFileFilter FilterCookieFile(const std::string& bytes,
                                   const std::function<bool(const std::string& domain)>& isKept);

// Adds to domains the domain of every cookie line (HTTP-only ones included) and the first field of every
// other line whose first field is not a comment ("#...") and not empty or blank.
void CollectCookieDomains(const std::string& bytes, SortedTextList& domains);

}  // namespace sweepora
