#pragma once
// The built-in cleaning rules of the MS Office and application tracks, as typed rows, and the fixed step of
// Media Player Classic. The track catalogue names which set each track runs.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "erase/RuleCleaner.h"

namespace sweepora {

// One rule: an action, and for a registry action a key below HKEY_CURRENT_USER with a value name (or name
// filter), for a folder action a folder with place holders and its masks. A part of a key's path with
// "*" or "?" stands for each sub-key there whose name it matches (a program's versions, the accounts).
struct RuleRow {
    RuleAction action;
    std::wstring_view path;
    std::wstring_view name;
};

using RuleSet = std::span<const RuleRow>;

extern const RuleSet kWordRules, kExcelRules, kAccessRules, kPowerPointRules, kFrontPageRules;
extern const RuleSet kPublisherRules, kVisioRules, kOneNoteRules, kProjectRules;
extern const RuleSet kWinZipRules, kWinRarRules, kMediaPlayerRules, kWordPadRules, kPaintRules;
extern const RuleSet kTypedPathsRules, kExplorerSearchRules, kProgramUsageRules, kFolderHistoryRules;

// The keys below root that a path with "*" and "?" parts names, in the order the registry lists them: a
// wild part stands for each existing sub-key it matches; the plain parts are taken as written, whether or
// not such keys exist (a rule on a missing key does nothing).
std::vector<std::wstring> KeysMatching(HKEY root, const std::wstring& pattern);

// Applies the rows one after the other, each with its interpreter.
void ApplyRuleSet(RuleSet rules, TDustvane& engine);

// Shreds Media Player Classic's settings file when it exists (a file, not a folder); the program's path is
// fixed, whatever the program files folder is.
inline constexpr wchar_t kMediaPlayerClassicIni[] = L"C:\\Program Files\\Media Player Classic\\mplayerc.ini";
void ShredMediaPlayerClassicSettings(TDustvane& engine, const std::wstring& iniPath = kMediaPlayerClassicIni);

}  // namespace sweepora
