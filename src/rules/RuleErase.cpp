#include "rules/RuleErase.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "engine/Dustvane.h"
#include "rules/RuleDetection.h"
#include "rules/RuleKeyIdentity.h"
#include "support/FileFinder.h"
#include "support/FolderIdentity.h"
#include "support/FileIdentity.h"
#include "support/MaskMatch.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/TextCase.h"

namespace sweepora::rules {

namespace {

using FolderSet = std::set<std::wstring, TextLessIgnoringCase>;

std::vector<TMask> MasksOf(const MaskList& masks) {
    std::vector<TMask> compiled;
    for (const auto& mask : masks.Names()) compiled.emplace_back(RuleMask(mask));
    return compiled;
}

// The files ExcludeKey FILE and PATH keep, with their folders as found on this computer. Folders are
// compared as guards compare them (a short name, another letter case or a link leads to the same folder),
// and a name without wildcards also by the identity of the file it names.
class FileExclusions {
public:
    FileExclusions(const RuleKeys& keys, const RuleFolders& folders) {
        for (const auto& exclude : keys.excludes) {
            if (exclude.kind == ExcludeKind::Reg) continue;
            for (const auto& folder : folders.Resolve(exclude.folder)) {
                Exclusion exclusion{exclude.kind == ExcludeKind::Path, IdentityOf(WithoutTrailingSeparator(folder)),
                                    MasksOf(exclude.masks), {}};
                for (const auto& name : exclude.masks.Names())
                    if (name.find_first_of(L"*?[") == std::wstring::npos)
                        if (FolderIdentity file = FolderIdentity::Of(JoinPath(folder, name)); file.exists)
                            exclusion.files.push_back(std::move(file));
                exclusions_.push_back(std::move(exclusion));
            }
        }
    }

    bool Keeps(const TFoundItem& file) const {
        if (exclusions_.empty()) return false;
        const std::wstring name = file.Data.cFileName, shortName = file.Data.cAlternateFileName;
        std::optional<FolderIdentity> fileIdentity;
        for (const auto& exclusion : exclusions_) {
            if (!Covers(exclusion, file.Folder)) continue;
            if (exclusion.below && exclusion.masks.empty()) return true;
            if (MatchesAnyMask(name, exclusion.masks)) return true;
            if (!shortName.empty() && MatchesAnyMask(shortName, exclusion.masks)) return true;
            if (exclusion.files.empty()) continue;
            if (!fileIdentity) fileIdentity = FolderIdentity::Of(file.Path);
            for (const auto& kept : exclusion.files)
                if (fileIdentity->exists && kept.SameAs(*fileIdentity)) return true;
        }
        return false;
    }

private:
    struct Exclusion {
        bool below;  // PATH: the folder and every folder below it; FILE: the folder alone
        FolderIdentity folder;
        std::vector<TMask> masks;
        std::vector<FolderIdentity> files;  // the existing files its plain names name
    };

    // The folder where the walk found the file is the exclusion's folder, or (for PATH) lies below it.
    bool Covers(const Exclusion& exclusion, const std::wstring& folder) const {
        const FolderIdentity& found = IdentityOf(folder);
        if (found.SameAs(exclusion.folder)) return true;
        if (!exclusion.below) return false;
        if (found.LiesBelow(exclusion.folder)) return true;
        for (std::wstring above = ParentFolder(found.full); !above.empty(); above = ParentFolder(above))
            if (IdentityOf(above).SameAs(exclusion.folder)) return true;
        return false;
    }

    // Each folder is resolved once for the whole erase of the entry.
    const FolderIdentity& IdentityOf(const std::wstring& folder) const {
        auto known = identities_.find(folder);
        if (known == identities_.end()) known = identities_.emplace(folder, FolderIdentity::Of(folder)).first;
        return known->second;
    }

