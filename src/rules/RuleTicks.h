#pragma once
// The stored ticks of the rule tracks, under HKEY_CURRENT_USER "Software\Sweepora\Rules": one string value
// per ticked entry, named by the file the entry was read from and the entry's exact name ("<file>|<name>"),
// whose data is "-1", followed, for an entry with a warning, by a line end and the warning's text as the
// user accepted it. A tick belongs to that one entry, never to another of a like name or of its place in
// the file, and it holds only while the entry's warning reads as it did when accepted.
#include <functional>
#include <string>
#include <string_view>

#include "erase/TrackSelection.h"

namespace sweepora::rules {

class CommunityRules;

inline constexpr wchar_t kRuleTicksKey[] = L"Software\\Sweepora\\Rules";

// The value name of an entry's tick.
std::wstring RuleTickName(std::wstring_view file, std::wstring_view name);

// Ticks each rule track whose stored tick holds, and takes its warning as accepted; the others stay as
// they are in selection.
void ReadRuleTicks(TrackSelection& selection);
// Stores the state of each rule track (only those stores answers true for, when given): a chosen track
// whose warning was accepted keeps its tick, any other has none. Raises an error at the first tick that
// cannot be written.
void StoreRuleTicks(const TrackSelection& selection, const std::function<bool(int trackId)>& stores = {});

// Once the files are read: forgets every tick of an entry that is no longer in its file (a file that was
// read), so that no entry added later takes it; and takes over the ticks earlier versions stored by the
// entry's place ("rules.<slug>" under "Software\Sweepora\Sweepora") where the key can only have been that
// entry's, forgetting the rest.
void KeepRuleTicksCurrent(const CommunityRules& rules);

}  // namespace sweepora::rules
