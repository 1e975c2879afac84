#pragma once
// The built-in cleaning rules of the MS Office and application tracks (TrackId 22 to 30), and the fixed
// step of Media Player Classic (TrackId 31).
#include <string>
#include <string_view>
#include <vector>

namespace sweepora {

class TDustvane;

struct TCleaningRule {
    enum class Kind { Registry, Folder };
    Kind kind;
    std::wstring_view action;
    // Registry rules: a key below HKEY_CURRENT_USER ("key|value" for "DeleteMainKeyValue"); folder rules:
    // a folder with place holders. Names and masks are empty in every built-in rule.
    std::wstring_view path;
};

// The rules of one track in the order they run; empty for a track without rules.
const std::vector<TCleaningRule>& BuiltInRules(int trackId);

// Applies the track's rules one after the other.
void ApplyRuleSet(int trackId, TDustvane& engine);

// Shreds Media Player Classic's settings file when it exists (a file, not a folder); the program's path is
// fixed, whatever the program files folder is.
inline constexpr wchar_t kMediaPlayerClassicIni[] = L"C:\\Program Files\\Media Player Classic\\mplayerc.ini";
void ShredMediaPlayerClassicSettings(const std::wstring& iniPath = kMediaPlayerClassicIni);

}  // namespace sweepora
