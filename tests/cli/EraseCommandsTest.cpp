// sweepora-cli preview and erase: a preview changes nothing, and the erase then removes exactly what the
// preview listed (through the real program); the ways of naming tracks and the usage errors.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <set>

#include "cli/CliTestSupport.h"
#include "common/Clipboard.h"
#include "common/OtherErase.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "common/Snapshot.h"
#include "app/PanelSelections.h"
#include "engine/Dustvane.h"
#include "erase/RunLog.h"
#include "options/ScheduledErase.h"
#include "erase/RecycleBin.h"
#include "erase/RunHistory.h"
#include "erase/RunLog.h"
#include "support/Registry.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Compares what preview and erase report with what is on disk and in the registry afterwards.
// Tests that use RunInProcess work in a ProfileSandbox; those that start the real program lend it
// keys of the user's own registry through SeededUserKey and, for the temp folder, change its
// environment through ScopedVariable. SeededUserKey empties its key when it is made, so values are
// seeded after it, and its destructor puts the old content back. EntriesOf and Covered translate
// reported items into snapshot entries, so that the two sides can be checked against each other.
// Status 0 means done, 1 that something stayed, failed or did not run, and 2 a wrong command line.
constexpr wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
constexpr wchar_t kWinRar[] = L"Software\\WinRAR";
constexpr wchar_t kUserRoot[] = L"HKEY_CURRENT_USER\\";

// An environment variable of this process (and so of the programs it starts) for a scope.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        // 32767 characters and the terminating null are the most a Windows environment variable
        // can hold, so a value that is set fits.
        wchar_t old[32768];
        DWORD length = GetEnvironmentVariableW(name, old, 32768);
        // A length of 0 means that the variable is not set, or is empty. old_ then stays without a
        // value, and the destructor removes the variable.
        if (length && length < 32768) old_ = std::wstring(old, length);
        SetEnvironmentVariableW(name, value.c_str());
    }
    // Passing nullptr removes the variable, which is not the same as setting it to an empty text.
    ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// The snapshot entries an item of the program's JSON stands for, as prefixes: an entry is covered by an
// item when it is the item's entry or lies below a folder or key item.
std::vector<std::wstring> EntriesOf(const nlohmann::json& item, const std::wstring& temp) {
    const std::string kind = item["kind"];
    // Cuts the temp folder and its backslash off the path, as snapshot entries are relative. A
    // path from elsewhere gets a "?", which no file name can contain, so it covers nothing and a
    // wrongly removed entry still shows.
    auto relativeToTemp = [&](std::wstring path) {
        return path.rfind(temp + L"\\", 0) == 0 ? path.substr(temp.size() + 1) : L"?" + path;
    };
    auto userKey = [&](std::wstring key) {
        // std::size counts the terminating null, hence the minus one.
        // HKEY_CURRENT_USER\Software\WinRAR becomes Software\WinRAR, the form in which the
        // snapshots name keys.
        return key.rfind(kUserRoot, 0) == 0 ? key.substr(std::size(kUserRoot) - 1) : L"?" + key;
    };
    if (kind == "file") {
        std::wstring path = relativeToTemp(Text(item["path"]));
        // A backslash at the end marks a folder. "setup\" gives "D setup" for the folder itself,
        // and "F setup\" and "D setup\" for what lies below, so "F setup\part.bin" is covered.
        if (path.ends_with(L"\\")) {
            path.pop_back();
            return {L"D " + path, L"F " + path + L"\\", L"D " + path + L"\\"};
        }
        return {L"F " + path};
    }
    if (kind == "registry-key") {
        std::wstring key = userKey(Text(item["key"]));
        // The key itself, the keys below it, the values of those keys, and after the bar the key's
        // own values.
        return {KeyEntry(key), L"K " + key + L"\\", L"V " + key + L"\\", L"V " + key + L"|"};
    }
    if (kind == "registry-value") return {ValueEntry(userKey(Text(item["key"])), Text(item["name"]))};
    // An item of another kind turns into an entry that matches nothing in a snapshot, so it cannot
    // excuse a removal.
    return {L"? " + FromUtf8(item.dump())};
}

bool Covered(const std::wstring& entry, const std::vector<std::wstring>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::wstring& prefix) {
        // Only an entry that ends in a backslash or a bar works as a prefix; others must match
        // whole. "F a.tmp" therefore does not cover "F a.tmp.bak". The prefixes must not be empty,
        // as back() is called on them.
        return entry == prefix || ((prefix.back() == L'\\' || prefix.back() == L'|') && entry.rfind(prefix, 0) == 0);
    });
}

