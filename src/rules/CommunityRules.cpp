#include "rules/CommunityRules.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <unordered_map>

#include "engine/Dustvane.h"
#include "erase/RunLog.h"
#include "erase/Tracks.h"
#include "options/Policy.h"
#include "rules/FolderListings.h"
#include "rules/RuleErase.h"
#include "rules/RuleTicks.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/FileVersion.h"
#include "support/FolderIdentity.h"
#include "support/Paths.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora::rules {

namespace {

constexpr wchar_t kFileName[] = L"winapp2.ini";

bool TooLarge(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &data)) return false;
    return data.nFileSizeHigh || data.nFileSizeLow > kMaxFileBytes;
}

// Eight hex digits of the name's FNV-1a hash over its UTF-16 units: short, and the same on every run.
std::wstring NameHash(std::wstring_view name) {
    uint32_t hash = 2166136261u;
    for (wchar_t unit : name) {
        hash ^= static_cast<uint16_t>(unit);
        hash *= 16777619u;
    }
    wchar_t digits[9];
    swprintf(digits, 9, L"%08x", hash);
    return digits;
}

}  // namespace

void CommunityRules::Read(const std::vector<std::wstring>& paths) {
    std::unordered_map<std::wstring, size_t> byName;  // place in entries_, by the name in one letter case
    for (const auto& path : paths) {
        if (!IsExistingFile(path)) continue;
        ReadFile& file = read_.emplace_back();
        file.summary.path = path;
        RulesFile parsed;
        if (IsLink(path)) {
            parsed.problems.push_back({0, {}, L"The file is a link; only a file of its own is read."});
        } else if (TooLarge(path)) {
            parsed.problems.push_back({0, {}, L"The file is larger than " + std::to_wstring(kMaxFileBytes >> 20) +
                                                  L" MB and is not read."});
        } else {
            try {
                parsed = ParseRules(ReadWholeFile(path));
            } catch (const std::exception& error) {
                parsed.problems.push_back({0, {}, L"The file cannot be read: " + ErrorText(error)});
            }
        }
        file.summary.version = parsed.versionLine;
        file.summary.entries = static_cast<int>(parsed.entries.size());
        file.problems = std::move(parsed.problems);
        file.notes = std::move(parsed.notes);
        // The problems are in line order, as the entries are: each entry takes those up to the next one's.
        auto problem = file.problems.begin();
        while (problem != file.problems.end() && !parsed.entries.empty() && problem->line < parsed.entries[0].line)
            ++problem;
        const auto shared = std::make_shared<const std::wstring>(path);
        file.entries.reserve(parsed.entries.size());
        byName.reserve(byName.size() + parsed.entries.size());
        for (size_t at = 0; at < parsed.entries.size(); ++at) {
            auto loaded = std::make_shared<LoadedEntry>();
            loaded->entry = std::move(parsed.entries[at]);
            loaded->file = shared;
            const int next = at + 1 < parsed.entries.size() ? parsed.entries[at + 1].line : INT_MAX;
            for (; problem != file.problems.end() && problem->line < next; ++problem) loaded->problems.push_back(*problem);
            const std::wstring& name = loaded->entry.name;
            if (auto [known, added] = byName.try_emplace(IsAsciiOnly(name) ? AsciiFolded(name) : UpperCaseText(name), entries_.size());
                !added)
                entries_[known->second] = loaded;
            else
                entries_.push_back(loaded);
            file.entries.push_back(std::move(loaded));
        }
    }
    // Keys follow the exact names, never the order of the entries: a slug no other entry has is the key;
    // entries that share a slug are told apart by their names' hashes, and none of them has the plain one.
    std::unordered_map<std::wstring, int> holders, taken;
    std::vector<std::wstring> keys;
    keys.reserve(entries_.size());
    for (const auto& loaded : entries_) {
        std::wstring slug = RuleSlug(loaded->entry.name);
        if (!slug.empty()) ++holders[slug];
        keys.push_back(std::move(slug));
    }
    for (size_t at = 0; at < entries_.size(); ++at) {
        std::wstring& key = keys[at];
        if (key.empty()) continue;
        if (holders[key] > 1) key += L"." + NameHash(entries_[at]->entry.name);
        key.insert(0, L"rules.");
        ++taken[key];
    }
    // Two names of one hash: neither entry becomes a track, so neither can take the other's tick.
    for (size_t at = 0; at < entries_.size(); ++at)
        if (!keys[at].empty() && taken[keys[at]] == 1) entries_[at]->key = std::move(keys[at]);
    files_.clear();
    for (const auto& file : read_) files_.push_back(file.summary);
}

void CommunityRules::Detect(const DetectionContext& context) {
    Detection detection(context);
    // Every file's entries, those replaced by a later file's too: each file counts its own that apply.
    for (size_t at = 0; at < read_.size(); ++at) {
        int applying = 0;
        for (const auto& loaded : read_[at].entries) {
            DetectionAnswer answer = detection.Detect(loaded->entry);
            applying += loaded->applies = answer.applies;
            loaded->passedOver = std::move(answer.passedOver);
        }
        read_[at].summary.applying = applying;
        files_[at].applying = applying;
    }
}

