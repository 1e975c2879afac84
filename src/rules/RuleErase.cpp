#include "rules/RuleErase.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "engine/Dustvane.h"
#include "rules/RuleDetection.h"
#include "support/FileFinder.h"
#include "support/FileIdentity.h"
#include "support/MaskMatch.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/TextCase.h"

namespace sweepora::rules {

namespace {

using FolderSet = std::set<std::wstring, TextLessIgnoringCase>;

// path is folder itself or lies below it.
bool AtOrBelow(const std::wstring& path, const std::wstring& folder) {
    if (path.size() < folder.size() || !SameText(std::wstring_view(path).substr(0, folder.size()), folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\' || (!folder.empty() && folder.back() == L'\\');
}

std::vector<TMask> MasksOf(const MaskList& masks) {
    std::vector<TMask> compiled;
    for (const auto& mask : masks.Names()) compiled.emplace_back(RuleMask(mask));
    return compiled;
}

// The files ExcludeKey FILE and PATH keep, with their folders as found on this computer.
class FileExclusions {
public:
    FileExclusions(const RuleKeys& keys, const RuleFolders& folders) {
        for (const auto& exclude : keys.excludes) {
            if (exclude.kind == ExcludeKind::Reg) continue;
            auto& list = exclude.kind == ExcludeKind::File ? files_ : paths_;
            for (const auto& folder : folders.Resolve(exclude.folder))
                list.push_back({WithoutTrailingSeparator(folder), MasksOf(exclude.masks)});
        }
    }

    bool Keeps(const TFoundItem& file) const {
        const std::wstring name = file.Data.cFileName;
        for (const auto& [folder, names] : files_)
            if (SameText(file.Folder, folder) && MatchesAnyMask(name, names)) return true;
        for (const auto& [folder, masks] : paths_)
            if (AtOrBelow(file.Folder, folder) && (masks.empty() || MatchesAnyMask(name, masks))) return true;
        return false;
    }

private:
    std::vector<std::pair<std::wstring, std::vector<TMask>>> files_, paths_;
};

void LogProblem(TDustvane& engine, const RuleEntry& entry, const RuleProblem& problem) {
    engine.WriteLog(L"[Rules] " + RuleCaption(entry.name) + L", line " + std::to_wstring(problem.line) + L": " +
                    problem.message);
}

// Removes a folder that the erase left empty (plan: reports it). Only an empty folder can go: nothing
// that stays is ever deleted with it.
void RemoveEmptiedFolder(TDustvane& engine, const std::wstring& folder) {
    EraseItem item = TDustvane::FolderItem(folder);
    if (engine.Planning()) {
        engine.ReportItem(item);
        return;
    }
    switch (RemoveWalkedFolder(folder)) {
        case FolderRemoval::Removed:
            engine.WriteLog(L"[Folder] Deleted: " + folder);
            engine.ReportItem(item);
            return;
        case FolderRemoval::LeadsElsewhere:
            engine.ReportFailure(item, L"The folder leads to another place (a link); it was left in place.");
            return;
        case FolderRemoval::NothingThere:
        case FolderRemoval::Stays:
            engine.ReportFailure(item, L"The folder is not empty.");
            return;
    }
}

// A folder keeps something, and so does every folder above it up to the key's folder.
void MarkKept(FolderSet& kept, std::wstring folder, const std::wstring& root) {
    while (kept.insert(folder).second && folder.size() > root.size()) {
        size_t slash = folder.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash < root.size()) break;
        folder.resize(slash);
    }
}

void EraseInFolder(const FileKey& key, const std::wstring& folder,
                   const FileExclusions& exclusions, TDustvane& engine) {
    const std::vector<TMask> masks = MasksOf(key.masks);
    const std::wstring root = WithoutTrailingSeparator(folder);
    std::vector<std::wstring> files, subfolders;
    FolderSet kept;
    TFileFinder finder;
    finder.RootPath = root;
    finder.IncludeSubfolders = key.flag != FileKeyFlag::None;
    // Links are reported, never entered: a link to a folder stays (and keeps its folder); a file link that
    // matches loses only itself.
    finder.OnFound = [&](const TFoundItem& item) {
        if (item.IsFolder() && !item.IsLink) {
            subfolders.push_back(item.Path);
        } else if (!item.IsFolder() && MatchesAnyMask(item.Data.cFileName, masks) && !exclusions.Keeps(item)) {
            files.push_back(item.Path);
        } else {
            MarkKept(kept, item.Folder, root);
        }
    };
    if (!finder.Search()) MarkKept(kept, root, root);  // a folder that could not be listed may hold anything
    for (const auto& file : files)
        if (!engine.EraseFile(file)) MarkKept(kept, WithoutTrailingSeparator(FolderOf(file)), root);
    if (key.flag != FileKeyFlag::RemoveSelf) return;
    // Parents were listed before their children: the reverse order removes the deepest first.
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
        if (!kept.contains(*it)) RemoveEmptiedFolder(engine, *it);
    if (!kept.contains(root)) RemoveEmptiedFolder(engine, root);
}

size_t PartsOf(const std::wstring& keyPath) {
    return keyPath.empty() ? 0 : 1 + std::count(keyPath.begin(), keyPath.end(), L'\\');
}

struct KeyExclusion {
    std::wstring path;
    std::optional<std::wstring> value;
};

// Deletes a key and what is below it, except what the exclusions keep (and the keys that hold it).
void EraseKeyKeeping(TDustvane& engine, HKEY root, const std::wstring& path, const std::vector<KeyExclusion>& keep) {
    for (const auto& exclusion : keep)
        if (!exclusion.value && AtOrBelow(path, exclusion.path)) return;
    const bool holdsKept = std::any_of(keep.begin(), keep.end(), [&](const KeyExclusion& e) { return AtOrBelow(e.path, path); });
    if (!holdsKept) {
        engine.DeleteKeyTree(root, path, true, true, L"");
        return;
    }
    TRegistry registry(root);
    if (!registry.OpenKeyReadOnly(path)) return;
    std::vector<std::wstring> values = registry.GetValueNames(), keys = registry.GetKeyNames();
    registry.CloseKey();
    for (const auto& name : values) {
        bool kept = std::any_of(keep.begin(), keep.end(), [&](const KeyExclusion& e) {
            return e.value && SameText(*e.value, name) && SameText(e.path, path);
        });
        if (!kept) engine.DeleteKeyValue(root, path, name);
    }
    for (const auto& name : keys) EraseKeyKeeping(engine, root, path + L"\\" + name, keep);
}

void EraseRegKey(const RegKey& key, const std::vector<KeyExclusion>& keep, TDustvane& engine) {
    HKEY root = RootKeyOf(key.key.root);
    if (!root) return;
    if (!key.value) return EraseKeyKeeping(engine, root, key.key.path, keep);
    for (const auto& exclusion : keep)
        if (AtOrBelow(key.key.path, exclusion.path) &&
            (!exclusion.value || (SameText(exclusion.path, key.key.path) && SameText(*exclusion.value, *key.value))))
            return;
    engine.DeleteKeyValue(root, key.key.path, *key.value);
}

std::vector<RuleProblem> Refused(const std::wstring& name, const RuleKeys& keys, const RuleFolders& folders) {
    std::vector<RuleProblem> refused;
    for (const auto& key : keys.fileKeys) {
        // The folder as written, or, when a part holds wildcards, the folder whose subfolders they match.
        RulePath fixed = key.folder;
        const std::vector<std::wstring> parts = fixed.parts.Names();
        auto wild = std::find_if(parts.begin(), parts.end(),
                                 [](const std::wstring& p) { return p.find_first_of(L"*?") != std::wstring::npos; });
        fixed.parts.resize(static_cast<size_t>(wild - parts.begin()));
        for (const auto& folder : folders.Expand(fixed)) {
            std::wstring why = folders.Refusal(folder, key);
            if (!why.empty()) {
                refused.push_back({key.line, name, why});
                break;
            }
        }
    }
    for (const auto& key : keys.regKeys)
        if (PartsOf(key.key.path) < 2)
            refused.push_back({key.line, name,
                               L"Refused: \"" + key.key.root + (key.key.path.empty() ? L"" : L"\\" + key.key.path) +
                                   L"\" is a registry root or a key directly below one."});
    return refused;
}

}  // namespace

std::vector<RuleProblem> RefusedKeys(const RuleEntry& entry, const RuleFolders& folders) {
    return Refused(entry.name, entry.Keys(), folders);
}

void EraseRuleEntry(const RuleEntry& entry, const std::vector<RuleProblem>& problems, const RuleFolders& folders,
                    TDustvane& engine) {
    for (const auto& problem : problems) LogProblem(engine, entry, problem);
    const RuleKeys keys = entry.Keys();
    std::set<int> refusedLines;
    for (const auto& refused : Refused(entry.name, keys, folders)) {
        LogProblem(engine, entry, refused);
        refusedLines.insert(refused.line);
    }
    const FileExclusions exclusions(keys, folders);
    for (const auto& key : keys.fileKeys) {
        if (refusedLines.contains(key.line)) continue;
        for (const auto& folder : folders.Resolve(key.folder)) {
            std::wstring why = folders.Refusal(folder, key);
            if (!why.empty()) {
                LogProblem(engine, entry, {key.line, entry.name, why});
                continue;
            }
            EraseInFolder(key, folder, exclusions, engine);
        }
    }
    std::map<std::wstring, std::vector<KeyExclusion>> keep;  // by root
    for (const auto& exclude : keys.excludes)
        if (exclude.kind == ExcludeKind::Reg) keep[exclude.key.root].push_back({exclude.key.path, exclude.value});
    for (const auto& key : keys.regKeys)
        if (!refusedLines.contains(key.line)) EraseRegKey(key, keep[key.key.root], engine);
}

}  // namespace sweepora::rules
