#include "rules/RulesFile.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <iterator>

namespace sweepora::rules {

namespace {

// Writes one code point at out (two units for one beyond the first plane in UTF-16) and returns the end.
wchar_t* PutCodePoint(wchar_t* out, char32_t point) {
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) point = 0xFFFD;
    if constexpr (sizeof(wchar_t) == 2) {
        if (point >= 0x10000) {
            point -= 0x10000;
            *out++ = static_cast<wchar_t>(0xD800 + (point >> 10));
            *out++ = static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
            return out;
        }
    }
    *out++ = static_cast<wchar_t>(point);
    return out;
}

// The text is written into room made once (no form takes more units than bytes), byte for byte while the
// bytes are ASCII, as nearly all of a rules file is.
void FromUtf8(std::string_view bytes, std::wstring& text) {
    text.resize(bytes.size());
    wchar_t* out = text.data();
    for (size_t at = 0; at < bytes.size();) {
        auto byte = static_cast<uint8_t>(bytes[at]);
        if (byte < 0x80) {
            *out++ = static_cast<wchar_t>(byte);
            ++at;
            continue;
        }
        int length = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 0;
        if (byte >= 0xF5) length = 0;
        char32_t point = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
        bool whole = length > 0 && at + length <= bytes.size();
        for (int i = 1; whole && i < length; ++i) {
            auto next = static_cast<uint8_t>(bytes[at + i]);
            if ((next & 0xC0) != 0x80) whole = false;
            point = point << 6 | (next & 0x3Fu);
        }
        // Overlong forms and surrogates are no UTF-8 either.
        if (whole && ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000))) whole = false;
        if (!whole) {
            *out++ = static_cast<wchar_t>(0xFFFD);
            ++at;
            continue;
        }
        out = PutCodePoint(out, point);
        at += length;
    }
    text.resize(static_cast<size_t>(out - text.data()));
}

void FromUtf16Le(std::string_view bytes, std::wstring& text) {
    text.resize(bytes.size() / 2);
    wchar_t* out = text.data();
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        char32_t unit = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
        if (unit >= 0xD800 && unit < 0xDC00 && at + 3 < bytes.size()) {
            char32_t low = static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out = PutCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        out = PutCodePoint(out, unit);
    }
    text.resize(static_cast<size_t>(out - text.data()));
}

// A file's lines one at a time, each decoded into the same buffer: the whole text is never held decoded,
// so reading a large file touches little more memory than its bytes.
class Lines {
public:
    // The lines of a whole file. Nothing when the bytes are UTF-16 without their mark, or UTF-16 of an odd
    // length.
    static std::optional<Lines> Of(std::string_view bytes) {
        bool utf16 = bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE;
        size_t begin = 0;
        if (utf16) {
            if (bytes.size() % 2) return std::nullopt;
            begin = 2;
        } else {
            if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") begin = 3;
            // UTF-16 without its mark shows zero bytes, which no text of this kind holds.
            if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
        }
        return Lines(bytes, begin, bytes.size(), utf16);
    }

    // The lines from begin up to end of a file already read this way.
    Lines(std::string_view bytes, size_t begin, size_t end, bool utf16)
        : bytes_(bytes.substr(0, end)), at_(begin), utf16_(utf16) {}

    bool Utf16() const noexcept { return utf16_; }
    // Where the next line begins in the file's bytes.
    size_t Offset() const noexcept { return at_; }

    // The next line without its line break (LF, or CR LF as one); false after the last.
    bool Next(std::wstring_view& line) {
        if (at_ >= bytes_.size()) return false;
        size_t end = utf16_ ? NewLineUnit() : bytes_.find('\n', at_);
        std::string_view bytes = bytes_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
        at_ = end == std::string_view::npos ? bytes_.size() : end + (utf16_ ? 2 : 1);
        if (utf16_)
            FromUtf16Le(bytes, buffer_);
        else
            FromUtf8(bytes, buffer_);
        line = buffer_;
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        return true;
    }

private:
    size_t NewLineUnit() const {
        for (size_t at = at_; at + 1 < bytes_.size(); at += 2)
            if (bytes_[at] == '\n' && bytes_[at + 1] == 0) return at;
        return std::string_view::npos;
    }

