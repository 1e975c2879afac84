#pragma once
// The community rules file (winapp2.ini) read into typed entries. Pure text work, no Windows calls, so the
// reader also builds on the host for fuzzing. The file is outside input: every problem is reported by
// line, and the rest of the entry (or of the file) is still read; bounds keep a hostile file from costing
// more than a real one does many times over.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sweepora::rules {

// A file above this size is not read at all.
inline constexpr size_t kMaxFileBytes = 32u << 20;
// A longer line is reported and passed over.
inline constexpr size_t kMaxLineLength = 16384;
// Entries after this many are reported once and not read.
inline constexpr size_t kMaxEntries = 20000;
// Lines of one entry after this many are reported once and not read.
inline constexpr size_t kMaxLinesPerEntry = 1000;
// A key with more masks is refused.
inline constexpr size_t kMaxMasksPerKey = 100;

// Names (a path's folder names, a key's masks) kept as one text, joined by a separator none of them holds:
// one block of memory for them all instead of one each, which counts in a file of thousands of entries.
// Every name is non-empty.
template <wchar_t Separator>
class JoinedNames {
public:
    bool empty() const noexcept { return text_.empty(); }
    size_t size() const noexcept {
        return empty() ? 0 : static_cast<size_t>(std::count(text_.begin(), text_.end(), Separator)) + 1;
    }
    // Room for names of this many characters in all, separators included: one block, made once.
    void reserve(size_t length) { text_.reserve(length); }
    void push_back(std::wstring_view name) {
        if (!text_.empty()) text_ += Separator;
        text_ += name;
    }
    // Keeps the first count names.
    void resize(size_t count) {
        if (count == 0) return text_.clear();
        size_t end = 0;
        for (size_t kept = 0; kept < count; ++kept)
            if ((end = text_.find(Separator, kept ? end + 1 : 0)) == std::wstring::npos) return;  // fewer names
        text_.resize(end);
    }
    // The names one by one.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (size_t start = 0; start < text_.size();) {
            size_t end = std::min(text_.find(Separator, start), text_.size());
            names.emplace_back(text_, start, end - start);
            start = end + 1;
        }
        return names;
    }

private:
    std::wstring text_;
};

using PathParts = JoinedNames<L'\\'>;
using MaskList = JoinedNames<L';'>;
// Values as the file writes them, one a line.
using KeyTexts = JoinedNames<L'\n'>;

enum class FileKeyFlag { None, Recurse, RemoveSelf };

// A path as the file writes it: a leading variable ("AppData", without the percent signs; empty for a
// full path written with its drive) and the folder names after it, each of which may hold wildcards.
struct RulePath {
    std::wstring_view variable;  // one of RuleVariables(), which last as long as the program
    std::wstring drive;          // "C:" when the path names its drive instead of a variable
    PathParts parts;
};

struct FileKey {
    int line = 0;
    RulePath folder;
    MaskList masks;
    FileKeyFlag flag = FileKeyFlag::None;
};

// A registry key: its root in short form ("HKCU", "HKLM", "HKU", "HKCR", "HKCC") and the path below it.
struct RuleRegistryKey {
    std::wstring root;
    std::wstring path;
};

struct RegKey {
    int line = 0;
    RuleRegistryKey key;
    std::optional<std::wstring> value;  // one value of the key instead of the whole key
};

enum class ExcludeKind { File, Path, Reg };

// FILE keeps the named files of one folder, PATH the matching files of a folder and all below it, REG a
// key (or one value of it) and all below it.
struct ExcludeKey {
    int line = 0;
    ExcludeKind kind = ExcludeKind::File;
    RulePath folder;                 // FILE, PATH
    MaskList masks;                  // FILE: the names; PATH: masks (none: every file)
    RuleRegistryKey key;             // REG
    std::optional<std::wstring> value;
};

struct WindowsVersion {
    int major = 0, minor = 0, build = 0;
    auto operator<=>(const WindowsVersion&) const = default;
};

// DetectOS: the entry applies from min up to and including max; a missing side is open.
struct OsRange {
    std::optional<WindowsVersion> min, max;
    bool Holds(const WindowsVersion& version) const;
};

// What an entry removes and keeps. Read again from the file's text each time it is wanted (an erase, the
// panel's selection, a check): a file of thousands of entries then holds little more than their names and
// detect lines, and reads in a fraction of the time.
struct RuleKeys {
    std::vector<FileKey> fileKeys;
    std::vector<RegKey> regKeys;
    KeyTexts fileKeyTexts, regKeyTexts;  // the values of fileKeys and regKeys as written, in the same order
    std::vector<ExcludeKey> excludes;
};

// Where an entry's lines below its header lie in the bytes of its file, which every entry of the file shares.
struct RuleLines {
    std::shared_ptr<const std::string> bytes;
    size_t begin = 0, end = 0;
    bool utf16 = false;
};

struct RuleEntry {
    std::wstring name;  // as in its section header, "Example *"
    int line = 0;
    std::wstring group;  // the Section, or the name of its LangSecRef
    std::vector<RuleRegistryKey> detectKeys;
    std::vector<RulePath> detectFiles;
    std::optional<OsRange> detectOs;
    std::vector<std::wstring> specialDetects;
    std::wstring warning;
    bool removes = false;  // it has a FileKey or a RegKey that could be read
    RuleLines lines;

    // Its keys, read as the file's reader read them (its problems were reported then).
    RuleKeys Keys() const;
    // No detect line of any kind: the entry applies everywhere.
    bool DetectsNothing() const {
        return detectKeys.empty() && detectFiles.empty() && !detectOs && specialDetects.empty();
    }
};

struct RuleProblem {
    int line = 0;        // 0: the file as a whole
    std::wstring entry;  // the entry's name; empty outside any entry
    std::wstring message;
};

struct RulesFile {
    std::wstring versionLine;  // the first comment that names a version, without "; "
    std::vector<RuleEntry> entries;
    std::vector<RuleProblem> problems;
    std::vector<RuleProblem> notes;  // what this reader does not know, which is no fault of the file
};

// Reads a whole file's bytes: UTF-16 LE after its byte order mark, otherwise UTF-8 with or without one (a
// byte that is no UTF-8 becomes U+FFFD). A file that cannot be decoded (UTF-16 without its mark, or of an
// odd length) or is too large gives one problem and no entries. The entries keep the bytes for their keys.
RulesFile ParseRules(std::string bytes);

// The variables a rule path may begin with, in the file's spelling.
const std::vector<std::wstring_view>& RuleVariables();

// The name without its trailing " *".
std::wstring RuleCaption(std::wstring_view name);
// The caption in lower case letters and digits, every other run of characters one "-", none at either end.
std::wstring RuleSlug(std::wstring_view name);

}  // namespace sweepora::rules
