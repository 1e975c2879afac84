#pragma once
// What a finished run tells the user in its window: a title, the totals (items removed, space freed, time
// taken), a line per track with what stayed and the action that helps, and the space freed by group for
// the chart. Made apart from any window; the erase list's summary view only draws it.
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "erase/ItemsByTrack.h"

namespace sweepora {

class TDustvane;

// Why the engine's last track left something, and what the user can do about it; both empty when the
// track is complete.
struct TrackLeftover {
    std::wstring why;   // as the erase list's row says it (IncompleteTrackStatus)
    std::wstring help;  // "Close Chrome and erase again"
};
TrackLeftover LeftoverOf(const TDustvane& engine);

struct SummaryLine {
    std::wstring text;
    std::wstring help;     // the action that helps; empty when none is needed
    bool stayed = false;   // something stayed, or the line is about a failure
};

struct SummaryGroup {
    std::wstring name;
    int64_t bytes = 0;
};

struct RunSummary {
    std::wstring title;
    std::wstring totals;
    std::vector<SummaryLine> lines;
    std::vector<SummaryGroup> groups;  // in the order of the group bar, community rules last; only those run
    std::wstring chartTitle = L"Space freed by group";
};

// A track's caption without the blanks some captions carry at their ends.
std::wstring TrackCaption(const TrackInfo& track);

// The group a track's space is counted in: its panel's name, or "Community rules" for a row made at start.
std::wstring GroupOf(const TrackInfo& track);

// The summary of an erase: run is what the run reported, leftovers the leftover of each track that ended
// incomplete (by track id).
RunSummary SummariseErase(const ItemsByTrack& run, const std::unordered_map<int, TrackLeftover>& leftovers,
                          std::chrono::milliseconds took, bool cancelled);

// A time taken or left as a clock shows it: "0:07", "1:02:03".
std::wstring ClockText(std::chrono::milliseconds duration);

inline constexpr wchar_t kNothingTicked[] = L"Nothing is ticked: tick the tracks to erase on the panels first.";

}  // namespace sweepora
