// sweepora-cli preview and erase: a preview changes nothing, and the erase then removes exactly what the
// preview listed (through the real program); the ways of naming tracks and the usage errors.
#include <algorithm>
#include <set>

#include "cli/CliTestSupport.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "common/Snapshot.h"
#include "support/Registry.h"
#include "ui/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Checks preview and erase against each other and against the disk and registry. The first test
// starts the real program, so it seeds the user's own registry keys and points TMP and TEMP at a
// scratch folder; the others run in process over a ProfileSandbox. The first test turns the JSON
// items into snapshot entries with EntriesOf and matches them through Covered with the difference
// between a snapshot before and one after. Seeding and variables have to be in place before the
// program starts, and the first snapshot has to be taken before the preview.
constexpr wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
constexpr wchar_t kWinRar[] = L"Software\\WinRAR";
constexpr wchar_t kUserRoot[] = L"HKEY_CURRENT_USER\\";

// An environment variable of this process (and so of the programs it starts) for a scope.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[32768];
        // A length of 0 means nothing was read, and one of 32768 or more that the value did not
        // fit. In both cases old_ stays empty.
        DWORD length = GetEnvironmentVariableW(name, old, 32768);
        if (length && length < 32768) old_ = std::wstring(old, length);
        SetEnvironmentVariableW(name, value.c_str());
    }
    // A null value deletes the variable, which is the way back when there was none before.
    ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// A key of the user's own registry (the program started by the test cannot see a redirected one), removed
// with everything below it afterwards.
class SeededUserKey {
public:
    // Clears the key first, so the snapshot before the run holds the seeded values and no others.
    // It reads key_, not key, which has been moved from by then.
    explicit SeededUserKey(std::wstring key) : key_(std::move(key)) { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }
    ~SeededUserKey() { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

private:
    std::wstring key_;
};

// The snapshot entries an item of the program's JSON stands for, as prefixes: an entry is covered by an
// item when it is the item's entry or lies below a folder or key item.
std::vector<std::wstring> EntriesOf(const nlohmann::json& item, const std::wstring& temp) {
    const std::string kind = item["kind"];
    // Snapshot entries are relative to the temp folder, so "report.tmp" in it becomes "F
    // report.tmp". A path outside gets a "?" in front and therefore covers no entry.
    auto relativeToTemp = [&](std::wstring path) {
        return path.rfind(temp + L"\\", 0) == 0 ? path.substr(temp.size() + 1) : L"?" + path;
    };
    // std::size counts the terminating null too, hence the minus one: 19 characters in the array,
    // 18 to cut off.
    auto userKey = [&](std::wstring key) {
        return key.rfind(kUserRoot, 0) == 0 ? key.substr(std::size(kUserRoot) - 1) : L"?" + key;
    };
    if (kind == "file") {
        std::wstring path = relativeToTemp(Text(item["path"]));
        // A closing backslash marks a folder. "setup\" gives the exact entry "D setup" and the
        // prefixes "F setup\" and "D setup\", so "F setup\part.bin" is covered without being
        // listed itself.
        if (path.ends_with(L"\\")) {
            path.pop_back();
            return {L"D " + path, L"F " + path + L"\\", L"D " + path + L"\\"};
        }
        return {L"F " + path};
    }
    if (kind == "registry-key") {
        std::wstring key = userKey(Text(item["key"]));
        // In order: the key itself, the keys below it, the values of those keys, and the key's own
        // values, which follow a "|".
        return {KeyEntry(key), L"K " + key + L"\\", L"V " + key + L"\\", L"V " + key + L"|"};
    }
    if (kind == "registry-value") return {ValueEntry(userKey(Text(item["key"])), Text(item["name"]))};
    // An unknown kind yields a text that matches no entry, so whatever such an item removed shows
    // up as not covered.
    return {L"? " + FromUtf8(item.dump())};
}

bool Covered(const std::wstring& entry, const std::vector<std::wstring>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::wstring& prefix) {
        // Only a prefix that ends in a backslash or "|" may match the start of an entry. All
        // others must be equal, so "F report.tmp" does not cover "F report.tmp2". Prefixes must
        // not be empty, because back() is read.
        return entry == prefix || (prefix.back() == L'\\' || prefix.back() == L'|') && entry.rfind(prefix, 0) == 0;
    });
}

