// Registry keys of a rules file by what they are, not how they are spelt: the user's own hive named by its
// SID is HKCU, exclusions keep a key however either side writes it, and the guarded keys are refused in
// every spelling. The erases run on scratch keys: HKCU, HKLM, HKU and HKCR are all redirected.
#include <gmock/gmock.h>

#include "RulesSandbox.h"
#include "rules/RuleKeyIdentity.h"
#include "support/Registry.h"
#include "support/Security.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// The two SIDs differ in their last digit alone, 1001 against 1002, so a comparison that stopped
// short of the full text would take one user's hive for the other's.
const std::wstring kOwnSid = L"S-1-5-21-1004336348-1177238915-682003330-1001";
const std::wstring kOtherSid = L"S-1-5-21-1004336348-1177238915-682003330-1002";

// Puts the spelling through the real parser as RegKey1 of a small entry, so the tests get the key
// as a rules file would give it. A spelling the parser reports fails the test but does not stop
// it, and an entry left without keys yields an empty key. The text must not hold a bar, since the
// parser takes what follows one as a value name.
rules::RuleRegistryKey KeyOf(const std::wstring& written) {
    rules::RulesFile file = rules::ParseRules(ToUtf8(L"[K *]\nSection=Tests\nRegKey1=" + written + L"\n"));
    EXPECT_TRUE(file.problems.empty()) << ToUtf8(written);
    rules::RuleKeys keys = file.entries.at(0).Keys();
    return keys.regKeys.empty() ? rules::RuleRegistryKey{} : keys.regKeys[0].key;
}

// Swaps each occurrence from left to right, with case taken into account: "S-1-5" with "S-" to
// "s-" becomes "s-1-5". The search text must not be empty, because an empty text is found at every
// position and the loop would not end.
std::wstring Replaced(std::wstring text, const std::wstring& from, const std::wstring& to) {
    // The search goes on behind the inserted text, so a replacement that contains the search text
    // is not replaced again.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// HKEY_USERS and HKEY_CLASSES_ROOT pointed at scratch keys below the (already redirected) current user's,
// so that a guard that failed would erase only scratch.
class OtherRootsInScratch {
public:
    // Must run after the current user's hive has been redirected, since the scratch keys are
    // created below it, and before the first access to either root. Each key is created before its
    // root is pointed at it, as the override needs an open handle.
    OtherRootsInScratch() {
        // Bound by reference, so that the handle RegCreateKeyExW writes stays in roots_ for the
        // destructor.
        for (auto& [root, path, key] : roots_) {
            RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            RegOverridePredefKey(root, key);
        }
    }
    // A null key gives the root its normal meaning back; that comes before the handle it pointed
    // at is closed. As a local of the test body this object is gone before the fixture's TearDown,
    // so the roots are released in the reverse order of their redirection.
    ~OtherRootsInScratch() {
        for (auto& [root, path, key] : roots_) {
            RegOverridePredefKey(root, nullptr);
            RegCloseKey(key);
        }
    }
    // A copy would hold the same two handles, close them a second time and lift the overrides
    // while the first object still relies on them.
    OtherRootsInScratch(const OtherRootsInScratch&) = delete;
    OtherRootsInScratch& operator=(const OtherRootsInScratch&) = delete;

private:
    // One redirected root: the predefined handle, the scratch path below HKCU that stands in for
    // it, and the open key, null until the constructor fills it.
    struct Root {
        HKEY root;
        const wchar_t* path;
        HKEY key;
    } roots_[2] = {{HKEY_USERS, L"Software\\ScratchUsers", nullptr}, {HKEY_CLASSES_ROOT, L"Software\\ScratchClassesRoot", nullptr}};
};

// The data is the same everywhere because the expectations name keys and values, not their
// contents.
void Seed(HKEY root, const std::wstring& key, const wchar_t* value) { WriteRegString(root, key, value, L"data"); }

}  // namespace

