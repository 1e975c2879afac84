#pragma once
// Field splitter: split a text at a one-character delimiter, find a text ignoring case, replace every
// occurrence. Works on byte texts (cookie files) and on UTF-16 texts (registry, paths) alike.
#include <string>
#include <vector>

namespace sweepora {

class TSplStr {
public:
    // Appends the fields of text to list: n delimiters always give n + 1 fields, empty ones included.
    template <typename Ch>
    static void Split(Ch delimiter, const std::basic_string<Ch>& text, std::vector<std::basic_string<Ch>>& list) {
        size_t start = 0;
        for (;;) {
            size_t at = text.find(delimiter, start);
            if (at == std::basic_string<Ch>::npos) {
                list.push_back(text.substr(start));
                return;
            }
            list.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }

    // 1-based position of sought in text, only A..Z folded; -1 when absent or when sought is empty.
    template <typename Ch>
    static int FindText(const std::basic_string<Ch>& sought, const std::basic_string<Ch>& text) {
        if (sought.empty()) return -1;
        size_t at = FoldAscii(text).find(FoldAscii(sought));
        return at == std::basic_string<Ch>::npos ? -1 : static_cast<int>(at) + 1;
    }

    // Every occurrence of find (exact case) replaced; scanning goes on after the inserted text.
    template <typename Ch>
    static std::basic_string<Ch> ReplaceText(const std::basic_string<Ch>& source, const std::basic_string<Ch>& find,
                                             const std::basic_string<Ch>& replacement) {
        if (find.empty()) return source;
        std::basic_string<Ch> result;
        size_t start = 0;
        for (;;) {
            size_t at = source.find(find, start);
            if (at == std::basic_string<Ch>::npos) {
                result.append(source, start);
                return result;
            }
            result.append(source, start, at - start);
            result += replacement;
            start = at + find.size();
        }
    }

    // Convenience forms for literals.
    static int FindText(const wchar_t* sought, const std::wstring& text) { return FindText(std::wstring(sought), text); }
    static std::wstring ReplaceText(const std::wstring& source, const wchar_t* find, const wchar_t* replacement) {
        return ReplaceText(source, std::wstring(find), std::wstring(replacement));
    }

private:
    template <typename Ch>
    static std::basic_string<Ch> FoldAscii(std::basic_string<Ch> text) {
        for (auto& c : text)
            if (c >= Ch('A') && c <= Ch('Z')) c = static_cast<Ch>(c - Ch('A') + Ch('a'));
        return text;
    }
};

}  // namespace sweepora