    std::vector<Exclusion> exclusions_;
    mutable std::map<std::wstring, FolderIdentity, TextLessIgnoringCase> identities_;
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
    finder.OnUnusable = [&](const TUnusableEntry& entry) {
        // What the key would have erased, or a folder it would have walked through, stays.
        const bool folder = entry.Attributes & FILE_ATTRIBUTE_DIRECTORY;
        if (folder ? !finder.IncludeSubfolders : !MatchesAnyMask(entry.Name, masks)) return;
        engine.ReportUnusableEntry(entry);
        MarkKept(kept, entry.Folder, root);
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

struct KeyExclusion {
    std::wstring path;
    std::optional<std::wstring> value;
};

// Deletes a key and what is below it, except what the exclusions keep (and the keys that hold it).
void EraseKeyKeeping(TDustvane& engine, HKEY root, const std::wstring& path, const std::vector<KeyExclusion>& keep) {
    for (const auto& exclusion : keep)
        if (!exclusion.value && SameKeyOrBelow(path, exclusion.path)) return;
    const bool holdsKept =
        std::any_of(keep.begin(), keep.end(), [&](const KeyExclusion& e) { return SameKeyOrBelow(e.path, path); });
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
            return e.value && SameText(*e.value, name) && SameKey(e.path, path);
        });
        if (!kept) engine.DeleteKeyValue(root, path, name);
    }
    for (const auto& name : keys) EraseKeyKeeping(engine, root, path + L"\\" + name, keep);
}

// key: in the one form of KeyIdentity, as are the exclusions' paths.
void EraseRegKey(const RuleRegistryKey& key, const std::optional<std::wstring>& value,
                 const std::vector<KeyExclusion>& keep, TDustvane& engine) {
    HKEY root = RootKeyOf(key.root);
    if (!root) return;
    if (!value) return EraseKeyKeeping(engine, root, key.path, keep);
    for (const auto& exclusion : keep)
        if (SameKeyOrBelow(key.path, exclusion.path) &&
            (!exclusion.value || (SameKey(exclusion.path, key.path) && SameText(*exclusion.value, *value))))
            return;
    engine.DeleteKeyValue(root, key.path, *value);
}

std::vector<RuleProblem> Refused(const std::wstring& name, const RuleKeys& keys, const RuleFolders& folders) {
    std::vector<RuleProblem> refused;
    for (const auto& key : keys.fileKeys) {
        if (std::wstring why = folders.WrittenRefusal(key); !why.empty()) refused.push_back({key.line, name, why});
    }
    for (const auto& key : keys.regKeys)
        if (std::wstring why = KeyIdentity::OfThisUser().Refusal(key.key); !why.empty())
            refused.push_back({key.line, name, why});
    return refused;
}

}  // namespace

namespace {

// What a refused key stands for in a report: the folder it names (as written, with its variable) or the
// registry key.
EraseItem KeyItem(const RuleKeys& keys, int line, const RuleFolders& folders) {
    for (const auto& key : keys.fileKeys)
        if (key.line == line) {
            const std::vector<std::wstring> expanded = folders.Expand(key.folder);
            if (!expanded.empty()) return TDustvane::FolderItem(expanded.front());
            std::wstring written = key.folder.variable.empty() ? key.folder.drive : L"%" + std::wstring(key.folder.variable) + L"%";
            for (const auto& part : key.folder.parts.Names()) written += L"\\" + part;
            return TDustvane::FolderItem(written);
        }
    for (const auto& key : keys.regKeys)
        if (key.line == line)
            return MakeEraseItem(EraseItemKind::RegistryKey, key.key.root + (key.key.path.empty() ? L"" : L"\\" + key.key.path));
    return MakeEraseItem(EraseItemKind::File, L"line " + std::to_wstring(line));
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
    // A refused key is a part of the entry not done: it stays, named with its guard, and the track is not
    // complete. Each key counts once, however many of its folders were refused.
    auto refuse = [&](const RuleProblem& refused, const EraseItem& item) {
        LogProblem(engine, entry, refused);
        engine.ReportFailure(item, refused.message);
        if (refusedLines.insert(refused.line).second) ++engine.KeysRefused;
    };
    for (const auto& refused : Refused(entry.name, keys, folders)) refuse(refused, KeyItem(keys, refused.line, folders));
    const FileExclusions exclusions(keys, folders);
    for (const auto& key : keys.fileKeys) {
        if (refusedLines.contains(key.line)) continue;
        for (const auto& folder : folders.Resolve(key.folder)) {
            std::wstring why = folders.Refusal(folder, key);
            if (!why.empty()) {
                refuse({key.line, entry.name, why}, TDustvane::FolderItem(folder));
                continue;
            }
            EraseInFolder(key, folder, exclusions, engine);
        }
    }
    // Keys and exclusions alike in their one form: however each is spelt, an exclusion keeps the same key.
    const KeyIdentity& identity = KeyIdentity::OfThisUser();
    std::map<std::wstring, std::vector<KeyExclusion>> keep;  // by root
    for (const auto& exclude : keys.excludes)
        if (exclude.kind == ExcludeKind::Reg)
            for (auto& kept : identity.Kept(exclude.key)) keep[kept.root].push_back({std::move(kept.path), exclude.value});
    for (const auto& key : keys.regKeys) {
        if (refusedLines.contains(key.line)) continue;
        const RuleRegistryKey canonical = identity.Canonical(key.key);
        if (!canonical.root.empty()) EraseRegKey(canonical, key.value, keep[canonical.root], engine);
    }
}

}  // namespace sweepora::rules
