#pragma once
// Settings an organisation sets: the values under "Software\Policies\Sweepora" of HKEY_LOCAL_MACHINE (the
// computer) and HKEY_CURRENT_USER (the user), the computer's winning value by value. Every value the program
// reads there is one row of PolicyValues(); a value of another type, out of its range, or naming no track is
// passed over and named in Problems(), and the user's value of that name (when sound) is taken instead.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "options/OptionsStorage.h"

namespace sweepora {

inline constexpr wchar_t kPolicyKey[] = L"Software\\Policies\\Sweepora";
// The tooltip of every control whose setting a policy sets.
inline constexpr wchar_t kSetByOrganisation[] = L"Set by your organisation";

// Where a setting in force comes from.
enum class SettingSource { Default, UserSetting, PolicyUser, PolicyComputer };
const wchar_t* SourceName(SettingSource source);  // "default", "user setting", "policy user", "policy computer"

enum class PolicyKind {
    Switch,  // REG_DWORD 0 or 1
    Number,  // REG_DWORD lowest..highest
    Keys,    // REG_MULTI_SZ of track keys ("ie.cookies"), each known to the catalogue
    Folder,  // REG_SZ: the full path of an existing folder
};

struct PolicyValue {
    const wchar_t* name;  // the value's name under kPolicyKey
    PolicyKind kind;
    int lowest = 0, highest = 1;       // for Switch and Number
    int Options::*number = nullptr;    // the Options setting it forces, when one
    bool Options::*truth = nullptr;
};

// The value names; kept in the template too (packaging/policies).
namespace policy {
inline constexpr wchar_t kAlwaysErased[] = L"AlwaysEraseTracks";
inline constexpr wchar_t kNeverErased[] = L"NeverEraseTracks";
inline constexpr wchar_t kHideJunkRemover[] = L"HideJunkRemover";
inline constexpr wchar_t kHideStartupManager[] = L"HideStartupManager";
inline constexpr wchar_t kHideWipeFreeSpace[] = L"HideWipeFreeSpace";
inline constexpr wchar_t kCommunityRules[] = L"ReadCommunityRules";
inline constexpr wchar_t kCommunityRulesFolder[] = L"CommunityRulesFolder";
}  // namespace policy

// Every value the program reads from the policy key.
std::span<const PolicyValue> PolicyValues();

class Policy {
public:
    using Data = std::variant<int, std::vector<std::wstring>, std::wstring>;
    struct Set {
        Data data;
        SettingSource source;  // PolicyComputer or PolicyUser
    };

    // The policy in force now, read from both keys. isTrack answers whether a track key is known; without
    // it every key counts as known.
    static Policy Read(const std::function<bool(const std::wstring& key)>& isTrack = {});

    // The value of a name, when a policy sets it soundly.
    const Set* Find(const std::wstring& name) const;
    std::optional<int> Number(const std::wstring& name) const;
    bool Switched(const std::wstring& name) const { return Number(name).value_or(0) == 1; }
    std::vector<std::wstring> Keys(const std::wstring& name) const;
    // The Options setting is set by a policy.
    bool Sets(int Options::*member) const;
    bool Sets(bool Options::*member) const;

    // options with every setting a policy sets put over it.
    void ApplyTo(Options& options) const;
    // What would be stored of shown: the settings a policy sets keep their stored values (stored), so that a
    // policy taken away leaves the user's own choice.
    Options Storable(const Options& shown, const Options& stored) const;

    // One line per value passed over: its root, name and why.
    const std::vector<std::wstring>& Problems() const noexcept { return problems_; }

private:
    std::map<std::wstring, Set> values_;
    std::vector<std::wstring> problems_;
};

// The stored Options (of the key) with the policy's values over them.
void ReadOptionsInForce(Options& options, const std::wstring& keyPath);
void ReadOptionsInForce(Options& options);

}  // namespace sweepora