// Flattens the items of all tracks in their order, so comparing two such lists also compares the
// order.
nlohmann::json ItemsOf(const nlohmann::json& document) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& track : document["tracks"])
        for (const auto& item : track["items"]) items.push_back(item);
    return items;
}

}  // namespace

TEST(EraseCommands, PreviewChangesNothingAndTheEraseRemovesExactlyWhatItListed) {
    ScratchFolder temp;  // the temp folder of the started program
    WriteFileBytes(temp / L"report.tmp", "a secret report");
    MakeFolder(temp / L"setup");
    WriteFileBytes(temp / L"setup\\part.bin", "more secrets");
    SeededUserKey runMru(kRunMru), winRar(kWinRar);
    SeedValues(kRunMru, {L"a", L"b", L"MRUList"});
    SeedValues(std::wstring(kWinRar) + L"\\ArcHistory", {L"0", L"1"});
    SeedValues(std::wstring(kWinRar) + L"\\General", {L"LastFolder", L"Theme"});
    // The started program inherits the environment as it is at its start, so this comes before the
    // first RunProgram. Declared after the folder, the variables are also restored before the
    // folder goes.
    ScopedVariable tmp(L"TMP", temp.Path()), temp2(L"TEMP", temp.Path());
    // Folder and both keys go into one snapshot, so a single comparison shows a change in any of
    // them.
    auto snapshot = [&] {
        Snapshot all = SnapshotFolder(temp.Path());
        Merge(all, SnapshotKey(HKEY_CURRENT_USER, kRunMru));
        Merge(all, SnapshotKey(HKEY_CURRENT_USER, kWinRar));
        return all;
    };
    const Snapshot before = snapshot();
    const std::vector<std::wstring> tracks{L"windows.temp", L"15", L"apps.winrar", L"--json"};

    std::vector<std::wstring> previewWords{L"preview"};
    previewWords.insert(previewWords.end(), tracks.begin(), tracks.end());
    CliResult preview = RunProgram(previewWords);
    ASSERT_EQ(preview.status, 0) << ToUtf8(preview.err);
    EXPECT_EQ(snapshot(), before);
    const nlohmann::json planned = ItemsOf(preview.Json());
    EXPECT_EQ(preview.Json()["tracks"].size(), 3u);

    std::vector<std::wstring> eraseWords{L"erase"};
    eraseWords.insert(eraseWords.end(), tracks.begin(), tracks.end());
    CliResult erase = RunProgram(eraseWords);
    EXPECT_EQ(erase.status, 0) << ToUtf8(erase.err);
    EXPECT_EQ(ItemsOf(erase.Json()), planned);
    EXPECT_EQ(erase.Json()["bytes"], preview.Json()["bytes"]);

    std::vector<std::wstring> listed;
    for (const auto& item : planned)
        for (const std::wstring& entry : EntriesOf(item, temp.Path())) listed.push_back(entry);
    const Snapshot after = snapshot();
    SnapshotDifference difference = Compare(before, after);
    EXPECT_TRUE(difference.added.empty());
    EXPECT_TRUE(difference.changed.empty());
    // Two directions are needed for "exactly": everything that went was listed, and everything
    // listed is gone. The second loop skips the prefixes, since they are not entries themselves.
    for (const std::wstring& entry : difference.removed) EXPECT_TRUE(Covered(entry, listed)) << ToUtf8(entry);
    for (const std::wstring& entry : listed)
        if (entry.back() != L'\\' && entry.back() != L'|') EXPECT_FALSE(after.count(entry)) << ToUtf8(entry);
    // What the tracks do not take stays.
    EXPECT_TRUE(after.count(ValueEntry(std::wstring(kWinRar) + L"\\General", L"Theme")));
    // Named outright, because the loops above would also pass if nothing had been listed and
    // nothing removed.
    EXPECT_FALSE(after.count(L"F report.tmp"));
    EXPECT_FALSE(after.count(ValueEntry(kRunMru, L"a")));
}

