#include "junk/JunkFilters.h"

#include <windows.h>

#include <cstdint>

#include "support/Error.h"
#include "support/Registry.h"
#include "support/SplStr.h"

namespace sweepora {

namespace {

// The text in the code page; lossless tells whether every character had its own there.
std::string ToAnsi(const std::wstring& text, bool* lossless = nullptr) {
    // Set before the early return, so that an empty text counts as lossless.
    if (lossless) *lossless = true;
    if (text.empty()) return {};
    BOOL defaulted = FALSE;
    // The first call just measures. With the length given, no terminating zero is counted or
    // written.
    int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, &defaulted);
    // Best-fit mappings ("a" for an accented letter) do not set the default flag: compare the way back.
    if (lossless) *lossless = !defaulted && FromAnsi(bytes) == text;
    return bytes;
}

// The fields stand in the order in which ParseFilter takes them back, for example
// "1|*.tmp|Temporary Files" and CR LF.
std::wstring RowText(const TJunk& filter) { return filter.Flag + L"|" + filter.Mask + L"|" + filter.Description + L"\r\n"; }

// Each CR and each LF ends a piece. In "1|a|x", CR, LF, "0|b|y" the first piece ends at the CR,
// the search from the LF finds it at once and gives an empty piece, which is skipped, and the last
// row ends with the text.
std::vector<TJunk> FiltersFromText(const std::wstring& text) {
    std::vector<TJunk> filters;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        // An empty line only comes from a CR LF pair or a hand edit; it holds no filter.
        if (end > start) filters.push_back(ParseFilter(text.substr(start, end - start)));
        start = end + 1;
    }
    return filters;
}

bool IsBuiltInMask(const std::wstring& mask) {
    for (const TJunk& filter : DefaultFilters())
        if (filter.Mask == mask) return true;
    return false;
}

// A missing value and an empty one look the same to the caller.
std::vector<BYTE> ReadValue(const TRegistry& registry, const wchar_t* name) {
    return registry.ValueExists(name) ? registry.ReadBinaryData(name) : std::vector<BYTE>{};
}

}  // namespace

const std::vector<std::wstring>& DefaultFilterTexts() {
    static const std::vector<std::wstring> texts = {
        L"1|~*.*|Temporary Files",
        L"1|system.1st|Windows diagnostic file",
        L"1|suhdlog.dat|Windows diagnostic file",
        L"1|scandisk.log|Scan Disk Log File",
        L"1|twain???.mtx|Temporary file (TWAIN)",
        L"1|modemdet.txt|Windows diagnostic file",
        L"1|iebak.dat|Internet Explorer Junk File",
        L"1|ffastun.*|Microsoft Find Fast Indexer File",
        L"1|chklist.*|Junk Files (MS)",
        L"1|anti-vir.dat|Created by F-Prot Anti-Virus",
        L"1|0*.nch|Temporary Files (MS Outlook Express)",
        L"1|*.~*|Temporary Files",
        L"1|*.___|Temporary Files",
        L"1|*._detmp|Temporary Files",
        L"1|*._dd|N/A",
        L"1|*.^|Temporary Files",
        L"1|*.wbk|Backup Files (MS Word)",
        L"1|*.tmp|Temporary Files",
        L"1|*.temp|Temporary Files",
        L"1|*.syd|Backup Files",
        L"1|*.spc|Temporary Files (WordPerfect for Windows)",
        L"1|*.sdi|Archive Content File",
        L"1|*.prv|Backup Files",
        L"1|*.old|Backup Files",
        L"1|*.nu3|Backup Files (Symantec)",
        L"0|*.nav|Backup Files",
        L"0|*.MS|Backup Files (MS Product)",
        L"1|*.gid|Windows Help Index Files",
        L"1|*.fts|Help Files (Word List)",
        L"1|*.ftg|Help Files (Word List)",
        L"1|*.fnd|Find Result Files",
        L"1|*.err|Error File ",
        L"1|*.db$|Temporary Files (dBASE)",
        L"1|*.cpy|Backup Files",
        L"1|*.chk|Log Files",
        L"0|*.bak|Backup Files",
        L"1|*.?~?|Temporary Files",
        L"1|*.??~|Temporary Files",
        L"1|*.?$?|Temporary Files (1st Reader)",
        L"1|*.---|Temporary Files",
        L"1|*.$db|Temporary Files (dBASE IV)",
        L"1|*.$$$|MS-DOS Temporary Files",
        L"1|pspbrwse.jbf|Paint Shop Folder Image Information Cache File",
        L"1|*__ofidx*.*|Microsoft Find Fast Indexer File",
        L"1|mscreate.dir|Microsoft Temporary Installation Files",
        L"1|*.cdr_|Backup files (Corel Draw)",
        L"1|*.wlg|Backup Files (Dr Watson)",
        L"1|*.xlk|Backup Files (MS Excel)",
        L"1|*.da0|Backup Files (Win 95/98)",
        L"1|icq*.log|Log Files (ICQ)",
        L"1|Thumbs.db|Thumbnail images caching file",
        L"1|*._mp|Temporary Files",
        L"1|*.$a|Temporary Files (AutoCAD)",
        L"1|ZALog*.txt|Log Files (Zone Alarm)",
    };
    return texts;
}