void CommunityRules::AddTracks() {
    for (auto& loaded : entries_) {
        if (!loaded->applies || loaded->key.empty() || loaded->trackId) continue;
        const RuleEntry& entry = loaded->entry;
        if (!entry.removes) continue;
        std::shared_ptr<const LoadedEntry> kept = loaded;
        loaded->trackId = AddTrack({.key = loaded->key,
                                    .panel = EraserPanelId::MoreApplications,
                                    .group = entry.group.empty() ? L"Other" : entry.group,
                                    .caption = RuleCaption(entry.name),
                                    .warning = entry.warning,
                                    .storedName = RuleTickName(*loaded->file, entry.name),
                                    .perform = [kept](TrackTargets& targets) {
                                        // The known folders as they are when the track runs, the run's guards.
                                        if (targets.engine)
                                            EraseRuleEntry(kept->entry, kept->problems,
                                                           RuleFolders(targets.engine->SharedGuards()), *targets.engine);
                                    }});
    }
}

int CommunityRules::ApplyingCount() const {
    int count = 0;
    for (const auto& loaded : entries_) count += loaded->applies;
    return count;
}

std::vector<RulesError> CommunityRules::Errors() const {
    std::vector<RulesError> errors;
    const RuleFolders folders;
    for (const auto& file : read_) {
        std::vector<RuleProblem> problems = file.problems;
        for (const auto& loaded : file.entries) {
            for (auto& refused : RefusedKeys(loaded->entry, folders)) problems.push_back(std::move(refused));
            if (!loaded->passedOver.empty()) problems.push_back({loaded->entry.line, loaded->entry.name, loaded->passedOver});
        }
        std::stable_sort(problems.begin(), problems.end(),
                         [](const RuleProblem& a, const RuleProblem& b) { return a.line < b.line; });
        for (const auto& problem : problems)
            errors.push_back({file.summary.path, problem.line, problem.entry, problem.message});
    }
    return errors;
}

std::vector<RulesError> CommunityRules::Notes() const {
    std::vector<RulesError> notes;
    for (const auto& file : read_)
        for (const auto& note : file.notes) notes.push_back({file.summary.path, note.line, note.entry, note.message});
    return notes;
}

bool CommunityRules::Holds(std::wstring_view file, std::wstring_view name) const {
    for (const auto& read : read_)
        if (SameText(read.summary.path, file))
            for (const auto& loaded : read.entries)
                if (loaded->entry.name == name) return true;
    return false;
}

bool CommunityRules::WasRead(std::wstring_view file) const {
    return std::any_of(read_.begin(), read_.end(), [&](const ReadFile& read) { return SameText(read.summary.path, file); });
}

std::vector<RulesError> CommunityRules::PassedOver() const {
    std::vector<RulesError> passed;
    for (const auto& file : read_)
        for (const auto& loaded : file.entries)
            if (!loaded->passedOver.empty())
                passed.push_back({file.summary.path, loaded->entry.line, loaded->entry.name, loaded->passedOver});
    return passed;
}

const EntryRefusals& CommunityRules::RefusalsOf(const LoadedEntry& loaded) const {
    auto [found, added] = refusals_.try_emplace(&loaded);
    if (added) {
        // The folders are read once for all the entries asked about, as this computer is now.
        if (!refusalFolders_) refusalFolders_ = std::make_unique<const RuleFolders>();
        const RuleKeys keys = loaded.entry.Keys();
        found->second.keys = keys.fileKeys.size() + keys.regKeys.size();
        found->second.refused = RefusedKeys(loaded.entry, *refusalFolders_);
    }
    return found->second;
}

const LoadedEntry* CommunityRules::EntryOfTrack(int trackId) const {
    for (const auto& loaded : entries_)
        if (loaded->trackId == trackId && trackId) return loaded.get();
    return nullptr;
}

std::vector<std::wstring> DefaultRulesFiles() {
    const Policy policy = Policy::Read();
    if (auto read = policy.Number(policy::kCommunityRules); read && *read == 0) return {};
    if (const Policy::Set* set = policy.Find(policy::kCommunityRulesFolder)) {
        // Only the file that is in that folder itself: one that leads elsewhere (a link) is not read.
        const FolderIdentity folder = FolderIdentity::Of(std::get<std::wstring>(set->data));
        const std::wstring file = JoinPath(folder.longForm, kFileName);
        const FolderIdentity found = FolderIdentity::Of(file);
        if (!found.exists || !FolderIdentity::Of(FolderOf(found.longForm)).SameAs(folder)) return {};
        return {file};
    }
    std::vector<std::wstring> paths = {FolderOf(ProgramFilePath()) + kFileName};
    std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
    if (!appData.empty()) paths.push_back(JoinPath(appData, L"Sweepora\\") + kFileName);
    return paths;
}

void LogPassedOver(const CommunityRules& rules) {
    const std::vector<RulesError> passed = rules.PassedOver();
    if (passed.empty()) return;
    try {
        RunLog log(L"detect");
        log.Write(std::to_wstring(passed.size()) + L" entries of the rules files were not looked for in full; they "
                                                   L"count as not detected:");
        for (const auto& entry : passed)
            log.Write(entry.file + L":" + std::to_wstring(entry.line) + L": [" + entry.entry + L"] " + entry.message);
    } catch (const std::exception&) {
        // No log: the start goes on; "rules check" names them too.
    }
}

const CommunityRules& ProgramRules() {
    static const CommunityRules rules = [] {
        CommunityRules read;
        read.Read(DefaultRulesFiles());
        read.Detect(ThisComputer());
        LogPassedOver(read);
        read.AddTracks();
        KeepRuleTicksCurrent(read);
        return read;
    }();
    return rules;
}

}  // namespace sweepora::rules
