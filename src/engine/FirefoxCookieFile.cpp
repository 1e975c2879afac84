#include "engine/FirefoxCookieFile.h"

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

}  // namespace

TCookieFileFilter FilterCookieFile(const std::string& bytes,
                                   const std::function<bool(const std::string& domain)>& isKept) {
    TCookieFileFilter result;
    result.Text.reserve(bytes.size() + bytes.size() / 32);
    for (const std::string& line : SplitLines(bytes)) {
        std::vector<std::string> fields = Fields(line);
        if (fields.size() > 2 && !isKept(fields.front())) {
            result.DroppedDomains.push_back(fields.front());
            continue;
        }
        result.Text += line;
        result.Text += "\r\n";
    }
    return result;
}

void CollectCookieDomains(const std::string& bytes, SortedTextList& domains) {
    for (const std::string& line : SplitLines(bytes)) {
        std::string domain = Fields(line).front();
        if (domain.empty() || domain.front() == '#' || domain.find_first_not_of(' ') == std::string::npos) continue;
        domains.insert(FromAnsi(domain));
    }
}

}  // namespace sweepora
