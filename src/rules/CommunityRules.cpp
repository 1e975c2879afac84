#include "rules/CommunityRules.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <map>

#include "erase/Tracks.h"
#include "rules/RuleErase.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/FileVersion.h"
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

}  // namespace

void CommunityRules::Read(const std::vector<std::wstring>& paths) {
    std::map<std::wstring, size_t, TextLessIgnoringCase> byName;  // place in entries_
    for (const auto& path : paths) {
        if (!IsExistingFile(path)) continue;
        ReadFile& file = read_.emplace_back();
        file.summary.path = path;
        if (IsLink(path)) {
            file.parsed.problems.push_back({0, {}, L"The file is a link; only a file of its own is read."});
        } else if (TooLarge(path)) {
            file.parsed.problems.push_back({0, {}, L"The file is larger than " +
                                                       std::to_wstring(kMaxFileBytes >> 20) + L" MB and is not read."});
        } else {
            try {
                file.parsed = ParseRules(ReadWholeFile(path));
            } catch (const std::exception& error) {
                file.parsed.problems.push_back({0, {}, L"The file cannot be read: " + ErrorText(error)});
            }
        }
        file.summary.version = file.parsed.versionLine;
        file.summary.entries = static_cast<int>(file.parsed.entries.size());
        const auto& entries = file.parsed.entries;
        for (size_t at = 0; at < entries.size(); ++at) {
            const RuleEntry& entry = entries[at];
            auto loaded = std::make_shared<LoadedEntry>();
            loaded->entry = entry;
            loaded->file = path;
            const int next = at + 1 < entries.size() ? entries[at + 1].line : INT_MAX;
            for (const auto& problem : file.parsed.problems)
                if (problem.line >= entry.line && problem.line < next) loaded->problems.push_back(problem);
            if (auto known = byName.find(entry.name); known != byName.end()) {
                entries_[known->second] = std::move(loaded);
            } else {
                byName.emplace(entry.name, entries_.size());
                entries_.push_back(std::move(loaded));
            }
        }
    }
    // Keys follow the merged order; a repeated slug takes "-2", "-3", ...
    std::map<std::wstring, int> seen;
    for (auto& loaded : entries_) {
        std::wstring slug = RuleSlug(loaded->entry.name);
        if (slug.empty()) continue;
        int count = ++seen[slug];
        loaded->key = L"rules." + slug + (count > 1 ? L"-" + std::to_wstring(count) : L"");
    }
    files_.clear();
    for (const auto& file : read_) files_.push_back(file.summary);
}

void CommunityRules::Detect(const DetectionContext& context) {
    const RuleFolders folders;
    for (auto& loaded : entries_) loaded->applies = Applies(loaded->entry, folders, context);
    // Each file counts its own entries that apply, whichever file's entry the merged list kept.
    for (size_t at = 0; at < read_.size(); ++at) {
        int applying = 0;
        for (const auto& entry : read_[at].parsed.entries) {
            bool replaced = true;
            for (const auto& loaded : entries_)
                if (loaded->file == read_[at].summary.path && loaded->entry.line == entry.line) {
                    applying += loaded->applies;
                    replaced = false;
                    break;
                }
            if (replaced) applying += Applies(entry, folders, context);
        }
        read_[at].summary.applying = applying;
        files_[at].applying = applying;
    }
}

void CommunityRules::AddTracks() {
    for (auto& loaded : entries_) {
        if (!loaded->applies || loaded->key.empty() || loaded->trackId) continue;
        const RuleEntry& entry = loaded->entry;
        if (entry.fileKeys.empty() && entry.regKeys.empty()) continue;
        std::shared_ptr<const LoadedEntry> kept = loaded;
        loaded->trackId = AddTrack({.key = loaded->key,
                                    .panel = EraserPanelId::MoreApplications,
                                    .group = entry.group.empty() ? L"Other" : entry.group,
                                    .caption = RuleCaption(entry.name),
                                    .warning = entry.warning,
                                    .perform = [kept](TrackTargets& targets) {
                                        // The known folders as they are when the track runs.
                                        if (targets.engine)
                                            EraseRuleEntry(kept->entry, kept->problems, RuleFolders(), *targets.engine);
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
        std::vector<RuleProblem> problems = file.parsed.problems;
        for (const auto& entry : file.parsed.entries)
            for (auto& refused : RefusedKeys(entry, folders)) problems.push_back(std::move(refused));
        std::stable_sort(problems.begin(), problems.end(),
                         [](const RuleProblem& a, const RuleProblem& b) { return a.line < b.line; });
        for (const auto& problem : problems)
            errors.push_back({file.summary.path, problem.line, problem.entry, problem.message});
    }
    return errors;
}

const LoadedEntry* CommunityRules::EntryOfTrack(int trackId) const {
    for (const auto& loaded : entries_)
        if (loaded->trackId == trackId && trackId) return loaded.get();
    return nullptr;
}

std::vector<std::wstring> DefaultRulesFiles() {
    std::vector<std::wstring> paths = {FolderOf(ProgramFilePath()) + kFileName};
    std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
    if (!appData.empty()) paths.push_back(JoinPath(appData, L"Sweepora\\") + kFileName);
    return paths;
}

const CommunityRules& ProgramRules() {
    static const CommunityRules rules = [] {
        CommunityRules read;
        read.Read(DefaultRulesFiles());
        read.Detect(ThisComputer());
        read.AddTracks();
        return read;
    }();
    return rules;
}

}  // namespace sweepora::rules