// Each spelling against one made-up own SID: the key it is, and whether a rule may erase it and why not.
TEST(RuleKeyIdentity, NamesEachKeyOneWayAndRefusesTheGuardedOnes) {
    // Canonical text has a short root, single backslashes and no trailing one, and turns the own
    // SID into HKCU and its _Classes hive into HKCU\Software\Classes. Letter case below the root
    // stays as written, while the refusal spells the guard its own way. A guard covers the key
    // itself and not what lies below: CurrentVersion is refused, CurrentVersion\Uninstall\Example
    // is allowed. Wow6432Node does not hide a guarded key: WOW6432NODE\Microsoft\Windows meets the
    // guard on Microsoft\Windows.
    struct Case {
        std::wstring written;
        std::wstring canonical;  // empty: no rule may name it
        std::wstring refusal;    // a part of the refusal; empty: allowed
    } cases[] = {
        {L"HKCU\\Software\\Example", L"HKCU\\Software\\Example", L""},
        {L"HKEY_CURRENT_USER\\\\Software\\\\Example\\", L"HKCU\\Software\\Example", L""},
        {L"HKU\\" + kOwnSid + L"\\Software\\Example", L"HKCU\\Software\\Example", L""},
        {L"hku\\" + Replaced(kOwnSid, L"S-", L"s-") + L"\\Software\\Example", L"HKCU\\Software\\Example", L""},
        {L"HKEY_USERS\\" + kOwnSid + L"_Classes\\Example.Document", L"HKCU\\Software\\Classes\\Example.Document", L""},
        {L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Example",
         L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Example", L""},
        {L"HKLM\\Software\\Policies\\Example", L"HKLM\\Software\\Policies\\Example", L""},
        {L"HKLM\\SYSTEM\\CurrentControlSet\\Services\\Example", L"HKLM\\SYSTEM\\CurrentControlSet\\Services\\Example", L""},
        {L"HKLM\\Software\\Wow6432Node\\Example", L"HKLM\\Software\\Wow6432Node\\Example", L""},
        {L"HKCC\\Software\\Example", L"HKCC\\Software\\Example", L""},
        {L"HKCU", L"HKCU", L"is the guarded key HKCU: a registry root"},
        {L"HKU\\" + kOwnSid, L"HKCU", L"is the guarded key HKCU: a registry root"},
        {L"HKLM\\SOFTWARE", L"HKLM\\SOFTWARE", L"is the guarded key HKLM\\SOFTWARE: a first-level key"},
        {L"HKU\\" + kOwnSid + L"\\Software", L"HKCU\\Software", L"is the guarded key HKCU\\Software: a first-level key"},
        {L"HKU\\" + kOwnSid + L"\\Software\\Microsoft", L"HKCU\\Software\\Microsoft",
         L"is the guarded key HKCU\\Software\\Microsoft."},
        {L"HKU\\" + kOwnSid + L"_Classes", L"HKCU\\Software\\Classes", L"is the guarded key HKCU\\Software\\Classes."},
        {L"HKCU\\software\\MICROSOFT\\windows\\", L"HKCU\\software\\MICROSOFT\\windows",
         L"is the guarded key HKCU\\Software\\Microsoft\\Windows."},
        {L"HKEY_LOCAL_MACHINE\\Software\\\\Microsoft\\Windows\\CurrentVersion", L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion",
         L"is the guarded key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion."},
        {L"HKLM\\Software\\Policies", L"HKLM\\Software\\Policies", L"is the guarded key HKLM\\Software\\Policies."},
        {L"HKLM\\Software\\Classes", L"HKLM\\Software\\Classes", L"is the guarded key HKLM\\Software\\Classes."},
        {L"HKCU\\Software\\Wow6432Node", L"HKCU\\Software\\Wow6432Node", L"is the guarded key HKCU\\Software\\Wow6432Node."},
        {L"HKLM\\Software\\WOW6432NODE\\Microsoft\\Windows", L"HKLM\\Software\\WOW6432NODE\\Microsoft\\Windows",
         L"is the guarded key HKLM\\Software\\Microsoft\\Windows, in its 32-bit view."},
        {L"HKCC\\System", L"HKCC\\System", L"a first-level key"},
        {L"HKLM\\System\\CurrentControlSet", L"HKLM\\System\\CurrentControlSet", L"a key directly below HKLM\\SYSTEM"},
        {L"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
         L"is the guarded key HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion."},
        {L"HKU\\" + kOtherSid + L"\\Software\\Example", L"", L"another user's hive"},
        {L"HKU\\.DEFAULT\\Software\\Example", L"", L"another user's hive"},
        {L"HKU", L"", L"HKEY_USERS"},
        {L"HKCR\\Example.Document", L"", L"HKEY_CLASSES_ROOT"},
        {L"HKEY_CLASSES_ROOT", L"", L"HKEY_CLASSES_ROOT"},
    };
    const rules::KeyIdentity identity(kOwnSid);
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.written));
        const rules::RuleRegistryKey key = KeyOf(c.written);
        const rules::RuleRegistryKey canonical = identity.Canonical(key);
        // An empty root is how Canonical says that the key has no name a rule may use. It is
        // turned into the table's empty text, so that both kinds of row share one comparison.
        EXPECT_EQ(canonical.root.empty() ? L"" : rules::KeyText(canonical), c.canonical);
        // Refusal gets the key as parsed, not its canonical form, because the message has to quote
        // the user's own spelling.
        const std::wstring refusal = identity.Refusal(key);
        if (c.refusal.empty()) {
            // Compared for equality, since HasSubstr with an empty text matches any refusal and
            // would let a wrongly refused key pass.
            EXPECT_EQ(refusal, L"");
        } else {
            EXPECT_THAT(refusal, HasSubstr(c.refusal));
            EXPECT_THAT(refusal, HasSubstr(L"\"" + rules::KeyText(key) + L"\""));  // names the key as written
        }
    }
    // Without a SID of its own (a token that could not be read), no hive of HKEY_USERS is the user's.
    EXPECT_THAT(rules::KeyIdentity(L"").Refusal(KeyOf(L"HKU\\" + kOwnSid + L"\\Software\\Example")),
                HasSubstr(L"another user's hive"));
}

