#include "support/MaskMatch.h"

#include <algorithm>

#include "support/TextCase.h"

namespace sweepora {

namespace {

// Code points of the upper-cased text, so "?" takes a surrogate pair as one character.
std::u32string CodePoints(std::wstring_view text) {
    std::wstring upper = UpperCaseText(text);
    std::u32string points;
    points.reserve(upper.size());
    for (size_t i = 0; i < upper.size(); ++i) {
        char32_t c = upper[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < upper.size() && upper[i + 1] >= 0xDC00 && upper[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
            // surrogate without its partner stays a character of its own.
            c = 0x10000 + ((c - 0xD800) << 10) + (upper[i + 1] - 0xDC00);
            ++i;
        }
        points.push_back(c);
    }
    return points;
}

}  // namespace

bool TMask::Token::MatchesOne(char32_t c) const {
    switch (kind) {
        case Literal: return c == ch;
        case AnyOne: return true;
        // A run has no fixed length, so MatchesPoints handles it before asking here.
        case AnyRun: return false;
        case Set: break;
    }
    bool inSet = false;
    for (auto [low, high] : ranges)
        if (c >= low && c <= high) inSet = true;
    // Negation flips the answer: for "[!A-C]", D lies outside the ranges and matches, B does not.
    return inSet != negated;
}

TMask::TMask(std::wstring_view mask, TMaskSyntax syntax) : text_(mask) {
    std::u32string points = CodePoints(mask);
    for (size_t i = 0; i < points.size(); ++i) {
        Token token;
        char32_t c = points[i];
        if (c == U'*') {
            // Neighbouring stars mean the same as one, so "**" becomes a single token.
            if (!tokens_.empty() && tokens_.back().kind == Token::AnyRun) continue;
            token.kind = Token::AnyRun;
        } else if (c == U'?') {
            // A "[" with no "]" after it falls through to a literal. "[]" becomes a set that
            // matches nothing, "[!]" one that takes any character.
            token.kind = Token::AnyOne;
        } else if (c == U'[' && syntax == TMaskSyntax::WithSets && points.find(U']', i + 1) != std::u32string::npos) {
            size_t close = points.find(U']', i + 1);
            size_t at = i + 1;
            token.kind = Token::Set;
            if (at < close && points[at] == U'!') {
                token.negated = true;
                ++at;
            }
            while (at < close) {
                char32_t low = points[at];
                // A "-" makes a range only with a character on both sides inside the brackets:
                // "[A-C]" is one range, "[A-]" the two characters A and "-".
                if (at + 2 < close && points[at + 1] == U'-') {
                    token.ranges.emplace_back(low, points[at + 2]);
                    at += 3;
                } else {
                    token.ranges.emplace_back(low, low);
                    ++at;
                }
            }
            // Resumes at the "]", which the loop's increment then steps over.
            i = close;
        } else {
            token.ch = c;
        }
        tokens_.push_back(std::move(token));
    }
}

bool TMask::Matches(std::wstring_view name) const { return MatchesPoints(CodePoints(name)); }

bool TMask::MatchesPoints(const std::u32string& points) const {
    // Greedy walk that backtracks to the last "*" on a mismatch; every other token takes one character.
    size_t token = 0, at = 0, starToken = std::u32string::npos, starAt = 0;
    while (at < points.size()) {
        if (token < tokens_.size() && tokens_[token].kind == Token::AnyRun) {
            // The star takes nothing at first; its place is noted so that it can grow later.
            starToken = token++;
            starAt = at;
        } else if (token < tokens_.size() && tokens_[token].MatchesOne(points[at])) {
            ++token;
            ++at;
        } else if (starToken != std::u32string::npos) {
            // Lets the last star take one more character and retries what follows it. With "*AB"
            // on "AAB", B fails at the second A, so the star takes the first A and "AB" then fits.
            token = starToken + 1;
            at = ++starAt;
        } else {
            return false;
        }
    }
    while (token < tokens_.size() && tokens_[token].kind == Token::AnyRun) ++token;
    // The name is used up, so a token other than a star still waiting means no match: "AB?" does
    // not fit "AB".
    return token == tokens_.size();
}

bool TMask::PicksByShapeAlone() const {
    for (const Token& token : tokens_)
        if (token.kind == Token::Literal && token.ch != U'.') return false;
    return true;
}

bool TMask::CanMatchNameEndingWith(std::wstring_view ending) const {
    // The tokens walked together with an automaton whose state k says that the name read so far ends with
    // the ending's first k characters. For the automaton a character is one of the ending's own or any
    // other, which sends it back to 0: so each token is tried with those characters only.
    const std::u32string end = CodePoints(ending);
    const size_t length = end.size();
    std::u32string own = end;
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    auto step = [&](size_t state, char32_t c) {
        const std::u32string read = end.substr(0, state) + c;
        for (size_t k = std::min(read.size(), length); k > 0; --k)
            if (read.compare(read.size() - k, k, end, 0, k) == 0) return k;
        return size_t{0};
    };
    auto admitsOther = [&](const Token& token) {
        if (token.kind == Token::Literal) return !std::binary_search(own.begin(), own.end(), token.ch);
        if (token.kind != Token::Set || token.negated) return true;
        for (auto [low, high] : token.ranges) {
            if (high < low) continue;
            auto from = std::lower_bound(own.begin(), own.end(), low), to = std::upper_bound(own.begin(), own.end(), high);
            if (static_cast<size_t>(high - low) + 1 > static_cast<size_t>(to - from)) return true;
        }
        return false;
    };
    std::vector<bool> reached(length + 1, false);
    reached[0] = true;
    for (const Token& token : tokens_) {
        std::vector<bool> next(length + 1, false);
        if (token.kind == Token::AnyRun) {
            // Any run of characters: every state reachable from a reached one, by as many steps as it takes.
            next = reached;
            for (bool grew = true; grew;) {
                grew = false;
                for (size_t state = 0; state <= length; ++state) {
                    if (!next[state]) continue;
                    for (char32_t c : own)
                        if (size_t to = step(state, c); !next[to]) next[to] = grew = true;
                    if (!next[0]) next[0] = grew = true;
                }
            }
        } else {
            for (size_t state = 0; state <= length; ++state) {
                if (!reached[state]) continue;
                for (char32_t c : own)
                    if (token.MatchesOne(c)) next[step(state, c)] = true;
                if (admitsOther(token)) next[0] = true;
            }
        }
        reached = std::move(next);
    }
    return reached[length];
}

bool MatchesMask(std::wstring_view name, std::wstring_view mask) { return TMask(mask).Matches(name); }

bool MatchesAnyMask(std::wstring_view name, const std::vector<TMask>& masks) {
    if (masks.empty()) return false;
    // The name is converted once for all the masks.
    std::u32string points = CodePoints(name);
    for (const auto& mask : masks)
        if (mask.MatchesPoints(points)) return true;
    return false;
}

std::vector<TMask> SplitMasks(std::wstring_view list) {
    std::vector<TMask> masks;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring_view::npos) end = list.size();
        // Empty pieces are skipped, so "*.txt;;*.doc;" gives two masks; blanks around a piece stay
        // part of it.
        if (end > start) masks.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return masks;
}

}  // namespace sweepora