    std::string_view bytes_;
    size_t at_;
    bool utf16_;
    std::wstring buffer_;
};

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameAscii(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithAscii(std::wstring_view text, std::wstring_view start) {
    return text.size() >= start.size() && SameAscii(text.substr(0, start.size()), start);
}

bool IsAsciiLetterOrDigit(wchar_t c) {
    c = LowerAscii(c);
    return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == 0xFEFF; }

std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The pieces of a text between separators, one at a time: reading builds no list of them.
class Pieces {
public:
    Pieces(std::wstring_view text, wchar_t separator) : rest_(text), separator_(separator) {}
    // The next piece; false after the last.
    bool Next(std::wstring_view& piece) {
        if (done_) return false;
        size_t end = rest_.find(separator_);
        piece = rest_.substr(0, end);
        if (end == std::wstring_view::npos)
            done_ = true;
        else
            rest_.remove_prefix(end + 1);
        return true;
    }

private:
    std::wstring_view rest_;
    wchar_t separator_;
    bool done_ = false;
};

// A text of at most N pieces (a key's fields): the pieces, and how many there are in all.
template <size_t N>
struct Fields {
    std::wstring_view at[N];
    size_t count = 0;
    Fields(std::wstring_view text, wchar_t separator) {
        Pieces pieces(text, separator);
        for (std::wstring_view piece; pieces.Next(piece); ++count)
            if (count < N) at[count] = piece;
    }
};

// The name without its trailing " *" and blanks.
std::wstring_view CaptionOf(std::wstring_view name) {
    name = Trim(name);
    if (name.size() >= 2 && name.substr(name.size() - 2) == L" *") name.remove_suffix(2);
    return Trim(name);
}

// LangSecRef numbers and the groups they name.
struct LangSection {
    int number;
    const wchar_t* name;
};
constexpr LangSection kLangSections[] = {
    {3001, L"Internet Explorer"}, {3005, L"Microsoft Edge (legacy)"}, {3006, L"Microsoft Edge"},
    {3021, L"Applications"},      {3022, L"Internet"},                {3023, L"Multimedia"},
    {3024, L"Utilities"},         {3025, L"Windows"},                 {3026, L"Firefox"},
    {3027, L"Opera"},             {3028, L"Safari"},                  {3029, L"Google Chrome"},
    {3030, L"Thunderbird"},       {3031, L"Windows Store"},           {3032, L"CCleaner Browser"},
    {3033, L"Vivaldi"},           {3034, L"Brave"},                   {3035, L"Opera GX"},
    {3036, L"Spotify"},           {3037, L"Avast Secure Browser"},    {3038, L"AVG Secure Browser"},
    {3039, L"Arc"},               {3043, L"Norton Secure Browser"},   {3044, L"Avira Secure Browser"},
};
// The group of an entry whose number is newer than this reader: still listed, never a fault of the file.
constexpr wchar_t kOtherGroup[] = L"Other applications";

const std::vector<std::wstring_view> kVariables = {
    L"AppData",   L"LocalAppData", L"LocalLowAppData", L"CommonAppData", L"ProgramData", L"ProgramFiles",
    L"CommonProgramFiles", L"UserProfile", L"Documents", L"Pictures", L"Music", L"Video",
    L"Public",    L"WinDir",       L"SystemDrive",     L"Temp",          L"Tmp",
};

// Reads the entries of one file; each method reports its problems and leaves the rest to be read. The
// keys that remove and keep things are checked here, into pieces used again for every key, and built
// only when one entry's keys are asked for (RuleEntry::Keys reads its lines again with kept keys).
class Reader {
public:
    // Reads a file's entries into file; their keys are checked, not kept.
    Reader(RulesFile& file, std::shared_ptr<const std::string> bytes, bool utf16)
        : file_(file), bytes_(std::move(bytes)), utf16_(utf16) {}
    // Reads one entry's lines again, its keys into keys (its problems were reported when its file was read).
    Reader(RulesFile& scratch, RuleKeys& keys) : file_(scratch), keys_(&keys) {}

    // Every line of lines, the first of them numbered firstNumber.
    void ReadLines(Lines& lines, int firstNumber);
    // An entry, as if its header (at number, ending at end) had just been read.
    void BeginEntry(int number, std::wstring_view name, size_t end);
    // Gives the entry being read its detect lists and the end of its lines; called before the next entry
    // and after the last line.
    void EndEntry(size_t end);

private:
    void Problem(int line, std::wstring message) {
        file_.problems.push_back({line, entry_ ? entry_->name : std::wstring(), std::move(message)});
    }
    void Note(int line, std::wstring message) {
        file_.notes.push_back({line, entry_ ? entry_->name : std::wstring(), std::move(message)});
    }
    void Line(int number, std::wstring_view line, size_t begin, size_t end);
    void Section(int number, std::wstring_view line, size_t begin, size_t end);
    void Key(int number, std::wstring_view name, std::wstring_view value);
    void ReadFileKey(int number, std::wstring_view value);
    void ReadRegKey(int number, std::wstring_view value);
    void ReadExcludeKey(int number, std::wstring_view value);
    // Each reads text into out, which it empties first (keeping its room).
    bool Path(int number, std::wstring_view text, bool wildcardsAllowed, RulePath& out);
    bool Registry(int number, std::wstring_view text, RuleRegistryKey& out);
    bool Masks(int number, std::wstring_view text, MaskList& out);
    std::optional<WindowsVersion> Version(std::wstring_view text);
    // True the first time a key name is given in the entry; a repeat is reported.
    bool FirstUse(int number, std::wstring_view name);

    RulesFile& file_;
    std::shared_ptr<const std::string> bytes_;
    bool utf16_ = false;
    RuleKeys* keys_ = nullptr;  // where keys are kept; none while a whole file is read
    RuleEntry* entry_ = nullptr;
    // The entry's detect lists, gathered here and moved to it at its end in blocks of their exact size:
    // lists grown one item at a time would take about twice the memory.
    std::vector<RuleRegistryKey> detectKeys_;
    std::vector<RulePath> detectFiles_;
    // The pieces each key is read into; their room is used again for the next key.
    RulePath path_;
    FileKey fileKey_;
    RuleRegistryKey registryKey_;
    ExcludeKey exclude_;
    bool skipping_ = false;  // the entries' bound was reached
    bool brokenHeader_ = false;  // the lines below a header that could not be read belong to no entry
    size_t entryLines_ = 0;
    std::wstring used_;  // the key names of the entry so far, each followed by a line break
};

void Reader::ReadLines(Lines& lines, int firstNumber) {
    std::wstring_view line;
    for (int number = firstNumber;; ++number) {
        const size_t begin = lines.Offset();
        if (!lines.Next(line)) break;
        if (line.size() > kMaxLineLength) {
            file_.problems.push_back({number, file_.entries.empty() ? L"" : file_.entries.back().name,
                                      L"A line longer than " + std::to_wstring(kMaxLineLength) +
                                          L" characters is not read."});
            continue;
        }
        Line(number, line, begin, lines.Offset());
    }
}

void Reader::Line(int number, std::wstring_view line, size_t begin, size_t end) {
    line = Trim(line);
    if (line.empty()) return;
    if (line.front() == L';') {
        std::wstring_view comment = Trim(line.substr(1));
        if (file_.versionLine.empty() && StartsWithAscii(comment, L"version")) file_.versionLine = comment;
        return;
    }
    if (line.front() == L'[') return Section(number, line, begin, end);
    if (skipping_ || brokenHeader_) return;
    if (!entry_) return Problem(number, L"A line outside any entry.");
    if (++entryLines_ == kMaxLinesPerEntry + 1)
        return Problem(number, L"More than " + std::to_wstring(kMaxLinesPerEntry) +
                                   L" lines in one entry: the rest of the entry is not read.");
    if (entryLines_ > kMaxLinesPerEntry) return;
    size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) return Problem(number, L"A line without \"=\".");
    Key(number, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
}

template <class T>
void MoveExactly(std::vector<T>& from, std::vector<T>& to) {
    to.reserve(from.size());
    std::move(from.begin(), from.end(), std::back_inserter(to));
    from.clear();
}

void Reader::EndEntry(size_t end) {
    if (!entry_) return;
    MoveExactly(detectKeys_, entry_->detectKeys);
    MoveExactly(detectFiles_, entry_->detectFiles);
    entry_->lines.end = end;
}

void Reader::Section(int number, std::wstring_view line, size_t begin, size_t end) {
    if (skipping_) return;
    EndEntry(begin);
    brokenHeader_ = false;
    if (line.back() != L']' || line.size() < 3) {
        entry_ = nullptr;
        brokenHeader_ = true;
        return Problem(number, L"A section header without its closing \"]\": the lines below it are not read.");
    }
    if (file_.entries.size() == kMaxEntries) {
        skipping_ = true;
        entry_ = nullptr;
        return Problem(number, L"More than " + std::to_wstring(kMaxEntries) +
                                   L" entries: the rest of the file is not read.");
    }
    BeginEntry(number, Trim(line.substr(1, line.size() - 2)), end);
    if (std::none_of(entry_->name.begin(), entry_->name.end(), IsAsciiLetterOrDigit))
        Problem(number, L"An entry without a name of letters or digits.");
}

void Reader::BeginEntry(int number, std::wstring_view name, size_t end) {
    RuleEntry& entry = file_.entries.emplace_back();
    entry.name = name;
    entry.line = number;
    entry.lines = {bytes_, end, end, utf16_};
    entry_ = &entry;
    entryLines_ = 0;
    used_.clear();
}

bool Reader::FirstUse(int number, std::wstring_view name) {
    for (size_t start = 0; start < used_.size();) {
        size_t end = used_.find(L'\n', start);
        if (SameAscii(std::wstring_view(used_).substr(start, end - start), name)) {
            Problem(number, L"\"" + std::wstring(name) + L"\" is given twice.");
            return false;
        }
        start = end + 1;
    }
    used_ += name;
    used_ += L'\n';
    return true;
}

// "FileKey12": the stem and whether the rest is a number (or, where allowed, nothing).
bool Numbered(std::wstring_view name, std::wstring_view stem, bool numberOptional) {
    if (!StartsWithAscii(name, stem)) return false;
    std::wstring_view number = name.substr(stem.size());
    if (number.empty()) return numberOptional;
    return number.size() <= 4 && std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

void Reader::Key(int number, std::wstring_view name, std::wstring_view value) {
    RuleEntry& entry = *entry_;
    const bool first = FirstUse(number, name);
    if (SameAscii(name, L"LangSecRef")) {
        if (!first) return;
        for (const auto& section : kLangSections)
            if (value == std::to_wstring(section.number)) {
                entry.group = section.name;
                return;
            }
        entry.group = kOtherGroup;
        return Note(number, L"LangSecRef " + std::wstring(value) + L" is a group this version does not know; the entry is listed under \"" +
                                std::wstring(kOtherGroup) + L"\".");
    }
    if (SameAscii(name, L"Section")) {
        if (first) entry.group = value;
        return;
    }
    if (SameAscii(name, L"Default")) return;  // every rule starts unticked, whatever the file says
    if (SameAscii(name, L"Warning")) {
        if (first) entry.warning = value;
        return;
    }
    if (SameAscii(name, L"DetectOS")) {
        if (!first) return;
        auto bar = value.find(L'|');
        if (bar == std::wstring_view::npos) return Problem(number, L"DetectOS needs \"min|max\".");
        OsRange range;
        std::wstring_view low = Trim(value.substr(0, bar)), high = Trim(value.substr(bar + 1));
        if (!low.empty() && !(range.min = Version(low))) return Problem(number, L"DetectOS has no version before \"|\".");
        if (!high.empty() && !(range.max = Version(high))) return Problem(number, L"DetectOS has no version after \"|\".");
        entry.detectOs = range;
        return;
    }
    if (SameAscii(name, L"SpecialDetect")) {
        if (first) entry.specialDetects.emplace_back(value);
        return;
    }
    if (Numbered(name, L"DetectFile", true)) {
        if (first && Path(number, value, true, path_)) detectFiles_.push_back(path_);
        return;
    }
    if (Numbered(name, L"Detect", true)) {
        if (first && Registry(number, value, registryKey_)) detectKeys_.push_back(registryKey_);
        return;
    }
    if (Numbered(name, L"FileKey", false)) {
        if (first) ReadFileKey(number, value);
        return;
    }
    if (Numbered(name, L"RegKey", false)) {
        if (first) ReadRegKey(number, value);
        return;
    }
    // A repeated exclusion is still obeyed: it only keeps more.
    if (Numbered(name, L"ExcludeKey", false)) return ReadExcludeKey(number, value);
    Problem(number, L"Unknown key \"" + std::wstring(name) + L"\".");
}

void Reader::ReadFileKey(int number, std::wstring_view value) {
    Fields<3> parts(value, L'|');
    if (parts.count < 2 || parts.count > 3)
        return Problem(number, L"A FileKey is \"folder|masks\" with an optional \"|RECURSE\" or \"|REMOVESELF\".");
    FileKey& key = fileKey_;
    key.line = number;
    key.flag = FileKeyFlag::None;
    if (parts.count == 3) {
        std::wstring_view flag = Trim(parts.at[2]);
        if (SameAscii(flag, L"RECURSE"))
            key.flag = FileKeyFlag::Recurse;
        else if (SameAscii(flag, L"REMOVESELF"))
            key.flag = FileKeyFlag::RemoveSelf;
        else
            return Problem(number, L"Unknown FileKey flag \"" + std::wstring(flag) + L"\".");
    }
    const bool folderRead = Path(number, Trim(parts.at[0]), true, key.folder);
    const bool masksRead = Masks(number, parts.at[1], key.masks);
    if (!folderRead || !masksRead) return;
    if (key.masks.empty()) return Problem(number, L"A FileKey without masks.");
    entry_->removes = true;
    if (!keys_) return;
    keys_->fileKeys.push_back(key);
    keys_->fileKeyTexts.push_back(value);
}

void Reader::ReadRegKey(int number, std::wstring_view value) {
    Fields<2> parts(value, L'|');
    if (parts.count > 2) return Problem(number, L"A RegKey is \"key\" or \"key|value\".");
    if (!Registry(number, Trim(parts.at[0]), registryKey_)) return;
    entry_->removes = true;
    if (!keys_) return;
    RegKey& row = keys_->regKeys.emplace_back(RegKey{number, registryKey_, {}});
    if (parts.count == 2) row.value = std::wstring(parts.at[1]);
    keys_->regKeyTexts.push_back(value);
}

void Reader::ReadExcludeKey(int number, std::wstring_view value) {
    Fields<3> parts(value, L'|');
    ExcludeKey& exclude = exclude_;
    exclude.line = number;
    exclude.value.reset();
    std::wstring_view kind = Trim(parts.at[0]);
    if (SameAscii(kind, L"REG") && (parts.count == 2 || parts.count == 3)) {
        if (!Registry(number, Trim(parts.at[1]), exclude.key)) return;
        exclude.kind = ExcludeKind::Reg;
        exclude.folder = {};
        exclude.masks.resize(0);
        if (parts.count == 3 && keys_) exclude.value = std::wstring(parts.at[2]);
    } else if ((SameAscii(kind, L"FILE") || SameAscii(kind, L"PATH")) && (parts.count == 2 || parts.count == 3)) {
        exclude.kind = SameAscii(kind, L"FILE") ? ExcludeKind::File : ExcludeKind::Path;
        exclude.key = {};
        std::wstring_view folder = Trim(parts.at[1]);
        bool masksRead = true;
        exclude.masks.resize(0);
        if (parts.count == 3) {
            masksRead = Masks(number, parts.at[2], exclude.masks);
        } else if (exclude.kind == ExcludeKind::File) {
            // "FILE|folder\name": the name is the path's last part.
            size_t slash = folder.find_last_of(L'\\');
            if (slash == std::wstring_view::npos || slash + 1 == folder.size())
                return Problem(number, L"An ExcludeKey FILE names no file.");
            exclude.masks.push_back(folder.substr(slash + 1));
            folder = folder.substr(0, slash);
        }
        if (!Path(number, folder, true, exclude.folder) || !masksRead) return;
    } else {
        return Problem(number, L"An ExcludeKey is \"FILE|folder|names\", \"PATH|folder|masks\" or \"REG|key\".");
    }
    if (keys_) keys_->excludes.push_back(exclude);
}

bool Reader::Path(int number, std::wstring_view text, bool wildcardsAllowed, RulePath& path) {
    path.variable = {};
    path.drive.clear();
    path.parts.resize(0);
    std::wstring_view rest = text;
    if (!rest.empty() && rest.front() == L'%') {
        size_t close = rest.find(L'%', 1);
        std::wstring_view name = close == std::wstring_view::npos ? rest.substr(1) : rest.substr(1, close - 1);
        auto known = std::find_if(kVariables.begin(), kVariables.end(), [&](std::wstring_view v) { return SameAscii(v, name); });
        if (close == std::wstring_view::npos || known == kVariables.end()) {
            Problem(number, L"Unknown variable \"%" + std::wstring(name) + L"%\".");
            return false;
        }
        path.variable = *known;
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != L'\\') {
            Problem(number, L"A variable must be followed by \"\\\" in \"" + std::wstring(text) + L"\".");
            return false;
        }
    } else if (rest.size() >= 2 && rest[1] == L':' && std::iswalpha(rest[0]) && (rest.size() == 2 || rest[2] == L'\\')) {
        path.drive = rest.substr(0, 2);
        rest = rest.substr(2);
    } else {
        Problem(number, L"A path must begin with a variable or a drive: \"" + std::wstring(text) + L"\".");
        return false;
    }
    path.parts.reserve(rest.size());
    Pieces pieces(rest, L'\\');
    for (std::wstring_view part; pieces.Next(part);) {
        part = Trim(part);
        if (part.empty()) continue;  // the separator after the variable, a doubled or a trailing one
        if (part == L"." || part == L"..") {
            Problem(number, L"\".\" and \"..\" are not allowed in a path: \"" + std::wstring(text) + L"\".");
            return false;
        }
        if (part.find_first_of(L"%/:<>\"|") != std::wstring_view::npos) {
            Problem(number, part.find(L'%') != std::wstring_view::npos
                                ? L"A variable may only begin a path: \"" + std::wstring(text) + L"\"."
                                : L"A character no folder name has in \"" + std::wstring(text) + L"\".");
            return false;
        }
        if (!wildcardsAllowed && part.find_first_of(L"*?") != std::wstring_view::npos) {
            Problem(number, L"No wildcards are allowed here: \"" + std::wstring(text) + L"\".");
            return false;
        }
        path.parts.push_back(part);
    }
    return true;
}

bool Reader::Registry(int number, std::wstring_view text, RuleRegistryKey& key) {
    struct Root {
        const wchar_t* longName;
        const wchar_t* shortName;
    };
    static constexpr Root kRoots[] = {{L"HKEY_CURRENT_USER", L"HKCU"}, {L"HKEY_LOCAL_MACHINE", L"HKLM"},
                                      {L"HKEY_USERS", L"HKU"},         {L"HKEY_CLASSES_ROOT", L"HKCR"},
                                      {L"HKEY_CURRENT_CONFIG", L"HKCC"}};
    size_t slash = text.find(L'\\');
    std::wstring_view root = text.substr(0, slash);
    for (const Root& known : kRoots) {
        if (!SameAscii(root, known.longName) && !SameAscii(root, known.shortName)) continue;
        key.root = known.shortName;
        key.path.clear();
        if (slash != std::wstring_view::npos) {
            key.path.reserve(text.size() - slash - 1);
            Pieces pieces(text.substr(slash + 1), L'\\');
            for (std::wstring_view part; pieces.Next(part);) {
                if (part.empty()) continue;
                if (!key.path.empty()) key.path += L'\\';
                key.path += part;
            }
        }
        return true;
    }
    Problem(number, L"Unknown registry root in \"" + std::wstring(text) + L"\".");
    return false;
}

bool Reader::Masks(int number, std::wstring_view text, MaskList& masks) {
    masks.resize(0);
    masks.reserve(text.size());
    size_t count = 0;
    Pieces pieces(text, L';');
    for (std::wstring_view mask; pieces.Next(mask);) {
        mask = Trim(mask);
        if (mask.empty()) continue;
        if (mask.find_first_of(L"\\/:") != std::wstring_view::npos || mask == L"." || mask == L"..") {
            Problem(number, L"A mask names a file, not a path: \"" + std::wstring(mask) + L"\".");
            return false;
        }
        if (count++ == kMaxMasksPerKey) {
            Problem(number, L"More than " + std::to_wstring(kMaxMasksPerKey) + L" masks in one key.");
            return false;
        }
        masks.push_back(mask);
    }
    return true;
}

std::optional<WindowsVersion> Reader::Version(std::wstring_view text) {
    WindowsVersion version;
    int* fields[] = {&version.major, &version.minor, &version.build};
    Fields<3> parts(text, L'.');
    if (parts.count > 3) return std::nullopt;
    for (size_t i = 0; i < parts.count; ++i) {
        if (parts.at[i].empty() || parts.at[i].size() > 6) return std::nullopt;
        int value = 0;
        for (wchar_t c : parts.at[i]) {
            if (c < L'0' || c > L'9') return std::nullopt;
            value = value * 10 + (c - L'0');
        }
        *fields[i] = value;
    }
    return version;
}

}  // namespace

