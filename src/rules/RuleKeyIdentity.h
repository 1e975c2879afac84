#pragma once
// A rules file's registry key as the registry knows it. One key has many spellings: HKU\<the user's SID>
// is HKCU, HKU\<the user's SID>_Classes is HKCU\Software\Classes, HKLM\Software\Wow6432Node\X mirrors
// HKLM\Software\X for programs of 32 bits, and letter case never counts. Refusals and exclusions both
// compare keys in the one form made here.
#include <string>
#include <vector>

#include "rules/RulesFile.h"

namespace sweepora::rules {

class KeyIdentity {
public:
    // ownSid: the user's SID in its text form ("S-1-5-21-...").
    explicit KeyIdentity(std::wstring ownSid);
    // For the user the program runs as, by the SID of its token.
    static const KeyIdentity& OfThisUser();

    // The key in its one form: root "HKCU", "HKLM" or "HKCC", its names joined by single separators.
    // An empty root when no rule may name the key at all (HKEY_CLASSES_ROOT, HKEY_USERS itself, another
    // user's hive); then why, when given, says so.
    RuleRegistryKey Canonical(const RuleRegistryKey& key, std::wstring* why = nullptr) const;
    // The keys an exclusion keeps, in that form: for HKEY_CLASSES_ROOT both the user's and the machine's
    // classes, which it shows together; none where no rule erases.
    std::vector<RuleRegistryKey> Kept(const RuleRegistryKey& key) const;
    // Why no rule may erase the key: the guarded key it is or lies above (a root, a first-level key, each
    // key directly below HKLM\SYSTEM, and Software\Microsoft, ...\Windows, ...\Windows\CurrentVersion,
    // ...\Windows NT, ...\Windows NT\CurrentVersion, Software\Policies, Software\Classes and
    // Software\Wow6432Node of HKCU and HKLM), or why it cannot be named. Empty when it may.
    std::wstring Refusal(const RuleRegistryKey& key) const;

private:
    std::wstring ownSid_;
};

// For two paths below the same root, in the one form: path is the key above or lies below it; SameKey: the
// two are one key. A key of the 32-bit view (Software\Wow6432Node\...) counts as the key it mirrors.
bool SameKeyOrBelow(const std::wstring& path, const std::wstring& above);
bool SameKey(const std::wstring& path, const std::wstring& other);

// "HKCU\Software\Example", as a rules file writes a key.
std::wstring KeyText(const RuleRegistryKey& key);

}  // namespace sweepora::rules