// Kept turns one excluded key into the canonical keys that must stay, and SameKeyOrBelow then
// decides whether a path falls under one of them. HKEY_CLASSES_ROOT is a merged view of the user's
// and the machine's Software\Classes, so an exclusion written there has to keep a key in both
// hives.
TEST(RuleKeyIdentity, ExclusionsKeepTheKeyInEverySpelling) {
    struct Case {
        std::wstring written;
        std::vector<std::wstring> kept;
    } cases[] = {
        {L"HKU\\" + kOwnSid + L"\\Software\\Example", {L"HKCU\\Software\\Example"}},
        {L"HKCR\\Example.Document", {L"HKCU\\Software\\Classes\\Example.Document", L"HKLM\\Software\\Classes\\Example.Document"}},
        {L"HKU\\" + kOtherSid + L"\\Software\\Example", {}},  // nothing is erased there
    };
    const rules::KeyIdentity identity(kOwnSid);
    for (const Case& c : cases) {
        std::vector<std::wstring> kept;
        for (const auto& key : identity.Kept(KeyOf(c.written))) kept.push_back(rules::KeyText(key));
        // Compares whole vectors, so the order counts as well: for an HKCR key the user's copy
        // comes before the machine's.
        EXPECT_EQ(kept, c.kept) << ToUtf8(c.written);
    }
    // Paths without their root. Case is ignored, and a Wow6432Node part on either side makes no
    // difference. A match has to end at a whole key name: Software\ExampleTwo begins with the
    // letters of Software\Example but is its sibling. The last row fixes the direction: a parent
    // is not below its child.
    struct Below {
        const wchar_t *path, *above;
        bool below;
    } paths[] = {
        {L"Software\\Example\\Sub", L"Software\\Example", true},
        {L"software\\EXAMPLE", L"Software\\Example", true},
        {L"Software\\Wow6432Node\\Example\\Sub", L"Software\\Example", true},
        {L"Software\\Example", L"Software\\Wow6432Node\\Example", true},
        {L"Software\\ExampleTwo", L"Software\\Example", false},
        {L"Software\\Example", L"Software\\Example\\Sub", false},
    };
    for (const Below& p : paths)
        EXPECT_EQ(rules::SameKeyOrBelow(p.path, p.above), p.below) << ToUtf8(p.path) << " / " << ToUtf8(p.above);
}

