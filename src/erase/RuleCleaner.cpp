#include "erase/RuleCleaner.h"

#include <shlobj.h>

#include <functional>
#include <vector>

#include "engine/Dustvane.h"
#include "shred/WipeFile.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/SplStr.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

std::wstring ProgramFilesFolder() {
    TRegistry registry(HKEY_LOCAL_MACHINE);
    std::wstring folder;
    if (registry.OpenKeyReadOnly(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion"))
        QueryStringValue(registry.CurrentKey(), L"ProgramFilesDir", folder);
    return WithoutTrailingSeparator(folder);
}

std::wstring Special(int folderId) { return SpecialFolderPath(folderId); }

struct PathToken {
    const wchar_t* text;
    std::function<std::wstring()> folder;
};

// In replacement order: "%LOCALAPPDATA%" goes before "%APPDATA%", which is part of it.
const std::vector<PathToken>& PathTokens() {
    static const std::vector<PathToken> tokens = {
        {L"%LOCALAPPDATA%", [] { return Special(CSIDL_PROFILE) + L"\\Local Settings\\Application Data"; }},
        {L"%COMMONAPPDATA%", [] { return Special(CSIDL_COMMON_APPDATA); }},
        {L"%APPDATA%", [] { return Special(CSIDL_APPDATA); }},
        {L"%PROGRAMFILES%", ProgramFilesFolder},
        {L"%SYSTEMROOT%", [] { return Special(CSIDL_SYSTEM); }},
        {L"%WINDIR%", [] { return Special(CSIDL_WINDOWS); }},
        {L"%PROFILE%", [] { return Special(CSIDL_PROFILE); }},
    };
    return tokens;
}

}  // namespace

bool ShredRunFile(TDustvane& engine, const std::wstring& path) {
    EraseItem item = TDustvane::FileItem(path);
    if (engine.PlannedAway(item)) return true;
    // A file another program holds cannot be shredded: the plan says so as the erase will.
    if (TDustvane::IsHeldByAnotherProgram(path)) {
        if (!engine.Planning()) engine.WriteLog(L"[File] Can't shred (in use): " + path);
        engine.ReportFailure(item, kHeldFileReason);
        return false;
    }
    if (engine.Planning()) {
        engine.ReportItem(item);
        return true;
    }
    bool nameOnly = false;
    bool shredded = false;
    std::wstring reason;
    try {
        shredded = WipeFile(
            path,
            [&](const std::wstring& line) {
                nameOnly = true;
                engine.WriteLog(line);
            },
            &reason);
    } catch (const std::exception&) {
    }
    // A cancelled shred answers true and leaves the file where it was.
    if (shredded && !PathExists(path)) {
        if (!nameOnly) engine.WriteLog(L"[File] Shredded: " + path);
        engine.ReportItem(item);
        return true;
    }
    // A file that cannot be shredded stays; a folder removal that follows may try it once more.
    engine.WriteLog(L"[File] Can't shred: " + path);
    engine.ReportFailure(item, reason.empty() ? L"The file could not be shredded." : reason);
    return false;
}

std::wstring ExpandPathTokens(const std::wstring& path) {
    std::wstring expanded = path;
    for (const auto& token : PathTokens())
        if (expanded.find(token.text) != std::wstring::npos)
            expanded = TSplStr::ReplaceText(expanded, token.text, token.folder().c_str());
    return expanded;
}

void ApplyRegistryRule(RuleAction action, TDustvane& engine, HKEY root, const std::wstring& keyPath,
                       const std::wstring& names) {
    switch (action) {
        case RuleAction::DeleteAll: engine.DeleteKeyTree(root, keyPath, true, true, L""); break;
        case RuleAction::DeleteMainKeyValuesAndSubKeys: engine.DeleteKeyTree(root, keyPath, false, true, L""); break;
        case RuleAction::DeleteMainKeySubKeys: engine.DeleteKeyTree(root, keyPath, false, false, names); break;
        case RuleAction::DeleteMainKeyValues: engine.DeleteKeyValues(root, keyPath, names); break;
        case RuleAction::DeleteMainKeyValue: engine.DeleteKeyValue(root, keyPath, names); break;
        default: break;  // a folder action
    }
}

void ApplyFolderRule(RuleAction action, TDustvane& engine, const std::wstring& folder, const std::wstring& mask) {
    const bool wholeFolder = action == RuleAction::DeleteFolder || action == RuleAction::DeleteUnderFolder;
    const bool masked = action == RuleAction::DeleteUnderFolderMask || action == RuleAction::DeleteUnderFolderMaskSub;
    if (!wholeFolder && !masked) return;
    std::wstring path = ExpandPathTokens(folder);
    // A path that is not full (an unknown special folder, a place holder in the wrong case) would be taken
    // relative to the current folder, which is no place of the rule's.
    if (!IsFullPath(path) || !IsExistingFolder(path)) return;

    TFileFinder finder;
    finder.RootPath = path;
    if (masked) {
        finder.FileMasks = SplitMasks(mask);
        finder.ListFolders = false;
        finder.IncludeSubfolders = action == RuleAction::DeleteUnderFolderMaskSub;
    }
    std::vector<std::wstring> files;
    bool subfolderFound = false;
    finder.OnFound = [&](const TFoundItem& item) {
        if (item.IsFolder())
            subfolderFound = true;
        else
            files.push_back(item.Path);
    };
    engine.ReportUnusableEntriesOf(finder);
    finder.Search();

    for (const auto& file : files) ShredRunFile(engine, file);
    if (wholeFolder && subfolderFound) engine.DeleteFolderTree(path, action == RuleAction::DeleteFolder);
}

}  // namespace sweepora
