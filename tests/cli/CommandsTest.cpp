// The commands run in this process, over sandboxed registry keys and folders: what they read, what they
// do and what they print.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <thread>

#include "CliTestSupport.h"
#include "cli/CliOptions.h"
#include "cli/ConsoleCancel.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "common/WorkSeams.h"
#include "erase/Tracks.h"
#include "junk/JunkFilters.h"
#include "junk/JunkRemoval.h"
#include "support/FileOverwrite.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/Registry.h"
#include "support/TextConvert.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Drives the list, junk, startup and shred commands through RunInProcess and judges a run by its
// exit status, its text or JSON on standard output and its lines on standard error. Two helpers
// beneath the commands, the shred settings and the JSON writer, are called directly. Registry
// values and files are seeded after the sandbox stands and before the command runs, because the
// command reads that state during its run. Status 0 goes with a run that did what it was asked, 1
// with one that left something undone. State that belongs to the whole process, such as the shell
// delete call and the cancel flag, is put back by the test that changes it.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(CliCommands, ListJsonGivesEveryTrackWithItsStoredSelection) {
    RegistrySandbox registry;
    // Value names have to match as they are stored, odd spelling included. "-1" marks a ticked
    // track and "0" an unticked one, so of the three seeded here two come out selected.
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Sweepora", L"browser_Cookies", L"-1");
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Sweepora", L"windows_Delete Clipbpard", L"-1");
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Sweepora", L"app_WinZip", L"0");
    CliResult result = RunInProcess({L"list", L"--json"});
    ASSERT_EQ(result.status, 0) << ToUtf8(result.err);
    nlohmann::json tracks = result.Json()["tracks"];
    ASSERT_EQ(static_cast<int>(tracks.size()), TrackCount());
    for (const TrackInfo& track : TrackCatalogue()) {
        // Ids start at 1 and rows come in id order, so the track with id 2 is row 1. The id check
        // below fails if a row is missing or out of place.
        const nlohmann::json& row = tracks[track.id - 1];
        EXPECT_EQ(row["id"], track.id);
        EXPECT_EQ(Text(row["key"]), track.key);
        // Trimmed, as preview and erase show it.
        EXPECT_EQ(Text(row["caption"]), TrimText(std::wstring(track.caption)));
        EXPECT_EQ(row["selected"], track.id == 2 || track.id == 20) << track.id;
    }
    EXPECT_EQ(Text(tracks[1]["panel"]), L"Browsers");
    EXPECT_EQ(Text(tracks[21]["panel"]), L"MS Office");

    CliResult lines = RunInProcess({L"list"});
    // Each column as wide as its widest cell: every caption starts where the header's does, whatever the panel.
    const std::wstring header = lines.out.substr(0, lines.out.find(L'\n'));
    // The header is the first line, so an offset in it is also a column number, and the rows below
    // are measured against it.
    const size_t caption = header.find(L"CAPTION");
    ASSERT_NE(caption, std::wstring::npos) << ToUtf8(header);
    EXPECT_NE(lines.out.find(L"More Browsers"), std::wstring::npos);
    // Starts just past the header's line feed and takes one line per pass. Only lines that end in
    // a line feed are looked at, and the loop stops when none is left.
    for (size_t at = header.size() + 1, end; (end = lines.out.find(L'\n', at)) != std::wstring::npos; at = end + 1) {
        const std::wstring line = lines.out.substr(at, end - at);
        // Must come before the next check, which reads line[caption] and would run past the end of
        // a shorter line.
        ASSERT_GT(line.size(), caption) << ToUtf8(line);
        // Two blanks before the column and a letter in it: a panel cell wider than its column
        // would push the caption to the right and break one of the two.
        EXPECT_TRUE(line.compare(caption - 2, 2, L"  ") == 0 && line[caption] != L' ') << ToUtf8(line);
    }
    EXPECT_NE(lines.out.find(L"ie.cookies"), std::wstring::npos);
}

