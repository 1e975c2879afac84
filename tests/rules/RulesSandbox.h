#pragma once
// A profile in scratch with every folder a rule variable names pointed into it, an engine that records
// what a plan or an erase reports, and an entry read from rules text.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "erase/ItemsByTrack.h"
#include "rules/RuleErase.h"
#include "rules/RulesFile.h"
#include "support/ProgramFlags.h"
#include "support/SpecialFolders.h"

namespace sweepora::test {

class RulesTest : public ::testing::Test {
protected:
    RulesTest() {
        CancelRequested = false;
        ShredMethod = 0;
        ShredPasses = 1;
        const std::pair<int, const wchar_t*> more[] = {
            {CSIDL_PROGRAM_FILES_COMMON, L"Program Files\\Common Files"},
            {CSIDL_PROGRAM_FILES_COMMONX86, L"Program Files (x86)\\Common Files"},
            {kLocalLowFolder, L"Profile\\AppData\\LocalLow"},
        };
        for (const auto& [id, relative] : more) {
            std::wstring path = profile.Root() + L"\\" + relative;
            MakeFolder(path);
            OverrideSpecialFolder(id, path);
        }
    }

    // The first entry of the text, which must read without problems.
    static rules::RuleEntry Entry(const std::string& text) {
        rules::RulesFile file = rules::ParseRules(text);
        EXPECT_TRUE(file.problems.empty()) << (file.problems.empty() ? "" : std::string(file.problems[0].message.begin(), file.problems[0].message.end()));
        return file.entries.at(0);
    }

    // Runs the entry in the mode; what it reported, as item texts.
    std::vector<std::wstring> Run(const rules::RuleEntry& entry, EraseMode mode) {
        std::vector<std::wstring> items;
        engine.Mode = mode;
        engine.StartPlan();
        engine.OnItem = [&](const EraseItem& item) { items.push_back(ItemText(item)); };
        rules::EraseRuleEntry(entry, {}, rules::RuleFolders(), engine);
        engine.OnItem = nullptr;
        engine.Mode = EraseMode::Do;
        return items;
    }

    // Everything the sandbox holds: its folders and the current user's keys.
    Snapshot Everything() const {
        Snapshot all = SnapshotFolder(profile.Root());
        Merge(all, SnapshotKey(HKEY_CURRENT_USER, L"Software"));
        return all;
    }

    std::wstring Roaming(const std::wstring& relative) const { return profile.Folder(CSIDL_APPDATA) + L"\\" + relative; }

    ProfileSandbox profile;
    TDustvane engine;
    LogRecorder log{engine};
};

// "a\b.txt" → "F Profile\AppData\Roaming\a\b.txt", the snapshot's name of a file below the roaming folder.
inline std::wstring RoamingEntry(const std::wstring& relative, bool folder = false) {
    return (folder ? L"D " : L"F ") + std::wstring(L"Profile\\AppData\\Roaming\\") + relative;
}

}  // namespace sweepora::test
