#include "options/Policy.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "support/FolderIdentity.h"
#include "support/Handles.h"
#include "support/Paths.h"

namespace sweepora {

namespace {

using namespace policy;

const PolicyValue kValues[] = {
    {kAlwaysErased, PolicyKind::Keys},
    {kNeverErased, PolicyKind::Keys},
    {L"ShredMethod", PolicyKind::Number, 0, 2, &Options::shredMethod},
    {L"ShredPasses", PolicyKind::Number, 1, 5, &Options::shredPasses},
    {L"EraseOnWindowsStart", PolicyKind::Switch, 0, 1, nullptr, &Options::eraseOnWindowsStart},
    {L"EraseOnShutdown", PolicyKind::Switch, 0, 1, nullptr, &Options::eraseOnShutdown},
    {L"EraseOnBrowserClose", PolicyKind::Switch, 0, 1, nullptr, &Options::eraseOnBrowserClose},
    {L"ScheduleKind", PolicyKind::Number, 0, 3, &Options::scheduleKind},
    {L"ScheduleTime", PolicyKind::Number, 0, 24 * 60 - 1, &Options::scheduleTime},
    {L"ScheduleDays", PolicyKind::Number, 1, 127, &Options::scheduleDays},
    {L"ScheduleIdleMinutes", PolicyKind::Number, 1, 999, &Options::scheduleIdleMinutes},
    {L"ScheduleOnBattery", PolicyKind::Switch, 0, 1, nullptr, &Options::scheduleOnBattery},
    {kHideJunkRemover, PolicyKind::Switch},
    {kHideStartupManager, PolicyKind::Switch},
    {kHideWipeFreeSpace, PolicyKind::Switch},
    {kCommunityRules, PolicyKind::Switch},
    {kCommunityRulesFolder, PolicyKind::Folder},
};

// A list or a path longer than this is not one an administrator wrote.
constexpr DWORD kLongestText = 64 * 1024;

struct Raw {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

std::optional<Raw> ReadRaw(HKEY key, const wchar_t* name) {
    Raw raw;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &raw.type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    if (size > kLongestText) {
        raw.bytes.clear();
        raw.type = REG_NONE;  // too long to be taken: named as of no fitting type
        return raw;
    }
    raw.bytes.resize(size);
    if (RegQueryValueExW(key, name, nullptr, &raw.type, raw.bytes.data(), &size) != ERROR_SUCCESS) return std::nullopt;
    raw.bytes.resize(std::min<size_t>(size, raw.bytes.size()));
    return raw;
}

// The text of string data, measured by its size; nothing after the first zero counts.
std::wstring TextOf(const std::vector<BYTE>& bytes) {
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::copy_n(bytes.begin(), text.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(text.data()));
    return text;
}

std::vector<std::wstring> StringsOf(const std::vector<BYTE>& bytes) {
    std::vector<std::wstring> strings;
    std::wstring all = TextOf(bytes), one;
    for (wchar_t c : all) {
        if (c) {
            one += c;
        } else if (!one.empty()) {
            strings.push_back(one);
            one.clear();
        }
    }
    if (!one.empty()) strings.push_back(one);
    return strings;
}

const wchar_t* TypeWanted(PolicyKind kind) {
    switch (kind) {
        case PolicyKind::Switch:
        case PolicyKind::Number: return L"a DWORD";
        case PolicyKind::Keys: return L"a multi-string (REG_MULTI_SZ)";
        case PolicyKind::Folder: return L"a string (REG_SZ)";
    }
    return L"";
}

// The value as the row takes it, or why it is passed over. A list keeps its known keys; each unknown one
// is named.
std::variant<Policy::Data, std::wstring> Convert(const PolicyValue& row, const Raw& raw,
                                                 const std::function<bool(const std::wstring&)>& isTrack,
                                                 std::vector<std::wstring>& notes) {
    switch (row.kind) {
        case PolicyKind::Switch:
        case PolicyKind::Number: {
            if (raw.type != REG_DWORD || raw.bytes.size() != sizeof(DWORD))
                return std::wstring(L"is not ") + TypeWanted(row.kind);
            DWORD number = 0;
            std::copy_n(raw.bytes.begin(), sizeof number, reinterpret_cast<BYTE*>(&number));
            if (number < static_cast<DWORD>(row.lowest) || number > static_cast<DWORD>(row.highest))
                return L"is " + std::to_wstring(number) + L", outside " + std::to_wstring(row.lowest) + L".." +
                       std::to_wstring(row.highest);
            return Policy::Data{static_cast<int>(number)};
        }
        case PolicyKind::Keys: {
            if (raw.type != REG_MULTI_SZ) return std::wstring(L"is not ") + TypeWanted(row.kind);
            std::vector<std::wstring> keys;
            for (const std::wstring& key : StringsOf(raw.bytes)) {
                if (isTrack && !isTrack(key))
                    notes.push_back(L"names no track \"" + key + L"\"");
                else if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    keys.push_back(key);
            }
            return Policy::Data{keys};
        }
        case PolicyKind::Folder: {
            if (raw.type != REG_SZ) return std::wstring(L"is not ") + TypeWanted(row.kind);
            std::wstring path = TextOf(raw.bytes);
            path.resize(std::wcslen(path.c_str()));
            if (!IsFullPath(path)) return L"\"" + path + L"\" is not a full path";
            FolderIdentity folder = FolderIdentity::Of(path);
            if (!folder.exists || !IsExistingFolder(folder.longForm) || folder.longForm.empty())
                return L"\"" + path + L"\" is no existing folder";
            return Policy::Data{folder.longForm};  // where it leads, which is what is read from
        }
    }
    return std::wstring(L"is of an unknown kind");
}

}  // namespace

const wchar_t* SourceName(SettingSource source) {
    switch (source) {
        case SettingSource::Default: return L"default";
        case SettingSource::UserSetting: return L"user setting";
        case SettingSource::PolicyUser: return L"policy user";
        case SettingSource::PolicyComputer: return L"policy computer";
    }
    return L"";
}

std::span<const PolicyValue> PolicyValues() { return kValues; }

Policy Policy::Read(const std::function<bool(const std::wstring& key)>& isTrack) {
    Policy policy;
    struct Root {
        HKEY root;
        const wchar_t* name;
        SettingSource source;
    } roots[] = {{HKEY_LOCAL_MACHINE, L"HKLM", SettingSource::PolicyComputer},
                 {HKEY_CURRENT_USER, L"HKCU", SettingSource::PolicyUser}};
    for (const Root& root : roots) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(root.root, kPolicyKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) continue;
        UniqueRegKey key(opened);
        for (const PolicyValue& row : kValues) {
            auto raw = ReadRaw(key.get(), row.name);
            if (!raw) continue;
            // A folder left blank in the editor sets nothing.
            if (row.kind == PolicyKind::Folder && raw->type == REG_SZ && !*TextOf(raw->bytes).c_str()) continue;
            const std::wstring where = std::wstring(root.name) + L"\\" + kPolicyKey + L"\\" + row.name;
            std::vector<std::wstring> notes;
            auto converted = Convert(row, *raw, isTrack, notes);
            for (const std::wstring& note : notes) policy.problems_.push_back(L"Policy " + where + L" " + note + L": passed over");
            if (auto* why = std::get_if<std::wstring>(&converted)) {
                policy.problems_.push_back(L"Policy " + where + L" " + *why + L": ignored");
                continue;
            }
            // The computer's value was read first and wins.
            policy.values_.try_emplace(row.name, Set{std::get<Data>(converted), root.source});
        }
    }
    return policy;
}

const Policy::Set* Policy::Find(const std::wstring& name) const {
    auto found = values_.find(name);
    return found == values_.end() ? nullptr : &found->second;
}

std::optional<int> Policy::Number(const std::wstring& name) const {
    const Set* set = Find(name);
    if (!set || !std::holds_alternative<int>(set->data)) return std::nullopt;
    return std::get<int>(set->data);
}

std::vector<std::wstring> Policy::Keys(const std::wstring& name) const {
    const Set* set = Find(name);
    if (!set || !std::holds_alternative<std::vector<std::wstring>>(set->data)) return {};
    return std::get<std::vector<std::wstring>>(set->data);
}

bool Policy::Sets(int Options::*member) const {
    return std::any_of(std::begin(kValues), std::end(kValues),
                       [&](const PolicyValue& row) { return row.number == member && Find(row.name); });
}

bool Policy::Sets(bool Options::*member) const {
    return std::any_of(std::begin(kValues), std::end(kValues),
                       [&](const PolicyValue& row) { return row.truth == member && Find(row.name); });
}

void Policy::ApplyTo(Options& options) const {
    for (const PolicyValue& row : kValues) {
        auto number = Number(row.name);
        if (!number) continue;
        if (row.number) options.*row.number = *number;
        if (row.truth) options.*row.truth = *number == 1;
    }
}

Options Policy::Storable(const Options& shown, const Options& stored) const {
    Options storable = shown;
    for (const PolicyValue& row : kValues) {
        if (!Find(row.name)) continue;
        if (row.number) storable.*row.number = stored.*row.number;
        if (row.truth) storable.*row.truth = stored.*row.truth;
    }
    return storable;
}

void ReadOptionsInForce(Options& options, const std::wstring& keyPath) {
    ReadStoredOptions(options, keyPath);
    Policy::Read().ApplyTo(options);
}

void ReadOptionsInForce(Options& options) { ReadOptionsInForce(options, OptionsKeyPath()); }

}  // namespace sweepora
