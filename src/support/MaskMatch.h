#pragma once
// The program's one file-name mask matcher. "*" stands for any run of characters (also none), "?" for
// exactly one character, "[...]" for one character of a set with ranges ("[a-c]"), negated by a leading
// "!" ("[!0-9]"); letters are compared without regard to case. Every other character, the dot included,
// matches only itself, so "*.*" matches only names that contain a dot. A "[" without a closing "]" is an
// ordinary character. Masks of the Windows kind (WildcardsOnly) know only "*" and "?": brackets are plain
// characters there.
#include <string>
#include <string_view>
#include <vector>

namespace sweepora {

enum class TMaskSyntax { WithSets, WildcardsOnly };

class TMask {
public:
    explicit TMask(std::wstring_view mask, TMaskSyntax syntax = TMaskSyntax::WithSets);
    bool Matches(std::wstring_view name) const;
    const std::wstring& Text() const { return text_; }
    // It names no character a name must hold: only "*", "?", sets and dots, so it picks names by their
    // length and dots alone, whatever kind of file they are.
    bool PicksByShapeAlone() const;
    // Some name that ends with ending (letter case ignored) fits it: decided on the mask's tokens, not
    // by trying names.
    bool CanMatchNameEndingWith(std::wstring_view ending) const;

private:
    friend bool MatchesAnyMask(std::wstring_view name, const std::vector<TMask>& masks);
    bool MatchesPoints(const std::u32string& points) const;

    struct Token {
        enum Kind { Literal, AnyOne, AnyRun, Set } kind = Literal;
        char32_t ch = 0;
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
        bool MatchesOne(char32_t c) const;
    };
    std::wstring text_;
    std::vector<Token> tokens_;
};

bool MatchesMask(std::wstring_view name, std::wstring_view mask);
// True when name matches at least one of the masks (tested in order).
bool MatchesAnyMask(std::wstring_view name, const std::vector<TMask>& masks);
// Masks from a list separated by ";" (as rules store them); empty entries are dropped.
std::vector<TMask> SplitMasks(std::wstring_view list);

}  // namespace sweepora
