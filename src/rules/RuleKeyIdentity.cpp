#include "rules/RuleKeyIdentity.h"

#include <algorithm>
#include <iterator>

#include "support/Security.h"
#include "support/TextCase.h"

namespace sweepora::rules {

namespace {

// Below HKCU and HKLM, besides the roots and their first level: what Windows and its policies keep there,
// the classes and the 32-bit view.
constexpr const wchar_t* kGuardedBelowSoftware[] = {
    L"Software\\Microsoft",
    L"Software\\Microsoft\\Windows",
    L"Software\\Microsoft\\Windows\\CurrentVersion",
    L"Software\\Microsoft\\Windows NT",
    L"Software\\Microsoft\\Windows NT\\CurrentVersion",
    L"Software\\Policies",
    L"Software\\Classes",
    L"Software\\Wow6432Node",
};

constexpr std::wstring_view kSoftware = L"Software";
constexpr std::wstring_view kWow64Software = L"Software\\Wow6432Node";

bool StartsAsKey(std::wstring_view path, std::wstring_view above) {
    if (path.size() < above.size() || !SameText(path.substr(0, above.size()), above)) return false;
    return path.size() == above.size() || above.empty() || path[above.size()] == L'\\';
}

// The names of the path joined by single separators.
std::wstring Joined(std::wstring_view path) {
    std::wstring joined;
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find(L'\\', start), path.size());
        if (end > start) joined.append(joined.empty() ? L"" : L"\\").append(path.substr(start, end - start));
        start = end + 1;
    }
    return joined;
}

std::wstring Below(std::wstring_view base, std::wstring_view rest) {
    return rest.empty() ? std::wstring(base) : std::wstring(base) + L"\\" + std::wstring(rest);
}

// Software\Wow6432Node\X as Software\X.
std::wstring Mirrored(const std::wstring& path) {
    if (!StartsAsKey(path, kWow64Software)) return path;
    return std::wstring(kSoftware) + path.substr(kWow64Software.size());
}

size_t NameCount(const std::wstring& path) {
    return path.empty() ? 0 : 1 + static_cast<size_t>(std::count(path.begin(), path.end(), L'\\'));
}

}  // namespace

KeyIdentity::KeyIdentity(std::wstring ownSid) : ownSid_(std::move(ownSid)) {}

const KeyIdentity& KeyIdentity::OfThisUser() {
    static const KeyIdentity identity(SidText(CurrentUserSid()));
    return identity;
}

RuleRegistryKey KeyIdentity::Canonical(const RuleRegistryKey& key, std::wstring* why) const {
    auto none = [&](const wchar_t* reason) {
        if (why) *why = reason;
        return RuleRegistryKey{};
    };
    const std::wstring path = Joined(key.path);
    if (SameText(key.root, L"HKCU") || SameText(key.root, L"HKLM") || SameText(key.root, L"HKCC"))
        return {UpperCaseText(key.root), path};
    if (SameText(key.root, L"HKCR"))
        return none(L"lies in HKEY_CLASSES_ROOT, which shows the machine's classes and the user's as one: no rule "
                    L"erases there.");
    if (!SameText(key.root, L"HKU")) return none(L"has no registry root a rule may name.");
    if (path.empty()) return none(L"is HKEY_USERS, which holds every user's hive.");
    const size_t slash = std::min(path.find(L'\\'), path.size());
    const std::wstring_view hive = std::wstring_view(path).substr(0, slash);
    const std::wstring_view rest = std::wstring_view(path).substr(std::min(slash + 1, path.size()));
    // A user's hive is named by its SID; the user's classes are a hive of their own, seen in HKCU too.
    if (!ownSid_.empty() && SameText(hive, ownSid_)) return {L"HKCU", std::wstring(rest)};
    if (!ownSid_.empty() && SameText(hive, ownSid_ + L"_Classes")) return {L"HKCU", Below(L"Software\\Classes", rest)};
    return none(L"lies in another user's hive: no rule erases there.");
}

std::vector<RuleRegistryKey> KeyIdentity::Kept(const RuleRegistryKey& key) const {
    if (SameText(key.root, L"HKCR")) {
        const std::wstring path = Below(L"Software\\Classes", Joined(key.path));
        return {{L"HKCU", path}, {L"HKLM", path}};
    }
    RuleRegistryKey canonical = Canonical(key);
    if (canonical.root.empty()) return {};
    return {std::move(canonical)};
}

std::wstring KeyIdentity::Refusal(const RuleRegistryKey& key) const {
    const std::wstring refused = L"Refused: \"" + KeyText(key) + L"\" ";
    std::wstring why;
    const RuleRegistryKey canonical = Canonical(key, &why);
    if (canonical.root.empty()) return refused + why;
    const size_t names = NameCount(canonical.path);
    if (names == 0) return refused + L"is the guarded key " + canonical.root + L": a registry root.";
    if (names == 1) return refused + L"is the guarded key " + KeyText(canonical) + L": a first-level key.";
    // Each key directly below HKLM\SYSTEM (the control sets, the mounted devices, setup) is Windows itself.
    if (canonical.root == L"HKLM" && names == 2 && StartsAsKey(canonical.path, L"SYSTEM"))
        return refused + L"is the guarded key " + KeyText(canonical) + L": a key directly below HKLM\\SYSTEM.";
    if (canonical.root == L"HKCC") return {};
    // As written, then as the key that a key of the 32-bit view mirrors.
    for (const std::wstring& path : {canonical.path, Mirrored(canonical.path)})
        for (const wchar_t* guarded : kGuardedBelowSoftware)
            if (StartsAsKey(guarded, path))
                return refused + (SameText(guarded, path) ? L"is" : L"lies above") + L" the guarded key " +
                       canonical.root + L"\\" + guarded + (path == canonical.path ? L"." : L", in its 32-bit view.");
    return {};
}

bool SameKeyOrBelow(const std::wstring& path, const std::wstring& above) {
    return StartsAsKey(Mirrored(Joined(path)), Mirrored(Joined(above)));
}

bool SameKey(const std::wstring& path, const std::wstring& other) {
    return SameText(Mirrored(Joined(path)), Mirrored(Joined(other)));
}

std::wstring KeyText(const RuleRegistryKey& key) { return Below(key.root, key.path); }

}  // namespace sweepora::rules