TEST(CliCommands, ShredSettingsAreTheMainProgramsStoredOptionsUnlessGiven) {
    RegistrySandbox registry;
    struct Case {
        std::vector<std::wstring> words;
        ShredSettings expected;
    };
    // Takes the words in pairs, option then value, and passes them straight to the settings code.
    // A last word without a partner would be dropped silently, so cases must hold an even number
    // of words.
    auto settingsOf = [](const std::vector<std::wstring>& words) {
        cli::CliArguments args;
        for (size_t i = 0; i + 1 < words.size(); i += 2) args.Add(words[i], words[i + 1]);
        return cli::ShredSettingsOf(args);
    };
    auto same = [](ShredSettings a, ShredSettings b) { return a.method == b.method && a.passes == b.passes; };
    EXPECT_TRUE(same(settingsOf({}), {ShredMethodKind::RandomOnePass, 1}));  // nothing stored: the defaults
    // The main program's key, whatever this program's own name.
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Settings", L"cmbShred_ItemIndex", L"2");
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Settings", L"TrackBar1_Position", L"3");
    // An option replaces its own field and leaves the other as stored. With method 2 and 3 passes
    // stored, "--passes 5" keeps method 2, and "--method 0" keeps the 3 passes although that
    // method is named for one pass.
    const Case cases[] = {
        {{}, {ShredMethodKind::DoDThreePass, 3}},
        {{L"--passes", L"5"}, {ShredMethodKind::DoDThreePass, 5}},
        {{L"--method", L"0"}, {ShredMethodKind::RandomOnePass, 3}},
        {{L"--method", L"1", L"--passes", L"1"}, {ShredMethodKind::RandomTwoPass, 1}},
    };
    for (const Case& c : cases) EXPECT_TRUE(same(settingsOf(c.words), c.expected)) << c.words.size();
    // The method is a whole number from 0 to 2: -1 and 3 lie just outside, the others are no whole
    // numbers. A bad value is refused and does not fall back to the stored one.
    for (const wchar_t* bad : {L"-1", L"3", L"1.5", L"", L"one"})
        EXPECT_THROW(settingsOf({L"--method", bad}), cli::UsageError) << ToUtf8(bad);
    // Passes run from 1 to 5, so 0 and 6 are the nearest wrong values. " 2" shows that a leading
    // blank is not trimmed away.
    for (const wchar_t* bad : {L"0", L"6", L" 2"}) EXPECT_THROW(settingsOf({L"--passes", bad}), cli::UsageError) << ToUtf8(bad);
}