TEST(EraseCommands, TracksAreNamedOneWayAndAWrongLineDoesNothing) {
    ProfileSandbox profile;
    WriteFileBytes(profile.Folder(ui::kTempFolder) + L"\\left.tmp", "stays");
    // Where a case names track 18, that is the temp folder with left.tmp in it, so a line that is
    // refused too late loses the file. A good track beside a bad one must not be erased either.
    // 47000000000 does not fit into 32 bits and must not wrap round to a valid id.
    struct {
        std::vector<std::wstring> words;
        const char* why;
    } cases[] = {
        {{L"preview"}, "no tracks"},
        {{L"erase"}, "no tracks"},
        {{L"erase", L"--all", L"18"}, "two ways"},
        {{L"erase", L"--all", L"--selected"}, "two ways"},
        {{L"erase", L"18", L"no.such-track"}, "unknown key"},
        {{L"erase", L"0"}, "unknown id"},
        {{L"erase", L"47000000000"}, "unknown id"},
        {{L"erase", L"18", L"--method", L"3"}, "method out of range"},
        {{L"erase", L"18", L"--passes", L"6"}, "passes out of range"},
        {{L"preview", L"18", L"--passes", L"2"}, "no such option for preview"},
    };
    for (const auto& c : cases) {
        CliResult result = RunInProcess(c.words);
        EXPECT_EQ(result.status, 2) << c.why;
        EXPECT_TRUE(result.out.empty()) << c.why;
        EXPECT_FALSE(result.err.empty()) << c.why;
    }
    EXPECT_EQ(ReadFileBytes(profile.Folder(ui::kTempFolder) + L"\\left.tmp"), "stays");
}

TEST(EraseCommands, AFileThatStaysIsNamedAndTheEraseAnswersOne) {
    ProfileSandbox profile;
    const std::wstring temp = profile.Folder(ui::kTempFolder);
    WriteFileBytes(temp + L"\\gone.tmp", "x");
    WriteFileBytes(temp + L"\\held.tmp", "y");
    UniqueFile held(CreateFileW((temp + L"\\held.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    // A file that would stay is no failure of the preview, so it answers 0, whereas the erase
    // below answers 1 for the same file.
    CliResult preview = RunInProcess({L"preview", L"18"});
    EXPECT_EQ(preview.status, 0) << ToUtf8(preview.err);
    EXPECT_NE(preview.out.find(L"would stay: " + temp + L"\\held.tmp"), std::wstring::npos) << ToUtf8(preview.out);
    EXPECT_TRUE(FileExists(temp + L"\\gone.tmp"));

    CliResult erase = RunInProcess({L"erase", L"18", L"--json"});
    EXPECT_EQ(erase.status, 1);
    EXPECT_NE(erase.err.find(temp + L"\\held.tmp"), std::wstring::npos) << ToUtf8(erase.err);
    const nlohmann::json track = erase.Json()["tracks"][0];
    EXPECT_EQ(track["key"], "windows.temp");
    ASSERT_EQ(track["errors"].size(), 1u);
    EXPECT_EQ(Text(track["errors"][0]["path"]), temp + L"\\held.tmp");
    EXPECT_FALSE(FileExists(temp + L"\\gone.tmp"));
}

TEST(EraseCommands, AFolderLinkInTheTempFolderGoesAloneAndTheEraseAnswersZero) {
    ProfileSandbox profile;
    ScratchFolder elsewhere;
    MakeFolder(elsewhere / L"inner");
    WriteFileBytes(elsewhere / L"precious.doc", "keep me");
    WriteFileBytes(elsewhere / L"inner\\also.doc", "and me");
    const std::wstring temp = profile.Folder(ui::kTempFolder);
    WriteFileBytes(temp + L"\\gone.tmp", "x");
    // The link leads out of the temp folder. An erase that followed it would take precious.doc and
    // inner\also.doc; only the link itself may go.
    ASSERT_TRUE(MakeHostSymlink(elsewhere.Path(), temp + L"\\link"));

    CliResult erase = RunInProcess({L"erase", L"windows.temp"});
    RemoveHostSymlink(temp + L"\\link");  // where the system could not remove it
    EXPECT_EQ(erase.status, 0) << ToUtf8(erase.err);
    EXPECT_TRUE(erase.err.empty()) << ToUtf8(erase.err);
    EXPECT_FALSE(FileExists(temp + L"\\gone.tmp"));
    EXPECT_EQ(ReadFileBytes(elsewhere / L"precious.doc"), "keep me");
    EXPECT_EQ(ReadFileBytes(elsewhere / L"inner\\also.doc"), "and me");
}