TJunk ParseFilter(const std::wstring& text) {
    std::vector<std::wstring> fields;
    TSplStr::Split(L'|', text, fields);
    // Pads a short row and cuts nothing: "1|*.tmp" gets an empty description, and the three
    // indexes below are valid for any text.
    fields.resize(std::max<size_t>(fields.size(), 3));
    return {fields[0], fields[1], fields[2]};
}

std::vector<TJunk> DefaultFilters() {
    std::vector<TJunk> filters;
    for (const std::wstring& text : DefaultFilterTexts()) filters.push_back(ParseFilter(text));
    return filters;
}

std::string FiltersToBytes(const std::vector<TJunk>& filters) {
    std::string bytes;
    for (const TJunk& filter : filters) {
        bool lossless = true;
        std::string row = ToAnsi(RowText(filter), &lossless);
        // Rows are tested one by one, so a filter beyond the code page loses its own check and
        // leaves the others theirs.
        if (!lossless) row = ToAnsi(RowText({L"0", filter.Mask, filter.Description}));
        bytes += row;
    }
    return bytes;
}

std::vector<TJunk> FiltersFromBytes(const std::string& bytes) {
    std::vector<TJunk> filters = FiltersFromText(FromAnsi(bytes));
    for (TJunk& filter : filters)
        if (filter.Mask.find(L'?') != std::wstring::npos && !IsBuiltInMask(filter.Mask)) filter.Flag = L"0";
    return filters;
}

std::string FiltersToUnicodeBytes(const std::vector<TJunk>& filters) {
    std::wstring text;
    for (const TJunk& filter : filters) text += RowText(filter);
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Low byte first, whatever the text: "A" (0x0041) becomes 41 00.
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

std::vector<TJunk> FiltersFromUnicodeBytes(const std::string& bytes) {
    // Halving drops an odd last byte: 5 bytes give 2 characters. In the loop the casts to uint8_t
    // matter, since a signed char of 0xE9 would widen to a negative number and overwrite the high
    // byte with ones.
    std::wstring text(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return FiltersFromText(text);
}

std::optional<std::vector<TJunk>> ReadStoredFilters() {
    TRegistry registry;
    // A key that cannot be opened reads like one without filters, so the caller falls back instead
    // of failing.
    if (!registry.OpenKey(kJunkSettingsKey, true)) return std::nullopt;
    std::vector<BYTE> ansi = ReadValue(registry, kFiltersValue), unicode = ReadValue(registry, kUnicodeFiltersValue);
    std::string ansiBytes(ansi.begin(), ansi.end());
    if (!unicode.empty()) {
        std::vector<TJunk> filters = FiltersFromUnicodeBytes(std::string(unicode.begin(), unicode.end()));
        // The encoding repeats what saving did, substitutes and cleared flags included. A checked
        // mask with a character the code page lacks was written there as "0|?.tmp|"; encoding it
        // again gives the same bytes, so the UTF-16 row is taken, with its true mask and its
        // check.
        if (ansi.empty() || FiltersToBytes(filters) == ansiBytes) return filters;
    }
    if (ansi.empty()) return std::nullopt;
    return FiltersFromBytes(ansiBytes);
}

void WriteStoredFilters(const std::vector<TJunk>& filters) {
    TRegistry registry;
    // Unlike reading, writing reports a key that cannot be opened, as the list would otherwise be
    // lost silently.
    if (!registry.OpenKey(kJunkSettingsKey, true)) throw AppError(L"Failed to open " + std::wstring(kJunkSettingsKey));
    // Both forms are made before the first write. Should the second write fail, the next read
    // compares the new "FiltersW" with the old "Filters" and, where they differ and the old one
    // holds data, takes the old list.
    std::string unicode = FiltersToUnicodeBytes(filters), ansi = FiltersToBytes(filters);
    registry.WriteBinaryData(kUnicodeFiltersValue, std::vector<BYTE>(unicode.begin(), unicode.end()));
    registry.WriteBinaryData(kFiltersValue, std::vector<BYTE>(ansi.begin(), ansi.end()));
}

}  // namespace sweepora
