#include "erase/RuleSets.h"

#include <windows.h>

#include <string>


namespace sweepora {

namespace {

using enum RuleAction;

constexpr RuleRow Key(RuleAction action, std::wstring_view key, std::wstring_view value = {}) {
    return {action, key, value};
}
constexpr RuleRow Folder(RuleAction action, std::wstring_view folder) { return {action, folder, {}}; }

// The shared parts of the five Office tracks: the Office "Recent" folder and the Explorer's RecentDocs.
constexpr RuleRow kOfficeRecent = Folder(DeleteUnderFolder, L"%APPDATA%\\Microsoft\\Office\\Recent");
constexpr RuleRow kRecentDocs = Key(DeleteAll, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs");

constexpr RuleRow kWordRows[] = {  // Microsoft Word
    kOfficeRecent,
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\9.0\\Word\\Data", L"Settings"),
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\10.0\\Word\\Data", L"Settings"),
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\11.0\\Word\\Data", L"Settings"),
    kRecentDocs,
    Key(DeleteMainKeyValue, L"Software\\Microsoft\\Office\\12.0\\Word\\Data", L"Settings"),
};
constexpr RuleRow kExcelRows[] = {  // Microsoft Excel
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\Office\\9.0\\Excel\\Recent Files"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\10.0\\Excel\\Recent Files"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\11.0\\Excel\\Recent Files"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\12.0\\Excel\\File MRU"),
};
constexpr RuleRow kAccessRows[] = {  // Microsoft Access
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\Office\\9.0\\Access\\Settings"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\10.0\\Access\\Settings"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\11.0\\Access\\Settings"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\12.0\\Access\\Settings"),
};
constexpr RuleRow kPowerPointRows[] = {  // Microsoft Power Point
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\Office\\9.0\\PowerPoint\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\10.0\\PowerPoint\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\11.0\\PowerPoint\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\Office\\12.0\\PowerPoint\\File MRU"),
};
constexpr RuleRow kFrontPageRows[] = {  // Microsoft Front Page
    kOfficeRecent,
    kRecentDocs,
    Key(DeleteAll, L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent File List"),
    Key(DeleteAll, L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent Page List"),
    Key(DeleteAll, L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent Web List"),
};
constexpr RuleRow kWinZipRows[] = {  // WinZip
    Key(DeleteAll, L"Software\\Nico Mak Computing\\WinZip\\extract"),
    Key(DeleteAll, L"Software\\Nico Mak Computing\\WinZip\\filemenu"),
    Key(DeleteAll, L"Software\\Nico Mak Computing\\WinZip\\directories"),
    Key(DeleteMainKeyValue, L"Software\\Nico Mak Computing\\WinZip\\directories", L"ExtractTo"),
};
constexpr RuleRow kWinRarRows[] = {  // WinRar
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

}  // namespace

const RuleSet kWordRules = kWordRows, kExcelRules = kExcelRows, kAccessRules = kAccessRows,
              kPowerPointRules = kPowerPointRows, kFrontPageRules = kFrontPageRows;
const RuleSet kWinZipRules = kWinZipRows, kWinRarRules = kWinRarRows, kMediaPlayerRules = kMediaPlayerRows,
              kWordPadRules = kWordPadRows;

void ApplyRuleSet(RuleSet rules, TDustvane& engine) {
    for (const RuleRow& rule : rules) {
        std::wstring path(rule.path), name(rule.name);
        if (IsFolderAction(rule.action))
            ApplyFolderRule(rule.action, engine, path, name);
        else
            ApplyRegistryRule(rule.action, engine, HKEY_CURRENT_USER, path, name);
    }
}

void ShredMediaPlayerClassicSettings(TDustvane& engine, const std::wstring& iniPath) {
    DWORD attributes = GetFileAttributesW(iniPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    // A settings file that cannot be shredded stays, as with every other shred of a run.
    ShredRunFile(engine, iniPath);
}

}  // namespace sweepora
