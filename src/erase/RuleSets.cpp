#include "erase/RuleSets.h"

#include <windows.h>

#include <string>
#include <vector>

#include "support/MaskMatch.h"
#include "support/Registry.h"

namespace sweepora {

namespace {

using enum RuleAction;

// Builds a registry row. The views point at string literals, which live as long as the program, so
// a row owns nothing. DeleteAll rows leave value out because ApplyRegistryRule does not pass their
// name on.
constexpr RuleRow Key(RuleAction action, std::wstring_view key, std::wstring_view value = {}) {
    return {action, key, value};
}
// The name stays empty: ApplyFolderRule reads it as a mask only for the two mask actions, and the
// folder row here uses DeleteUnderFolder.
constexpr RuleRow Folder(RuleAction action, std::wstring_view folder) { return {action, folder, {}}; }

// The shared parts of the five Office tracks: the Office "Recent" folder and the Explorer's RecentDocs.
constexpr RuleRow kOfficeRecent = Folder(DeleteUnderFolder, L"%APPDATA%\\Microsoft\\Office\\Recent");
// This key belongs to Explorer, not to one Office program, so running any set that contains the
// row clears the recent documents of other programs as well. When several such sets run, the later
// ones find the key gone and the row does nothing.
constexpr RuleRow kRecentDocs = Key(DeleteAll, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs");

// The lists of Office 2010 and later (14.0, 15.0, 16.0 and on): "Item n" and "Item Metadata n" of the
// recent files and places, kept directly and under each signed-in account of "User MRU"; the lists'
// settings ("Max Display") stay.
#define SWEEPORA_OFFICE_LISTS(program)                                                                        \
    Key(DeleteMainKeyValues, L"Software\\Microsoft\\Office\\1?.0\\" program L"\\File MRU", L"Item"),             \
        Key(DeleteMainKeyValues, L"Software\\Microsoft\\Office\\1?.0\\" program L"\\Place MRU", L"Item"),        \
        Key(DeleteMainKeyValues, L"Software\\Microsoft\\Office\\1?.0\\" program L"\\User MRU\\*\\File MRU", L"Item"), \
        Key(DeleteMainKeyValues, L"Software\\Microsoft\\Office\\1?.0\\" program L"\\User MRU\\*\\Place MRU", L"Item")

constexpr RuleRow kWordRows[] = {  // Microsoft Word
    kOfficeRecent,
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\9.0\\Word\\Data", L"Settings"),
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\10.0\\Word\\Data", L"Settings"),
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\11.0\\Word\\Data", L"Settings"),
    kRecentDocs,
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\12.0\\Word\\Data", L"Settings"),
    SWEEPORA_OFFICE_LISTS(L"Word"),
    // Where the user stopped reading each document: one sub-key per document.
    Key(DeleteAll, L"Software\\Microsoft\\Office\\1?.0\\Word\\Reading Locations"),
};
constexpr RuleRow kExcelRows[] = {  // Microsoft Excel
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\Office\\9.0\\Excel\\Recent Files"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\10.0\\Excel\\Recent Files"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\11.0\\Excel\\Recent Files"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\12.0\\Excel\\File MRU"),
    SWEEPORA_OFFICE_LISTS(L"Excel"),
};
constexpr RuleRow kAccessRows[] = {  // Microsoft Access
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\Office\\9.0\\Access\\Settings"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\10.0\\Access\\Settings"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\11.0\\Access\\Settings"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\12.0\\Access\\Settings"),
    SWEEPORA_OFFICE_LISTS(L"Access"),
};
constexpr RuleRow kPowerPointRows[] = {  // Microsoft PowerPoint
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\Office\\9.0\\PowerPoint\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\10.0\\PowerPoint\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\11.0\\PowerPoint\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\12.0\\PowerPoint\\File MRU"),
    SWEEPORA_OFFICE_LISTS(L"PowerPoint"),
};
constexpr RuleRow kFrontPageRows[] = {  // Microsoft FrontPage
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent Page List"),
    Key(DeleteAll, L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent Web List"),
};
constexpr RuleRow kPublisherRows[] = {kOfficeRecent, kRecentDocs, SWEEPORA_OFFICE_LISTS(L"Publisher")};
constexpr RuleRow kVisioRows[] = {kOfficeRecent, kRecentDocs, SWEEPORA_OFFICE_LISTS(L"Visio")};
constexpr RuleRow kOneNoteRows[] = {kOfficeRecent, kRecentDocs, SWEEPORA_OFFICE_LISTS(L"OneNote")};
constexpr RuleRow kProjectRows[] = {kOfficeRecent, kRecentDocs, SWEEPORA_OFFICE_LISTS(L"MS Project")};
#undef SWEEPORA_OFFICE_LISTS
constexpr RuleRow kWinZipRows[] = {  // WinZip
    Key(DeleteAll, L"Software\\Nico Mak Computing\\WinZip\\extract"),
    Key(DeleteAll, L"Software\\Nico Mak Computing\\WinZip\\filemenu"),
    Key(DeleteAll, L"Software\\Nico Mak Computing\\WinZip\\directories"),
    Key(DeleteMainKeyValue, L"Software\\Nico Mak Computing\\WinZip\\directories", L"ExtractTo"),
};
constexpr RuleRow kWinRarRows[] = {  // WinRAR
    Key(DeleteAll, L"Software\\WinRAR\\ArcHistory"),
    Key(DeleteAll, L"Software\\WinRAR\\DialogEditHistory"),
    Key(DeleteMainKeyValue, L"Software\\WinRAR\\General", L"LastFolder"),
    Key(DeleteMainKeyValue, L"Software\\WinRAR\\Compression", L"deffolder"),
    Key(DeleteMainKeyValue, L"Software\\WinRAR\\Extraction", L"deffolder"),
    Key(DeleteMainKeyValue, L"Software\\WinRAR\\Extraction", L"lastfolder"),
    Key(DeleteMainKeyValue, L"Software\\WinRAR\\Paths", L"startfolder"),
};
constexpr RuleRow kMediaPlayerRows[] = {  // Windows Media Player
    Key(DeleteAll, L"Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList"),
    Key(DeleteAll, L"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList"),
    Key(DeleteAll, L"Software\\Microsoft\\MediaPlayer\\Player\\Settings"),
};
constexpr RuleRow kWordPadRows[] = {  // Microsoft WordPad
    Key(DeleteAll, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List"),
};
constexpr RuleRow kPaintRows[] = {  // Microsoft Paint
    Key(DeleteMainKeyValues, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"),
};

// Explorer of Windows 10 and 11.
constexpr RuleRow kTypedPathsRows[] = {  // the address bar's list ("url1", "url2", ...)
    Key(DeleteMainKeyValues, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\TypedPaths"),
};
constexpr RuleRow kExplorerSearchRows[] = {  // the search box's terms and their order
    Key(DeleteMainKeyValues, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\WordWheelQuery"),
};
// The wild part stands for each sub-key of UserAssist: with sub-keys A and B the rule runs on
// A\Count and on B\Count.
constexpr RuleRow kProgramUsageRows[] = {  // one value per program started, with counts and times
    Key(DeleteMainKeyValues, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\*\\Count"),
};
// BagMRU keeps the tree of folders and refers by number to the views in Bags, so the two are
// removed together, in both places where Windows keeps such a pair.
constexpr RuleRow kFolderHistoryRows[] = {  // the folders opened, and the view each one had
    Key(DeleteAll, L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\BagMRU"),
    Key(DeleteAll, L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\Bags"),
    Key(DeleteAll, L"Software\\Microsoft\\Windows\\Shell\\BagMRU"),
    Key(DeleteAll, L"Software\\Microsoft\\Windows\\Shell\\Bags"),
};

}  // namespace

// Each span takes its length from the array's type, so a row added to a table needs no count
// changed here. The extern declarations in the header are what make these const objects visible to
// other translation units.
const RuleSet kWordRules = kWordRows, kExcelRules = kExcelRows, kAccessRules = kAccessRows,
              kPowerPointRules = kPowerPointRows, kFrontPageRules = kFrontPageRows;
const RuleSet kPublisherRules = kPublisherRows, kVisioRules = kVisioRows, kOneNoteRules = kOneNoteRows,
              kProjectRules = kProjectRows;
const RuleSet kWinZipRules = kWinZipRows, kWinRarRules = kWinRarRows, kMediaPlayerRules = kMediaPlayerRows,
              kWordPadRules = kWordPadRows, kPaintRules = kPaintRows;
const RuleSet kTypedPathsRules = kTypedPathsRows, kExplorerSearchRules = kExplorerSearchRows,
              kProgramUsageRules = kProgramUsageRows, kFolderHistoryRules = kFolderHistoryRows;

// Works through the pattern one part at a time; keys holds every path that fits the parts read so
// far and starts with the empty path, which stands for root. For "Office\1?.0\Word" with sub-keys
// 12.0 and 16.0 it goes from "Office" to "Office\12.0" and "Office\16.0", then adds "\Word" to
// both. A wild part that matches nothing leaves the list empty to the end.
std::vector<std::wstring> KeysMatching(HKEY root, const std::wstring& pattern) {
    std::vector<std::wstring> keys{L""};
    // The last part ends at pattern.size(), which sets start one past it and ends the loop: "A\B"
    // has starts 0 and 2, then 4 stops it. An empty pattern passes once and yields root itself.
    for (size_t start = 0; start <= pattern.size();) {
        size_t end = pattern.find(L'\\', start);
        if (end == std::wstring::npos) end = pattern.size();
        const std::wstring part = pattern.substr(start, end - start);
        std::vector<std::wstring> next;
        for (const std::wstring& key : keys) {
            const std::wstring prefix = key.empty() ? key : key + L"\\";
            if (part.find_first_of(L"*?") == std::wstring::npos) {
                next.push_back(prefix + part);
                continue;
            }
            // A sub-key's name cannot hold a "\", so a match stays one level below the key.
            TRegistry registry(root);
            // The plain parts before this one were never checked, so the key may be missing; its
            // branch is then dropped without an error.
            if (!registry.OpenKeyReadOnly(key)) continue;
            const TMask mask(part);
            for (const std::wstring& name : registry.GetKeyNames())
                if (mask.Matches(name)) next.push_back(prefix + name);
        }
        keys = std::move(next);
        start = end + 1;
    }
    return keys;
}

void ApplyRuleSet(RuleSet rules, TDustvane& engine) {
    for (const RuleRow& rule : rules) {
        std::wstring path(rule.path), name(rule.name);
        // KeysMatching has finished its whole list before the first key is deleted, so the
        // deletions cannot disturb the enumeration.
        if (IsFolderAction(rule.action))
            ApplyFolderRule(rule.action, engine, path, name);
        else
            for (const std::wstring& key : KeysMatching(HKEY_CURRENT_USER, path))
                ApplyRegistryRule(rule.action, engine, HKEY_CURRENT_USER, key, name);
    }
}

// The check comes first because ShredRunFile does not test that the file exists: a plan would
// otherwise report a settings file that is not there.
void ShredMediaPlayerClassicSettings(TDustvane& engine, const std::wstring& iniPath) {
    DWORD attributes = GetFileAttributesW(iniPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    // A settings file that cannot be shredded stays, as with every other shred of a run.
    ShredRunFile(engine, iniPath);
}

}  // namespace sweepora