// Joins the items of all tracks in the order of the document, so two results compare equal only
// when the items also come in the same order.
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
    // Made before the values are seeded, because the constructor deletes whatever the key holds.
    SeededUserKey runMru(kRunMru), winRar(kWinRar);
    SeedValues(kRunMru, {L"a", L"b", L"MRUList"});
    SeedValues(std::wstring(kWinRar) + L"\\ArcHistory", {L"0", L"1"});
    SeedValues(std::wstring(kWinRar) + L"\\General", {L"LastFolder", L"Theme"});
    // Both names are set because Windows asks TMP before TEMP for the temp folder. The started
    // program inherits them, as it is given no environment of its own.
    ScopedVariable tmp(L"TMP", temp.Path()), temp2(L"TEMP", temp.Path());
    // Folder and keys go into one snapshot, so a single comparison covers everything the three
    // tracks may touch here.
    auto snapshot = [&] {
        Snapshot all = SnapshotFolder(temp.Path());
        Merge(all, SnapshotKey(HKEY_CURRENT_USER, kRunMru));
        Merge(all, SnapshotKey(HKEY_CURRENT_USER, kWinRar));
        return all;
    };
    const Snapshot before = snapshot();
    // Names tracks by key and by id in one line; the check for three tracks below shows that both
    // forms are taken together.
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
    // Same items in the same order as the preview gave, so the list checked against the snapshots
    // below speaks for both commands.
    EXPECT_EQ(ItemsOf(erase.Json()), planned);
    EXPECT_EQ(erase.Json()["bytes"], preview.Json()["bytes"]);

    std::vector<std::wstring> listed;
    for (const auto& item : planned)
        for (const std::wstring& entry : EntriesOf(item, temp.Path())) listed.push_back(entry);
    const Snapshot after = snapshot();
    SnapshotDifference difference = Compare(before, after);
    EXPECT_TRUE(difference.added.empty());
    EXPECT_TRUE(difference.changed.empty());
    // One direction: nothing disappeared that was not listed. The loop after it checks the other,
    // that what was listed is gone.
    for (const std::wstring& entry : difference.removed) EXPECT_TRUE(Covered(entry, listed)) << ToUtf8(entry);
    // Entries that end in a backslash or a bar are prefixes only and name nothing that could be
    // present, so they are passed over.
    for (const std::wstring& entry : listed)
        if (entry.back() != L'\\' && entry.back() != L'|') {
            EXPECT_FALSE(after.count(entry)) << ToUtf8(entry);
        }
    // What the tracks do not take stays.
    EXPECT_TRUE(after.count(ValueEntry(std::wstring(kWinRar) + L"\\General", L"Theme")));
    EXPECT_FALSE(after.count(L"F report.tmp"));
    EXPECT_FALSE(after.count(ValueEntry(kRunMru, L"a")));
}

TEST(EraseCommands, TracksAreNamedOneWayAndAWrongLineDoesNothing) {
    ProfileSandbox profile;
    // Lies in the folder that track 18 empties. A refused line that still ran the track would take
    // this file along.
    WriteFileBytes(profile.Folder(kTempFolder) + L"\\left.tmp", "stays");
    // The numbers sit just past the limits: method 3 after 2, passes 6 after 5. 47000000000 is
    // more than a 32-bit int can hold (2147483647) and must be refused like any unknown id.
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
        // 2 keeps a wrong command line apart from 1, the answer of a run that left something
        // undone. Nothing goes to standard output, so a script reading it gets no half result.
        EXPECT_EQ(result.status, 2) << c.why;
        EXPECT_TRUE(result.out.empty()) << c.why;
        EXPECT_FALSE(result.err.empty()) << c.why;
    }
    EXPECT_EQ(ReadFileBytes(profile.Folder(kTempFolder) + L"\\left.tmp"), "stays");
}

