#include "rules/RuleTicks.h"

#include <algorithm>
#include <map>

#include "erase/Tracks.h"
#include "rules/CommunityRules.h"
#include "support/Registry.h"
#include "support/TextCase.h"
#include "support/TextConvert.h"

namespace sweepora::rules {

namespace {

// The longest value name the registry takes.
constexpr size_t kMaxValueName = 16383;
// Where earlier versions kept a rule's tick, by its place: "rules.<slug>" or "rules.<slug>-<n>".
constexpr wchar_t kEarlierTicksKey[] = L"Software\\Sweepora\\Sweepora";
constexpr std::wstring_view kEarlierPrefix = L"rules.";

bool IsRuleTrack(const TrackInfo& track) { return track.id > BuiltInTrackCount() && !track.storedName.empty(); }

std::wstring TickData(const TrackInfo& track) {
    return track.warning.empty() ? std::wstring(L"-1") : L"-1\n" + std::wstring(track.warning);
}

// The stored names as written, by their name in any letter case (as the registry finds them).
std::map<std::wstring, std::wstring, TextLessIgnoringCase> StoredNames(const TRegistry& registry) {
    std::map<std::wstring, std::wstring, TextLessIgnoringCase> names;
    for (std::wstring& name : registry.GetValueNames()) names.emplace(name, name);
    return names;
}

// Whether the stored data ticks the track: chosen, and with the warning it has now, if it has one.
bool Ticks(const TrackInfo& track, const std::wstring& data) {
    const size_t end = data.find(L'\n');
    if (TextToTruth(data.substr(0, end)) != true) return false;
    return track.warning.empty() || (end != std::wstring::npos && data.compare(end + 1, std::wstring::npos, track.warning) == 0);
}

// A key written by position: it ends in "-" and digits, which a later entry of the same slug was given.
bool MayBePositional(std::wstring_view slug) {
    const size_t dash = slug.rfind(L'-');
    return dash != std::wstring_view::npos && dash + 1 < slug.size() &&
           std::all_of(slug.begin() + dash + 1, slug.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The one entry an earlier version's key can only have named: the slug is no position, exactly one entry
// has it, and the entry has no warning (whose acceptance was never stored); nullptr otherwise.
const LoadedEntry* EntryOfEarlierKey(const CommunityRules& rules, std::wstring_view slug) {
    if (slug.empty() || MayBePositional(slug)) return nullptr;
    const LoadedEntry* found = nullptr;
    for (const auto& loaded : rules.Entries()) {
        if (RuleSlug(loaded->entry.name) != slug) continue;
        if (found) return nullptr;
        found = loaded.get();
    }
    return found && found->entry.warning.empty() ? found : nullptr;
}

void ForgetTicksOfGoneEntries(const CommunityRules& rules) {
    TRegistry registry;
    if (!registry.OpenKey(kRuleTicksKey, false)) return;
    for (const std::wstring& name : registry.GetValueNames()) {
        const size_t bar = name.find(L'|');  // a path holds no "|"
        const std::wstring_view file = std::wstring_view(name).substr(0, bar);
        if (bar != std::wstring::npos && !rules.WasRead(file)) continue;  // a file not read this time
        if (bar == std::wstring::npos || !rules.Holds(file, std::wstring_view(name).substr(bar + 1)))
            registry.DeleteValue(name);
    }
}

void TakeOverEarlierTicks(const CommunityRules& rules) {
    TRegistry earlier;
    if (!earlier.OpenKey(kEarlierTicksKey, false)) return;
    for (const std::wstring& name : earlier.GetValueNames()) {
        if (name.size() <= kEarlierPrefix.size() || name.compare(0, kEarlierPrefix.size(), kEarlierPrefix) != 0) continue;
        std::optional<bool> chosen;
        try {
            chosen = TextToTruth(earlier.ReadString(name));
        } catch (...) {
            // A value of another type: no tick.
        }
        const LoadedEntry* entry = chosen == true ? EntryOfEarlierKey(rules, std::wstring_view(name).substr(kEarlierPrefix.size())) : nullptr;
        if (entry) {
            try {
                TRegistry ticks;
                ticks.OpenKey(kRuleTicksKey, true);
                const std::wstring tick = RuleTickName(*entry->file, entry->entry.name);
                if (tick.size() <= kMaxValueName && !ticks.ValueExists(tick)) ticks.WriteString(tick, L"-1");
            } catch (...) {
                // Not written: the entry is unticked, as every entry starts.
            }
        }
        earlier.DeleteValue(name);
    }
}

}  // namespace

std::wstring RuleTickName(std::wstring_view file, std::wstring_view name) {
    std::wstring tick(file);
    tick += L'|';
    tick += name;
    return tick;
}

void ReadRuleTicks(TrackSelection& selection) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kRuleTicksKey)) return;
    const auto stored = StoredNames(registry);
    for (const TrackInfo& track : TrackCatalogue()) {
        if (!IsRuleTrack(track)) continue;
        // The registry finds a name in any letter case; a tick is the entry of exactly this name's.
        auto found = stored.find(track.storedName);
        if (found == stored.end() || found->second != track.storedName) continue;
        try {
            if (!Ticks(track, registry.ReadString(found->second))) continue;
        } catch (...) {
            continue;  // a value of another type ticks nothing
        }
        selection.Set(track.id, true);
        AcceptWarning(track.id);
    }
}

void StoreRuleTicks(const TrackSelection& selection, const std::function<bool(int trackId)>& stores) {
    TRegistry registry;
    registry.OpenKey(kRuleTicksKey, true);  // when this fails, the first write raises the error
    const auto stored = StoredNames(registry);
    for (const TrackInfo& track : TrackCatalogue()) {
        if (!IsRuleTrack(track) || (stores && !stores(track.id))) continue;
        const std::wstring name(track.storedName);
        auto found = stored.find(name);
        // Another spelling of the name is another entry's tick: it goes before this one is written.
        if (found != stored.end() && (found->second != name || !selection.Contains(track.id) || !WarningAccepted(track.id)))
            registry.DeleteValue(found->second);
        // A name longer than the registry takes is ticked for this run of the program only.
        if (selection.Contains(track.id) && WarningAccepted(track.id) && name.size() <= kMaxValueName)
            registry.WriteString(name, TickData(track));
    }
}

void KeepRuleTicksCurrent(const CommunityRules& rules) {
    ForgetTicksOfGoneEntries(rules);
    TakeOverEarlierTicks(rules);
}

}  // namespace sweepora::rules
