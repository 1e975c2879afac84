// The README's section on JSON documents against what the program writes: every field name a command's
// real document holds is named in that command's paragraph (or, for the fields every document shares, in
// the section's opening).
#include <set>

#include "cli/CliTestSupport.h"
#include "common/PolicyValues.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Cuts the section out of the README, heading included. The blank in "\n## " keeps a "###" heading
// inside the section from ending it. When no such heading follows, the count is so large that
// substr stops at the end of the text.
std::string JsonSection() {
    const std::string readme = ReadmeText();
    const size_t begin = readme.find("### JSON documents");
    EXPECT_NE(begin, std::string::npos);
    return readme.substr(begin, readme.find("\n## ", begin) - begin);
}

// The paragraph of one command ("- `junk scan`: ..." up to the next one), and the section's opening.
std::string Paragraph(const std::string& section, const std::string& command) {
    // The closing backtick makes the name match whole, and only as the first one of a list item:
    // in "- `preview` and `erase`: ..." the paragraph is found by preview, not by erase.
    const size_t begin = section.find("- `" + command + "`");
    if (begin == std::string::npos) return {};
    return section.substr(begin, section.find("\n- `", begin + 1) - begin);
}

// Gathers field names at every depth and drops the values: {"a": [{"b": 1}, {"b": 2}]} gives a and
// b. Array elements add no name of their own, and a plain value adds nothing.
void KeysOf(const nlohmann::json& value, std::set<std::string>& keys) {
    if (value.is_object())
        for (const auto& [key, inner] : value.items()) {
            keys.insert(key);
            KeysOf(inner, keys);
        }
    else if (value.is_array())
        for (const auto& inner : value) KeysOf(inner, keys);
}

}  // namespace

TEST(ReadmeJson, EveryFieldOfEveryCommandsDocumentIsDocumented) {
    ProfileSandbox profile;
    ScratchFolder scratch;
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\left.tmp", "left behind");
    WriteFileBytes(scratch / L"junk.tmp", "junk");
    WriteFileBytes(scratch / L"second.tmp", "junk");
    WriteFileBytes(scratch / L"shred.doc", "secret");
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Tool", L"C:\\Tool\\tool.exe");
    WritePolicyList(HKEY_LOCAL_MACHINE, policy::kAlwaysErased, {L"windows.temp"});
    WritePolicyDword(HKEY_CURRENT_USER, L"ShredPasses", 9);  // named among the ignored
    // One entry with two findings: the group 3099 is newer than the reader knows, which is a note
    // that needs --verbose, and HKCU\Software is a guarded key, which is an error. The document
    // then holds the fields of both.
    WriteFileBytes(scratch / L"rules.ini", "[Faulty *]\nLangSecRef=3099\nRegKey1=HKCU\\Software\n");

    // Each paragraph's name with a command line that yields its document. The rows run in this
    // order on the same files: the scan finds junk.tmp and second.tmp before the remove takes
    // junk.tmp. none.doc is never written, so the shred also meets a missing file.
    const std::pair<std::string, std::vector<std::wstring>> commands[] = {
        {"list", {L"list", L"--json"}},
        {"preview", {L"preview", L"windows.temp", L"--json"}},
        {"shred", {L"shred", scratch / L"shred.doc", scratch / L"none.doc", L"--json"}},
        {"junk scan", {L"junk", L"scan", L"--root", scratch.Path(), L"--mask", L"*.tmp", L"--json"}},
        {"junk remove", {L"junk", L"remove", L"--root", scratch.Path(), L"--mask", L"junk.tmp", L"--action", L"delete", L"--json"}},
        {"startup list", {L"startup", L"list", L"--json"}},
        {"schedule show", {L"schedule", L"show", L"--json"}},
        {"rules check", {L"rules", L"check", scratch / L"rules.ini", L"--verbose", L"--json"}},
        {"policy show", {L"policy", L"show", L"--json"}},
    };
    const std::string section = JsonSection();
    const std::string opening = section.substr(0, section.find("\n- `"));
    for (const auto& [command, words] : commands) {
        SCOPED_TRACE(command);
        const std::string paragraph = Paragraph(section, command);
        // Ends the test here, since an empty paragraph would otherwise report nearly every field
        // of the document as undocumented.
        ASSERT_FALSE(paragraph.empty()) << "no paragraph for " << command;
        std::set<std::string> keys;
        const nlohmann::json document = RunInProcess(words).Json();
        KeysOf(document, keys);
        // Without a lower bound an almost empty document would pass the loop below with hardly a
        // field checked.
        EXPECT_GT(keys.size(), 3u) << "a document with its items: " << document.dump();
        EXPECT_TRUE(keys.contains("version"));
        // The name is sought with its quotes, so "key" is not taken as documented because "keys"
        // is.
        for (const std::string& key : keys)
            EXPECT_TRUE(paragraph.find("\"" + key + "\"") != std::string::npos || opening.find("\"" + key + "\"") != std::string::npos)
                << "\"" << key << "\" is not documented";
    }

    // An error that ends a command is a document on standard output too.
    CliResult failed = RunInProcess({L"rules", L"check", scratch / L"none.ini", L"--json"});
    EXPECT_EQ(failed.status, 2);
    const nlohmann::json error = failed.Json();
    EXPECT_EQ(error["error"]["exitCode"], 2);
    EXPECT_NE(Text(error["error"]["message"]).find(L"no such file"), std::wstring::npos);
    std::set<std::string> keys;
    KeysOf(error, keys);
    // An error belongs to no one command, so only the section's opening counts here.
    for (const std::string& key : keys) EXPECT_NE(opening.find("\"" + key + "\""), std::string::npos) << key;
}
