#include "erase/RuleSets.h"

#include <windows.h>

#include <map>
#include <string>

#include "erase/RuleCleaner.h"
#include "shred/WipeFile.h"

namespace sweepora {

namespace {

using Kind = TCleaningRule::Kind;

constexpr TCleaningRule Registry(std::wstring_view action, std::wstring_view key) {
    return {Kind::Registry, action, key};
}
constexpr TCleaningRule Folder(std::wstring_view action, std::wstring_view folder) {
    return {Kind::Folder, action, folder};
}

// The shared parts of the five Office tracks: the Office "Recent" folder and the Explorer's RecentDocs.
constexpr TCleaningRule kOfficeRecent = Folder(L"DeleteUnderFolder", L"%APPDATA%\\Microsoft\\Office\\Recent");
constexpr TCleaningRule kRecentDocs =
    Registry(L"DeleteAll", L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs");

const std::map<int, std::vector<TCleaningRule>>& RuleTable() {
    static const std::map<int, std::vector<TCleaningRule>> table = {
        {22,  // Microsoft Word
         {kOfficeRecent,
          Registry(L"DeleteMainKeyValue", L"Software\\Microsoft\\Office\\9.0\\Word\\Data|Settings"),
          Registry(L"DeleteMainKeyValue", L"Software\\Microsoft\\Office\\10.0\\Word\\Data|Settings"),
          Registry(L"DeleteMainKeyValue", L"Software\\Microsoft\\Office\\11.0\\Word\\Data|Settings"),
          kRecentDocs,
          Registry(L"DeleteMainKeyValue", L"Software\\Microsoft\\Office\\12.0\\Word\\Data|Settings")}},
        {23,  // Microsoft Excel
         {kOfficeRecent, kRecentDocs,
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\9.0\\Excel\\Recent Files"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\10.0\\Excel\\Recent Files"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\11.0\\Excel\\Recent Files"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\12.0\\Excel\\File MRU")}},
        {24,  // Microsoft Access
         {kOfficeRecent, kRecentDocs,
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\9.0\\Access\\Settings"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\10.0\\Access\\Settings"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\11.0\\Access\\Settings"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\12.0\\Access\\Settings")}},
        {25,  // Microsoft Power Point
         {kOfficeRecent, kRecentDocs,
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\9.0\\PowerPoint\\Recent File List"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\10.0\\PowerPoint\\Recent File List"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\11.0\\PowerPoint\\Recent File List"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\Office\\12.0\\PowerPoint\\File MRU")}},
        {26,  // Microsoft Front Page
         {kOfficeRecent, kRecentDocs,
          Registry(L"DeleteAll", L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent File List"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent Page List"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\Recent Web List")}},
        {27,  // WinZip
         {Registry(L"DeleteAll", L"Software\\Nico Mak Computing\\WinZip\\extract"),
          Registry(L"DeleteAll", L"Software\\Nico Mak Computing\\WinZip\\filemenu"),
          Registry(L"DeleteAll", L"Software\\Nico Mak Computing\\WinZip\\directories"),
          Registry(L"DeleteMainKeyValue", L"Software\\Nico Mak Computing\\WinZip\\directories|ExtractTo")}},
        {28,  // WinRar
         {Registry(L"DeleteAll", L"Software\\WinRAR\\ArcHistory"),
          Registry(L"DeleteAll", L"Software\\WinRAR\\DialogEditHistory"),
          Registry(L"DeleteMainKeyValue", L"Software\\WinRAR\\General|LastFolder"),
          Registry(L"DeleteMainKeyValue", L"Software\\WinRAR\\Compression|deffolder"),
          Registry(L"DeleteMainKeyValue", L"Software\\WinRAR\\Extraction|deffolder"),
          Registry(L"DeleteMainKeyValue", L"Software\\WinRAR\\Extraction|lastfolder"),
          Registry(L"DeleteMainKeyValue", L"Software\\WinRAR\\Paths|startfolder")}},
        {29,  // Windows Media Player
         {Registry(L"DeleteAll", L"Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList"),
          Registry(L"DeleteAll", L"Software\\Microsoft\\MediaPlayer\\Player\\Settings")}},
        {30,  // Microsoft WordPad
         {Registry(L"DeleteAll", L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List")}},
    };
    return table;
}

}  // namespace

const std::vector<TCleaningRule>& BuiltInRules(int trackId) {
    static const std::vector<TCleaningRule> none;
    auto found = RuleTable().find(trackId);
    return found == RuleTable().end() ? none : found->second;
}

void ApplyRuleSet(int trackId, TDustvane& engine) {
    for (const auto& rule : BuiltInRules(trackId)) {
        std::wstring action(rule.action), path(rule.path);
        if (rule.kind == Kind::Registry)
            ApplyRegistryRule(action, engine, HKEY_CURRENT_USER, path, L"");
        else
            ApplyFolderRule(action, engine, path, L"");
    }
}

void ShredMediaPlayerClassicSettings(const std::wstring& iniPath) {
    DWORD attributes = GetFileAttributesW(iniPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    try {
        WipeFile(iniPath);
    } catch (const std::exception&) {
        // A settings file that cannot be shredded stays, as with every other shred of a run.
    }
}

}  // namespace sweepora
