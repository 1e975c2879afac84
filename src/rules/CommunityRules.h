#pragma once
// The community rules files read, merged and detected: the machine's file beside the program and the
// user's in %APPDATA%\Sweepora (an entry in both: the user's wins). Each entry that applies becomes a track
// of the one catalogue, key "rules.<slug>" (or "rules.<slug>.<hash of its name>" where entries share the
// slug), on the "More Applications" panel, unticked until chosen; its stored tick is its own (RuleTicks.h).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/RuleDetection.h"
#include "rules/RuleFolders.h"
#include "rules/RulesFile.h"

namespace sweepora::rules {

struct RulesFileSummary {
    std::wstring path;
    std::wstring version;  // the file's version line; empty when it has none
    int entries = 0;
    int applying = 0;
};

struct RulesError {
    std::wstring file;
    int line = 0;  // 0: the file as a whole
    std::wstring entry;
    std::wstring message;
};

// One entry of the merged list.
struct LoadedEntry {
    RuleEntry entry;
    std::shared_ptr<const std::wstring> file;  // the path of the file it was read from
    std::wstring key;  // "rules.<slug>"; empty for an entry whose name has no letter or digit, or whose key
                       // another's name would give too
    std::vector<RuleProblem> problems;  // its syntax problems (refusals are found when it runs)
    bool applies = false;
    std::wstring passedOver;  // why detection did not look for it in full; empty when it did
    int trackId = 0;  // its track, once added
};

// The keys of an entry that a guard refuses as they are written, before anything runs.
struct EntryRefusals {
    std::vector<RuleProblem> refused;  // one per key, with the guard's reason
    size_t keys = 0;                   // its FileKeys and RegKeys
    // Every key is refused: the entry would do nothing, so it cannot be ticked.
    bool Whole() const { return keys > 0 && refused.size() >= keys; }
};

class CommunityRules {
public:
    // Reads the files in order; a later file's entry replaces an earlier one of the same name (letter case
    // ignored) in its place. A file that does not exist is passed over.
    void Read(const std::vector<std::wstring>& paths);
    // Decides for every entry whether it applies to this computer.
    void Detect(const DetectionContext& context);
    // Adds a track for each applying entry that removes something, after the catalogue's rows so far.
    void AddTracks();

    const std::vector<RulesFileSummary>& Files() const noexcept { return files_; }
    const std::vector<std::shared_ptr<LoadedEntry>>& Entries() const noexcept { return entries_; }
    int ApplyingCount() const;
    // Every problem of every file read, by file and line: syntax errors, refused keys, and the entries
    // that detection passed over.
    std::vector<RulesError> Errors() const;
    // What the reader took its own way without a fault of the file (a group number newer than it), by
    // file and line.
    std::vector<RulesError> Notes() const;
    // Whether the file was read, and one of its entries (one a later file replaced too) has exactly that name.
    bool Holds(std::wstring_view file, std::wstring_view name) const;
    bool WasRead(std::wstring_view file) const;
    // The entries that detection passed over (its time was spent, or a pattern looks into too many
    // folders), each with why: they count as not detected.
    std::vector<RulesError> PassedOver() const;
    // The entry of a track; nullptr for a track of no rule.
    const LoadedEntry* EntryOfTrack(int trackId) const;
    // What the guards refuse of the entry, worked out once (for the window's thread only).
    const EntryRefusals& RefusalsOf(const LoadedEntry& loaded) const;

private:
    // A file as read: its problems, and all its entries, those a later file replaced too (they count
    // among the file's own and are checked by Errors).
    struct ReadFile {
        RulesFileSummary summary;
        std::vector<RuleProblem> problems;
        std::vector<RuleProblem> notes;
        std::vector<std::shared_ptr<LoadedEntry>> entries;
    };
    std::vector<ReadFile> read_;
    std::vector<RulesFileSummary> files_;
    std::vector<std::shared_ptr<LoadedEntry>> entries_;
    mutable std::map<const LoadedEntry*, EntryRefusals> refusals_;
    mutable std::unique_ptr<const RuleFolders> refusalFolders_;
};

// Writes a log of kind "detect" that names the entries detection passed over, with why; none when it
// passed over none, or when the log cannot be made.
void LogPassedOver(const CommunityRules& rules);

// winapp2.ini beside the program, then %APPDATA%\Sweepora\winapp2.ini. A policy may turn the rules off
// (none) or name the one folder whose winapp2.ini is read (none when that file leads out of the folder).
std::vector<std::wstring> DefaultRulesFiles();

// The program's rules: the default files read and detected on this computer the first time, and their
// tracks added to the catalogue, the stored ticks kept to the entries read, and the entries detection
// passed over logged.
const CommunityRules& ProgramRules();

}  // namespace sweepora::rules