// Runs whole entries through the eraser, which works with the account the tests run under, so
// these cases need its real SID and not the made-up one of the tables above.
class RuleKeysTest : public RulesTest {
protected:
    const std::wstring sid_ = SidText(CurrentUserSid());
};

// An exclusion keeps its key whichever way the key and the exclusion are spelt; the rest goes.
TEST_F(RuleKeysTest, AnExclusionKeepsItsKeyHoweverEitherIsSpelt) {
    // With an empty SID the row HKU\<SID>\Software would become HKU\\Software and no longer name
    // the user's own hive, so the cases would prove nothing.
    ASSERT_FALSE(sid_.empty());
    // Each row pairs a rule on a Recent key with an exclusion of its subkey Pinned, the two spelt
    // differently. <SID> stands for the running user's SID, <sid> for the same text with a small
    // s.
    struct Case {
        std::wstring keys;
        std::wstring base;  // below HKCU: where the case's keys are seeded
    } cases[] = {
        {L"RegKey1=HKCU\\Software\\Example\\Recent\nExcludeKey1=REG|HKU\\<SID>\\Software\\Example\\Recent\\Pinned\n",
         L"Software\\Example"},
        {L"RegKey1=HKU\\<SID>\\Software\\Example\\Recent\nExcludeKey1=REG|HKCU\\Software\\Example\\Recent\\Pinned\n",
         L"Software\\Example"},
        {L"RegKey1=HKEY_CURRENT_USER\\\\Software\\Example\\Recent\\\n"
         L"ExcludeKey1=REG|hku\\<sid>\\SOFTWARE\\example\\RECENT\\pinned\n",
         L"Software\\Example"},
        {L"RegKey1=HKCU\\Software\\Classes\\Example.Document\\Recent\n"
         L"ExcludeKey1=REG|HKU\\<SID>_Classes\\Example.Document\\Recent\\Pinned\n",
         L"Software\\Classes\\Example.Document"},
        {L"RegKey1=HKU\\<SID>_Classes\\Example.Document\\Recent\n"
         L"ExcludeKey1=REG|HKCR\\Example.Document\\Recent\\Pinned\n",
         L"Software\\Classes\\Example.Document"},
        {L"RegKey1=HKCU\\Software\\Wow6432Node\\Example\\Recent\n"
         L"ExcludeKey1=REG|HKCU\\Software\\Example\\Recent\\Pinned\n",
         L"Software\\Wow6432Node\\Example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.keys));
        const std::wstring recent = c.base + L"\\Recent";
        // Recent gets a value of its own, a subkey to keep and a subkey to lose, so one run shows
        // how the erase treats each of them.
        SeedValues(recent, {L"1"});
        SeedValues(recent + L"\\Pinned", {L"p"});
        SeedValues(recent + L"\\Other", {L"o"});
        const std::wstring keys =
            Replaced(Replaced(c.keys, L"<SID>", sid_), L"<sid>", Replaced(sid_, L"S-", L"s-"));
        Snapshot before = Everything();
        Run(Entry(ToUtf8(L"[Keys *]\nSection=Tests\n" + keys)), EraseMode::Do);
        // Recent itself is missing from the list on purpose: it must survive as the parent of
        // Pinned, though its value 1 goes. The match is exact, so a lost Pinned or any further
        // removal fails the case.
        EXPECT_THAT(Compare(before, Everything()).removed,
                    UnorderedElementsAreArray({ValueEntry(recent, L"1"), KeyEntry(recent + L"\\Other"),
                                               ValueEntry(recent + L"\\Other", L"o")}));
        // Several cases share a base, and the kept Pinned would otherwise still be there when the
        // next one is seeded.
        RegDeleteTreeW(HKEY_CURRENT_USER, c.base.c_str());
    }
}

// A guarded key is refused in every spelling: nothing of it changes, in any root, and the log names the key
// as written with the guard that refused it; the entry's other keys still run.
TEST_F(RuleKeysTest, GuardedKeysAreRefusedInEverySpelling) {
    ASSERT_FALSE(sid_.empty());
    // Has to stand before the first Seed into HKEY_USERS or HKEY_CLASSES_ROOT, which would
    // otherwise write to the real hives, and it lasts until the test ends.
    OtherRootsInScratch scratch;
    Seed(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Seeded", L"v");
    Seed(HKEY_CURRENT_USER, L"Software\\Policies\\Seeded", L"v");
    Seed(HKEY_CURRENT_USER, L"Software\\Classes\\Example.Document", L"v");
    Seed(HKEY_CURRENT_USER, L"Software\\Wow6432Node\\Microsoft\\Seeded", L"v");
    Seed(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Seeded", L"v");
    // With the roots redirected, HKU\<SID> and HKCU are separate scratch trees and not two names
    // of one hive. Both are seeded, so an erase would find something to remove whether it followed
    // the path as written or its canonical form.
    Seed(HKEY_USERS, sid_ + L"\\Software\\Microsoft\\Seeded", L"v");
    Seed(HKEY_USERS, sid_ + L"_Classes\\Example.Document", L"v");
    Seed(HKEY_USERS, kOtherSid + L"\\Software\\Example", L"v");
    Seed(HKEY_CLASSES_ROOT, L"Example.Document", L"v");
    // The guard column is the text that follows the quoted key in the log line, mostly with its
    // closing full stop, so that HKCU\Software\Microsoft cannot match a message about a longer
    // key.
    struct Case {
        std::wstring key, guard;
    } cases[] = {
        {L"HKU\\<SID>\\Software\\Microsoft", L"is the guarded key HKCU\\Software\\Microsoft."},
        {L"HKU\\<SID>\\Software", L"is the guarded key HKCU\\Software: a first-level key."},
        {L"HKU\\<SID>", L"is the guarded key HKCU: a registry root."},
        {L"HKU\\<SID>_Classes", L"is the guarded key HKCU\\Software\\Classes."},
        {L"HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\\\CurrentVersion\\",
         L"is the guarded key HKCU\\Software\\Microsoft\\Windows\\CurrentVersion."},
        {L"HKCU\\Software\\Policies", L"is the guarded key HKCU\\Software\\Policies."},
        {L"HKCU\\Software\\Wow6432Node\\Microsoft", L"is the guarded key HKCU\\Software\\Microsoft, in its 32-bit view."},
        {L"HKLM\\Software\\Microsoft", L"is the guarded key HKLM\\Software\\Microsoft."},
        {L"HKU\\" + kOtherSid + L"\\Software\\Example", L"lies in another user's hive"},
        {L"HKCR\\Example.Document", L"lies in HKEY_CLASSES_ROOT"},
    };
    for (const Case& c : cases) {
        const std::wstring key = Replaced(c.key, L"<SID>", sid_);
        SCOPED_TRACE(ToUtf8(key));
        // The log gathers lines over the whole test; emptied here, it can only be satisfied by a
        // refusal from this case.
        log.written.clear();
        // Seeded anew in each round, because the entry's second key erases it every time.
        SeedValues(L"Software\\Example\\Other", {L"o"});
        Snapshot before = Everything();
        // HKLM's Software is merged into both snapshots, so that a key lost in the machine hive
        // shows in the comparison too.
        Merge(before, SnapshotKey(HKEY_LOCAL_MACHINE, L"Software"));
        // The guarded key comes first and a harmless one second: a refusal that ended the whole
        // entry would leave Software\Example\Other standing and fail the case.
        Run(Entry(ToUtf8(L"[Guarded *]\nSection=Tests\nRegKey1=" + key + L"\nRegKey2=HKCU\\Software\\Example\\Other\n")),
            EraseMode::Do);
        Snapshot after = Everything();
        Merge(after, SnapshotKey(HKEY_LOCAL_MACHINE, L"Software"));
        EXPECT_THAT(Compare(before, after).removed,
                    UnorderedElementsAreArray({KeyEntry(L"Software\\Example\\Other"),
                                               ValueEntry(L"Software\\Example\\Other", L"o")}));
        // The expected line is built from the key as the parser read it and not from the row's raw
        // text, because the parser already changes some spellings: it stores HKEY_LOCAL_MACHINE as
        // HKLM, for example.
        EXPECT_THAT(log.Lines(), Contains(HasSubstr(L"Refused: \"" + rules::KeyText(KeyOf(key)) + L"\" " + c.guard)));
    }
}