TEST(EraseCommands, AFileThatStaysIsNamedAndTheEraseAnswersOne) {
    ProfileSandbox profile;
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\gone.tmp", "x");
    WriteFileBytes(temp + L"\\held.tmp", "y");
    // Opened without any sharing, so the file cannot be deleted while this handle lives, which is
    // until the test ends. Preview and erase both meet it.
    UniqueFile held(CreateFileW((temp + L"\\held.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    // A preview that finds an item that would stay answers one too, and names it.
    CliResult preview = RunInProcess({L"preview", L"18"});
    EXPECT_EQ(preview.status, 1) << ToUtf8(preview.err);
    EXPECT_NE(preview.out.find(L"would stay: " + temp + L"\\held.tmp"), std::wstring::npos) << ToUtf8(preview.out);
    EXPECT_NE(preview.err.find(L"sweepora-cli: " + temp + L"\\held.tmp: "), std::wstring::npos) << ToUtf8(preview.err);
    // The preview reports the held file but leaves the other one too, so the erase below starts
    // from the same state.
    EXPECT_TRUE(FileExists(temp + L"\\gone.tmp"));

    CliResult erase = RunInProcess({L"erase", L"18", L"--json"});
    EXPECT_EQ(erase.status, 1);
    EXPECT_NE(erase.err.find(temp + L"\\held.tmp"), std::wstring::npos) << ToUtf8(erase.err);
    const nlohmann::json track = erase.Json()["tracks"][0];
    // The track was given as 18, but the document names it by its key.
    EXPECT_EQ(track["key"], "windows.temp");
    ASSERT_EQ(track["errors"].size(), 1u);
    EXPECT_EQ(Text(track["errors"][0]["path"]), temp + L"\\held.tmp");
    EXPECT_EQ(track["errors"][0]["kind"], "file");
    EXPECT_FALSE(Text(track["errors"][0]["reason"]).empty());
    // One file that stays does not keep the track from removing the rest.
    EXPECT_FALSE(FileExists(temp + L"\\gone.tmp"));
}

TEST(EraseCommands, AFolderLinkInTheTempFolderGoesAloneAndTheEraseAnswersZero) {
    ProfileSandbox profile;
    ScratchFolder elsewhere;
    MakeFolder(elsewhere / L"inner");
    WriteFileBytes(elsewhere / L"precious.doc", "keep me");
    WriteFileBytes(elsewhere / L"inner\\also.doc", "and me");
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\gone.tmp", "x");
    ASSERT_TRUE(MakeHostSymlink(elsewhere.Path(), temp + L"\\link"));

    CliResult erase = RunInProcess({L"erase", L"windows.temp"});
    RemoveHostSymlink(temp + L"\\link");  // where the system could not remove it
    EXPECT_EQ(erase.status, 0) << ToUtf8(erase.err);
    // No message either: the link is not treated as an item that stays.
    EXPECT_TRUE(erase.err.empty()) << ToUtf8(erase.err);
    EXPECT_FALSE(FileExists(temp + L"\\gone.tmp"));
    // One file directly behind the link and one a level deeper: a delete that went through the
    // link would have taken them.
    EXPECT_EQ(ReadFileBytes(elsewhere / L"precious.doc"), "keep me");
    EXPECT_EQ(ReadFileBytes(elsewhere / L"inner\\also.doc"), "and me");
}

TEST(EraseCommands, ATrackThatFailsIsNamedAndTheTracksAfterItStillRun) {
    // Another program holds the clipboard through the whole erase.
    SeededUserKey runMru(kRunMru);
    SeedValues(kRunMru, {L"a", L"MRUList"});
    ClipboardHolder holder;
    ASSERT_TRUE(holder.Holds());
    // The track that must fail is named first, so a completed second track proves that the run
    // went on after the failure.
    CliResult erase = RunProgram({L"erase", L"windows.clipboard", L"windows.run-history", L"--json"});
    EXPECT_EQ(erase.status, 1);
    const nlohmann::json tracks = erase.Json()["tracks"];
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]["status"], "failed");
    EXPECT_EQ(tracks[0]["errors"], nlohmann::json::parse(
                                       R"([{"kind": "track", "key": "windows.clipboard", "reason": "Cannot open clipboard"}])"));
    EXPECT_EQ(tracks[1]["status"], "completed");
    // The two seeded values, "a" and "MRUList", count as one item each.
    EXPECT_EQ(tracks[1]["items"].size(), 2u);
    EXPECT_NE(erase.err.find(L"Cannot open clipboard"), std::wstring::npos) << ToUtf8(erase.err);
    TRegistry registry;
    // The key must still be there: the track removes its values, not the key.
    ASSERT_TRUE(registry.OpenKeyReadOnly(kRunMru));
    EXPECT_TRUE(registry.GetValueNames().empty());
    // The run's log says so too, and ends with its summary.
    const std::string log = ReadFileBytes(Text(erase.Json()["log"]));
    EXPECT_NE(log.find("failed: Cannot open clipboard"), std::string::npos) << log;
    EXPECT_NE(log.find("Completed. Removed 2 items"), std::string::npos) << log;
    // The History holds the console's run as it holds the window's.
    const std::vector<RunRecord> history = ReadRunHistory(RunLog::Folder());
    // Found by the path of its log, because the folder belongs to the user and may hold records of
    // other runs.
    auto run = std::find_if(history.begin(), history.end(),
                            [&](const RunRecord& record) { return SameText(record.log, Text(erase.Json()["log"])); });
    ASSERT_NE(run, history.end());
    EXPECT_TRUE(run->finished);
    EXPECT_EQ(run->items, 2);
    // The failed track left no item that counts as staying, yet it is one of the two tracks in the
    // record.
    EXPECT_EQ(run->stays, 0);
    EXPECT_EQ(run->tracks.size(), 2u);
}

TEST(EraseCommands, OneEraseAtATimeTheSecondWaitsOrWithNoWaitGivesUp) {
    SeededUserKey runMru(kRunMru);
    SeedValues(kRunMru, {L"a", L"MRUList"});
    // A missing key and an empty one both give 0, so the count says only whether history is left,
    // not in which way it went.
    auto valuesLeft = [] {
        TRegistry registry;
        return registry.OpenKeyReadOnly(kRunMru) ? registry.GetValueNames().size() : 0u;
    };
    OtherErase other;
    ASSERT_TRUE(other.Holds());

    CliResult refused = RunProgram({L"erase", L"windows.run-history", L"--no-wait", L"--json"});
    EXPECT_EQ(refused.status, 1);
    // The line feed right after "running" tells this message from the one for waiting, which goes
    // on with "; waiting for it to end".
    EXPECT_NE(refused.err.find(L"sweepora-cli: another erase is running\n"), std::wstring::npos) << ToUtf8(refused.err);
    EXPECT_EQ(refused.Json()["tracks"][0]["status"], "not-run");
    // Both values are still there, so "not-run" is true of the registry as well as of the report.
    EXPECT_EQ(valuesLeft(), 2u);

    // Without --no-wait it says that it waits, and runs once the other erase has ended.
    // Long enough for the program to have started on a loaded machine.
    other.ReleaseAfter(6000);
    // Does not return until the program has ended, so the release had to be arranged beforehand.
    // Its 6 seconds stay well within the 60 that RunCommandLine allows.
    CliResult waited = RunProgram({L"erase", L"windows.run-history"});
    EXPECT_EQ(waited.status, 0) << ToUtf8(waited.err);
    EXPECT_NE(waited.err.find(L"another erase is running; waiting for it to end"), std::wstring::npos) << ToUtf8(waited.err);
    EXPECT_EQ(valuesLeft(), 0u);
}

TEST(EraseCommands, WithoutARunLogTheEraseGoesOnAndSaysSo) {
    ProfileSandbox profile;
    // The log folder's place is taken by a file.
    const std::wstring sweepora = profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Sweepora";
    MakeFolder(sweepora);
    // A file of that name makes it impossible to create the folder, so no log can be opened.
    WriteFileBytes(sweepora + L"\\Logs", "not a folder");
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\gone.tmp", "x");
    CliResult erase = RunInProcess({L"erase", L"18", L"--json"});
    // A missing log is a message, not a failure: the track completes and the status stays 0.
    EXPECT_EQ(erase.status, 0) << ToUtf8(erase.err);
    EXPECT_NE(erase.err.find(L"sweepora-cli: no log is kept of this run: "), std::wstring::npos) << ToUtf8(erase.err);
    const nlohmann::json document = erase.Json();
    // The member is left out altogether rather than given as an empty text, so a reader has to
    // test for it.
    EXPECT_FALSE(document.contains("log"));
    EXPECT_EQ(document["tracks"][0]["status"], "completed");
    EXPECT_FALSE(FileExists(temp + L"\\gone.tmp"));
    EXPECT_EQ(ReadFileBytes(sweepora + L"\\Logs"), "not a folder");
}

// The shell of Wine gives the bin's items by their bare names: nothing reaches them to shred, so the preview
// and the erase name the item and the bin as staying, and the erase leaves the bin as it is.
TEST(EraseCommands, TheRecycleBinIsAnItemOfItsOwnKind) {
    ScratchFolder scratch;
    // The process id keeps the name apart from files that other runs may have left in the bin.
    const std::wstring name = L"recycled-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    WriteFileBytes(scratch / name, "12345");
    std::wstring from = scratch / name;
    // SHFileOperation takes a list of paths that ends with an extra null; without it the call
    // would read on past the path.
    from.append(2, L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // FOF_ALLOWUNDO is what sends the file to the bin instead of deleting it; the other flags keep
    // the shell from showing anything.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ASSERT_EQ(SHFileOperationW(&operation), 0);
    for (const wchar_t* command : {L"preview", L"erase"}) {
        SCOPED_TRACE(ToUtf8(command));
        CliResult result = RunInProcess({command, L"windows.recycle-bin", L"--json"});
        EXPECT_EQ(result.status, 1);
        const nlohmann::json errors = result.Json()["tracks"][0]["errors"];
        auto bin = std::find_if(errors.begin(), errors.end(), [](const nlohmann::json& item) { return item["kind"] == "recycle-bin"; });
        ASSERT_NE(bin, errors.end()) << errors.dump(2);
        // At least one, not exactly one, since the bin may have held other items before.
        EXPECT_GE((*bin)["count"].get<int>(), 1);
        EXPECT_TRUE(bin->contains("bytes"));
        EXPECT_FALSE(bin->contains("path"));
        // The whole object is compared. Its path is the bare name and its size is given as 0
        // although the file held 5 bytes.
        const nlohmann::json item = {{"kind", "file"}, {"path", ToUtf8(name)}, {"bytes", 0}, {"reason", ToUtf8(kBinItemWithoutPath)}};
        EXPECT_NE(std::find(errors.begin(), errors.end(), item), errors.end()) << errors.dump(2);
    }
    // The bin is left as empty as the prefix had it.
    TDustvane().EmptyRecycleBin();
}

TEST(EraseCommands, TheScheduledTasksCommandLineErasesTheSelectionWritesItsLogAndPrintsNothing) {
    // Emptying the selection key first leaves the track seeded below as the only ticked one,
    // whatever the user had chosen.
    SeededUserKey runMru(kRunMru), selection(kSelectionsKey);
    SeedValues(kRunMru, {L"a", L"MRUList"});
    SeededUserKey winRar(kWinRar);
    SeedValues(std::wstring(kWinRar) + L"\\ArcHistory", {L"0"});
    WriteRegString(HKEY_CURRENT_USER, kSelectionsKey, SelectionValueName(*FindTrack(std::wstring_view(L"windows.run-history"))), L"-1");
    // The names "." and ".." are collected too, which does no harm because they cancel out when
    // the two sets are compared. A folder that does not exist gives an empty set.
    auto logs = [] {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((RunLog::Folder() + L"\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return names;
        do names.insert(found.cFileName);
        while (FindNextFileW(find, &found));
        FindClose(find);
        return names;
    };
    const std::set<std::wstring> logsBefore = logs();

    // The program and arguments exactly as the task's definition names them.
    SYSTEMTIME now;
    GetLocalTime(&now);
    Options daily;
    daily.scheduleKind = static_cast<int>(ScheduleKind::Daily);
    // The definition is written and read back, so the command line that runs below is taken from
    // the XML itself and not put together by the test.
    const TScheduledEraseTask task = ReadScheduledEraseXml(ScheduledEraseXml(daily, BuiltProgramFolder(), now));
    CliResult run = RunCommandLine(task.program + L" " + task.arguments, task.workingFolder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, L"");
    EXPECT_EQ(run.err, L"");
    TRegistry registry;
    // A key that is gone counts as erased just like one without values.
    EXPECT_TRUE(!registry.OpenKeyReadOnly(kRunMru) || registry.GetValueNames().empty());
    // A track that is not ticked stays.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kWinRar) + L"\\ArcHistory"));
    // The run's log is new (the oldest logs make room for it), and names what the run did.
    std::vector<std::wstring> added;
    for (const std::wstring& name : logs())
        if (!logsBefore.contains(name)) added.push_back(name);
    // Has to stop the test when it fails, because the next line reads added[0].
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(ReadFileBytes(RunLog::Folder() + L"\\" + added[0]).find("Run History"), std::string::npos);
}