class JunkCommandTest : public SandboxTest {
protected:
    void SetUp() override {
        MakeFolder(scratch / L"tree\\sub");
        WriteFileBytes(scratch / L"tree\\a.tmp", "aaaa");
        WriteFileBytes(scratch / L"tree\\sub\\b.tmp", "bb");
        WriteFileBytes(scratch / L"tree\\sub\\c.bak", "ccc");
        WriteFileBytes(scratch / L"tree\\d.txt", "kept");
    }
    std::vector<std::wstring> Root() const { return {L"--root", scratch / L"tree"}; }
    // Sorted, so that a comparison does not hang on the order in which the scan met the files.
    // Expected lists have to be written in sorted order too, for example tree\a.tmp before
    // tree\sub\b.tmp.
    static std::vector<std::wstring> Paths(const nlohmann::json& files) {
        std::vector<std::wstring> paths;
        for (const auto& file : files) paths.push_back(Text(file["path"]));
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Adds the root to a copy of the words, so callers name only the command and its options. The
    // output counts as piped here; a test that needs a console calls RunInProcess itself.
    CliResult Run(std::vector<std::wstring> words) {
        words.insert(words.end(), {L"--root", scratch / L"tree"});
        return RunInProcess(words);
    }
};

TEST_F(JunkCommandTest, WithoutMasksTheCheckedStoredFiltersOrElseTheCheckedDefaultsAreUsed) {
    // The defaults: "*.tmp" is checked, "*.bak" is not.
    CliResult defaults = Run({L"junk", L"scan", L"--json"});
    ASSERT_EQ(defaults.status, 0) << ToUtf8(defaults.err);
    EXPECT_EQ(Paths(defaults.Json()["files"]), (std::vector<std::wstring>{scratch / L"tree\\a.tmp", scratch / L"tree\\sub\\b.tmp"}));

    WriteStoredFilters({{L"0", L"*.tmp", L"off"}, {L"1", L"*.bak", L"on"}, {L"1", L"d.*", L"on"}});
    CliResult stored = Run({L"junk", L"scan", L"--json"});
    EXPECT_EQ(Paths(stored.Json()["files"]), (std::vector<std::wstring>{scratch / L"tree\\d.txt", scratch / L"tree\\sub\\c.bak"}));

    // Readable lines: date, size and path, then the total.
    CliResult lines = Run({L"junk", L"scan", L"--mask", L"a.tmp"});
    // A mask on the command line takes the place of the stored filters: a.tmp is found although
    // the stored "*.tmp" is switched off and no checked filter matches it.
    EXPECT_EQ(lines.status, 0);
    EXPECT_NE(lines.out.find(L"  4 bytes  " + scratch / L"tree\\a.tmp" + L"\n"), std::wstring::npos) << ToUtf8(lines.out);
    EXPECT_NE(lines.out.find(L"\nFound 1 file, 4 bytes (4 bytes)\n"), std::wstring::npos) << ToUtf8(lines.out);
}

TEST_F(JunkCommandTest, RemoveNamesEachFileItCouldNotRemoveAndExitsWithOne) {
    // A file held open without sharing cannot be deleted; the delete action answers true all the same.
    UniqueFile held(CreateFileW((scratch / L"tree\\sub\\b.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Without this handle the file would simply be deleted, and the test would show nothing about
    // a refusal. The handle stays open to the end of the test.
    ASSERT_TRUE(held);
    CliResult result = Run({L"junk", L"remove", L"--mask", L"*.tmp", L"--action", L"delete", L"--json"});
    EXPECT_EQ(result.status, 1);
    nlohmann::json document = result.Json();
    EXPECT_EQ(Paths(document["removed"]), std::vector<std::wstring>{scratch / L"tree\\a.tmp"});
    const nlohmann::json error{
        {"kind", "file"}, {"path", cli::JsonText(scratch / L"tree\\sub\\b.tmp")}, {"reason", "could not be deleted"}};
    EXPECT_EQ(document["errors"], nlohmann::json::array({error}));
    // Count and bytes cover what was really removed: the 4 bytes of a.tmp, without the 2 bytes of
    // the held b.tmp.
    EXPECT_EQ(document["count"], 1);
    EXPECT_EQ(document["bytes"], 4);
    // The error is also written as a line of its own to standard error, so standard output stays
    // one JSON document that can be parsed.
    EXPECT_EQ(result.err, L"sweepora-cli: " + scratch / L"tree\\sub\\b.tmp" + L": could not be deleted\n");
    EXPECT_FALSE(FileExists(scratch / L"tree\\a.tmp"));
    EXPECT_TRUE(FileExists(scratch / L"tree\\sub\\b.tmp"));
    EXPECT_TRUE(FileExists(scratch / L"tree\\sub\\c.bak"));
}

TEST_F(JunkCommandTest, AShredThatCannotOverwriteAFileNamesItAndLeavesItUnderItsName) {
    // Held with delete sharing but not write sharing: a rename and a delete would go through.
    const std::wstring held = scratch / L"tree\\sub\\b.tmp";
    {
        UniqueFile holder(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        CliResult result = Run({L"junk", L"remove", L"--mask", L"*.tmp", L"--action", L"shred", L"--json"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(Paths(result.Json()["removed"]), std::vector<std::wstring>{scratch / L"tree\\a.tmp"});
        EXPECT_EQ(Paths(result.Json()["errors"]), std::vector<std::wstring>{held});
    }
    // Read after the block has closed the holder, so its share mode plays no part. The old bytes
    // under the old name show that the file was neither overwritten nor renamed.
    EXPECT_EQ(ReadFileBytes(held), "bb");
    EXPECT_FALSE(FileExists(scratch / L"tree\\a.tmp"));
}

TEST_F(JunkCommandTest, RemoveMovesIntoAFolderUnderFreeNamesAndShredsWithTheStoredSettings) {
    // Lies beside the scanned tree, not in it, so the a.tmp placed here is no match of the scan
    // and serves only to occupy the name.
    MakeFolder(scratch / L"moved");
    WriteFileBytes(scratch / L"moved\\a.tmp", "already there");
    CliResult moved = Run({L"junk", L"remove", L"--mask", L"*.tmp", L"--action", L"move", L"--to", scratch / L"moved"});
    EXPECT_EQ(moved.status, 0) << ToUtf8(moved.err);
    EXPECT_EQ(ReadFileBytes(scratch / L"moved\\a.tmp"), "already there");
    EXPECT_EQ(ReadFileBytes(scratch / L"moved\\a (2).tmp"), "aaaa");
    EXPECT_EQ(ReadFileBytes(scratch / L"moved\\b.tmp"), "bb");
    // Sizes right-aligned in one column, so the paths start in one column too.
    EXPECT_NE(moved.out.find(L"Moved  4 bytes  " + scratch / L"tree\\a.tmp" + L"\n"), std::wstring::npos) << ToUtf8(moved.out);
    EXPECT_NE(moved.out.find(L"Moved  2 bytes  " + scratch / L"tree\\sub\\b.tmp" + L"\n"), std::wstring::npos) << ToUtf8(moved.out);
    // 4 + 2 bytes, the two files from the tree. The a.tmp that was in the target before is not
    // part of the sum.
    EXPECT_NE(moved.out.find(L"Removed 2 files, 6 bytes (6 bytes)\n"), std::wstring::npos) << ToUtf8(moved.out);

    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Settings", L"cmbShred_ItemIndex", L"1");
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Settings", L"TrackBar1_Position", L"4");
    CliResult shredded = Run({L"junk", L"remove", L"--mask", L"*.bak", L"--action", L"shred"});
    EXPECT_EQ(shredded.status, 0) << ToUtf8(shredded.err);
    EXPECT_FALSE(FileExists(scratch / L"tree\\sub\\c.bak"));
    // These can be read here because the command ran in this process. They show that the stored
    // index 1 and position 4 were used, as no option named a method or passes.
    EXPECT_EQ(ShredMethod, 1);
    EXPECT_EQ(ShredPasses, 4);
    EXPECT_TRUE(FileExists(scratch / L"tree\\d.txt"));
}

namespace {

// A Recycle Bin that cannot take the file: the shell deletes it for good unless warned, and then it asks;
// the answer is No.
bool BinThatCannotTakeIt(const std::wstring& path, unsigned flags) {
    // A caller that leaves the warning flag out really loses the file here, which the test's last
    // check then notices. With the flag, false is returned and the file is not touched.
    if (!(flags & FOF_WANTNUKEWARNING)) return (flags & FOF_NOCONFIRMATION) && DeleteFileW(path.c_str());
    return false;
}

}  // namespace

TEST_F(JunkCommandTest, AFileTheBinCannotTakeStaysWithAnErrorLine) {
    // The replacement holds for the whole process, so it is taken back straight after the run. An
    // ASSERT between the two calls could return early and leave it in place for later tests.
    ShellDeleteCall previous = SetShellDeleteCall(&BinThatCannotTakeIt);
    CliResult result = Run({L"junk", L"remove", L"--mask", L"a.tmp", L"--action", L"recycle"});
    SetShellDeleteCall(previous);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, L"sweepora-cli: " + scratch / L"tree\\a.tmp" + L": could not be moved to the Recycle Bin\n");
    EXPECT_EQ(ReadFileBytes(scratch / L"tree\\a.tmp"), "aaaa");
}

TEST_F(JunkCommandTest, WhatAlreadyLiesInTheMoveTargetIsNeitherMovedNorCounted) {
    // The target is a folder inside the scanned tree, so the scan meets b.tmp where it would be
    // moved to.
    CliResult moved = Run({L"junk", L"remove", L"--mask", L"*.tmp", L"--action", L"move", L"--to", scratch / L"tree\\sub"});
    EXPECT_EQ(moved.status, 0) << ToUtf8(moved.err);
    EXPECT_EQ(ReadFileBytes(scratch / L"tree\\sub\\b.tmp"), "bb");
    EXPECT_EQ(ReadFileBytes(scratch / L"tree\\sub\\a.tmp"), "aaaa");
    // Moving b.tmp into its own folder would find its own name taken and leave it as "b (2).tmp".
    EXPECT_FALSE(FileExists(scratch / L"tree\\sub\\b (2).tmp"));
    EXPECT_NE(moved.out.find(L"Removed 1 file, 4 bytes (4 bytes)\n"), std::wstring::npos) << ToUtf8(moved.out);
}

TEST_F(JunkCommandTest, TheProgressLineGoesToAConsoleOnly) {
    CliResult piped = RunInProcess({L"junk", L"scan", L"--root", scratch / L"tree", L"--json"}, false);
    EXPECT_EQ(piped.err, L"");
    CliResult console = RunInProcess({L"junk", L"scan", L"--root", scratch / L"tree", L"--json"}, true);
    EXPECT_NE(console.err.find(L"\rScanning: "), std::wstring::npos) << ToUtf8(console.err);
    EXPECT_EQ(console.err.back(), L'\r');  // cleared before the result
    // The same document with and without a console: progress goes to standard error and never
    // mixes with the result.
    EXPECT_EQ(console.out, piped.out);
}

TEST(CliCommands, StartupListJsonOverSeededRunKeys) {
    ProfileSandbox profile;
    WriteRegString(HKEY_CURRENT_USER, kRunKey, L"Tray Tool", L"\"C:\\Tools\\tray.exe\" /min");
    WriteRegString(HKEY_LOCAL_MACHINE, kRunKey, L"Agent \u00e9", L"C:\\Agent\\agent.exe");
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\User\\Run", L"Aside", L"C:\\Aside\\aside.exe");
    const BYTE off[12] = {3};  // switched off in Windows
    // The Run value itself stays where it is. The state comes from this second value, which is
    // tied to it by having the same name.
    WriteRegData(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
                 L"Tray Tool", sizeof(off), off, REG_BINARY);
    WriteRegString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run",
                   L"Run", L"C:\\Policy\\agent.exe");
    CliResult result = RunInProcess({L"startup", L"list", L"--json"});
    ASSERT_EQ(result.status, 0) << ToUtf8(result.err);
    // Documents are compared after parsing, so blanks and the order of members do not count, but
    // the order of the entries does. An entry kept aside is listed under the Run key it belongs
    // to, not under the key that holds it meanwhile.
    nlohmann::json expected = nlohmann::json::parse(R"({"entries":[
        {"name":"Tray Tool","path":"\"C:\\Tools\\tray.exe\" /min","location":"HKCU\\Run",
         "state":"off","readOnly":false,"readable":true,"file":""},
        {"name":"Agent \u00e9","path":"C:\\Agent\\agent.exe","location":"HKLM\\Run","state":"on",
         "readOnly":false,"readable":true,"file":""},
        {"name":"Aside","path":"C:\\Aside\\aside.exe","location":"HKCU\\Run",
         "state":"kept-aside","readOnly":false,"readable":true,"file":""},
        {"name":"Run","path":"C:\\Policy\\agent.exe","location":"HKLM\\Policies\\Run",
         "state":"on","readOnly":true,"readable":true,"file":""}],
        "version":1})");
    EXPECT_EQ(result.Json(), expected) << result.Json().dump(2);

    // A value that holds no text is one row that says so (Windows ignores it), and the rest is still listed.
    DWORD number = 7;
    WriteRegData(HKEY_CURRENT_USER, kRunKey, L"Number", sizeof(number), &number, REG_DWORD);
    CliResult odd = RunInProcess({L"startup", L"list", L"--json"});
    EXPECT_EQ(odd.status, 0);
    const nlohmann::json entries = odd.Json()["entries"];
    ASSERT_EQ(entries.size(), 5u);
    auto row = std::find_if(entries.begin(), entries.end(), [](const nlohmann::json& e) { return e["name"] == "Number"; });
    ASSERT_NE(row, entries.end());
    EXPECT_EQ((*row)["readable"], false);
    EXPECT_EQ((*row)["readOnly"], true);
    CliResult lines = RunInProcess({L"startup", L"list"});
    EXPECT_EQ(lines.status, 0);
    EXPECT_TRUE(lines.out.starts_with(L"STATE ")) << ToUtf8(lines.out);
    const size_t command = lines.out.find(L"COMMAND"), unreadable = lines.out.find(L"Cannot be read as a command line (REG_DWORD)");
    ASSERT_NE(unreadable, std::wstring::npos) << ToUtf8(lines.out);
    // Distance from the line feed before the row, less one, is the column: a line feed at 100 and
    // the text at 140 give column 39. COMMAND stands in the first line, so its offset is already
    // its column.
    EXPECT_EQ(unreadable - lines.out.rfind(L'\n', unreadable) - 1, command) << "in the command's column";
    EXPECT_TRUE(lines.err.empty()) << ToUtf8(lines.err);
}

TEST(CliCommands, ABreakDuringAShredLeavesTheFileInHandWholeNamesWhatWasNotDoneAndExitsWithOne) {
    RegistrySandbox registry;  // the default shred settings: one pass of random data
    ScratchFolder scratch;
    const std::wstring big = scratch / L"big.bin", next = scratch / L"next.txt";
    // Four blocks long, so the break during the first one comes with work left. Only the length is
    // compared afterwards, since some bytes may already be overwritten.
    const std::string original(4 * kOverwriteBlockSize, 'o');
    WriteFileBytes(big, original);
    WriteFileBytes(next, "next content");
    // The console's event arrives on a thread of its own while the first block is written.
    CliResult result;
    {
        // Joining the thread means the break has been handled before the shred goes on, so the
        // outcome does not depend on timing.
        test::WorkProgressHook hook([] { std::thread([] { cli::ConsoleCancel::Handle(CTRL_BREAK_EVENT); }).join(); });
        result = RunInProcess({L"shred", big, next, L"--json"});
    }
    // The flag belongs to the process and outlives the run; left set, it could cancel the work of
    // a later test.
    CancelRequested = false;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, L"sweepora-cli: " + big + L": not shredded: canceled\nsweepora-cli: " + next +
                              L": not shredded: canceled\n");
    EXPECT_EQ(result.Json()["shredded"], nlohmann::json::array());
    EXPECT_EQ(result.Json()["errors"].size(), 2u);
    // The file in hand keeps its name and length; the next one was not touched.
    EXPECT_EQ(ReadFileBytes(big).size(), original.size());
    EXPECT_EQ(ReadFileBytes(next), "next content");
}

TEST(CliCommands, JsonTextsAreValidUtf8EvenForALoneSurrogate) {
    CapturedOutput output;
    // The high half before "z" and the low half before the emoji have no partner and each become
    // U+FFFD, while the emoji, a proper pair, comes through unchanged. The letter z also ends the
    // hex escape, as it is no hex digit.
    cli::WriteJson(output, {{"path", cli::JsonText(L"C:\\a\xD800z\xDC00\U0001F600.txt")}});
    EXPECT_EQ(Text(nlohmann::json::parse(ToUtf8(output.out))["path"]), L"C:\\a\uFFFDz\uFFFD\U0001F600.txt");
}

}  // namespace