bool OsRange::Holds(const WindowsVersion& version) const {
    // A bound written as "6.1" holds every build of 6.1.
    auto cut = [](WindowsVersion v, const WindowsVersion& bound) {
        if (bound.build == 0) v.build = 0;
        return v;
    };
    if (min && cut(version, *min) < *min) return false;
    if (max && cut(version, *max) > *max) return false;
    return true;
}

RulesFile ParseRules(std::string text) {
    RulesFile file;
    if (text.size() > kMaxFileBytes) {
        file.problems.push_back({0, {}, L"The file is larger than " + std::to_wstring(kMaxFileBytes >> 20) +
                                             L" MB and is not read."});
        return file;
    }
    auto bytes = std::make_shared<const std::string>(std::move(text));
    std::optional<Lines> lines = Lines::Of(*bytes);
    if (!lines) {
        file.problems.push_back({0, {}, L"The file is neither UTF-8 nor UTF-16 with a byte order mark."});
        return file;
    }
    // Room for every entry at once (a section header begins a line): the list is not moved as it grows.
    std::string_view all = *bytes;
    size_t headers = all.substr(0, 1) == "[" ? 1 : 0;
    for (size_t at = all.find("\n["); at != std::string_view::npos; at = all.find("\n[", at + 2)) ++headers;
    file.entries.reserve(std::min(headers, kMaxEntries));
    Reader reader(file, bytes, lines->Utf16());
    reader.ReadLines(*lines, 1);
    reader.EndEntry(lines->Offset());
    for (const RuleEntry& entry : file.entries) {
        if (entry.group.empty()) file.problems.push_back({entry.line, entry.name, L"No LangSecRef or Section."});
        if (!entry.removes)
            file.problems.push_back({entry.line, entry.name, L"No FileKey or RegKey: the entry removes nothing."});
    }
    std::stable_sort(file.problems.begin(), file.problems.end(),
                     [](const RuleProblem& a, const RuleProblem& b) { return a.line < b.line; });
    return file;
}

RuleKeys RuleEntry::Keys() const {
    RuleKeys keys;
    if (!lines.bytes) return keys;
    RulesFile scratch;
    Reader reader(scratch, keys);
    reader.BeginEntry(line, name, lines.begin);
    Lines below(*lines.bytes, lines.begin, lines.end, lines.utf16);
    reader.ReadLines(below, line + 1);
    return keys;
}

const std::vector<std::wstring_view>& RuleVariables() { return kVariables; }

std::wstring RuleCaption(std::wstring_view name) { return std::wstring(CaptionOf(name)); }

std::wstring RuleSlug(std::wstring_view name) {
    std::wstring slug;
    std::wstring_view caption = CaptionOf(name);
    slug.reserve(caption.size());
    bool gap = false;
    for (wchar_t c : caption) {
        if (IsAsciiLetterOrDigit(c)) {
            if (gap && !slug.empty()) slug += L'-';
            slug += LowerAscii(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return slug;
}

}  // namespace sweepora::rules
