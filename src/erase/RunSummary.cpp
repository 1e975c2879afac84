#include "erase/RunSummary.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/Dustvane.h"
#include "support/SizeText.h"

namespace sweepora {

namespace {

constexpr wchar_t kCommunityRules[] = L"Community rules";

// The panels in the group bar's order.
constexpr std::array kPanelOrder{EraserPanelId::Browsers,     EraserPanelId::MoreBrowsers, EraserPanelId::Windows,
                                 EraserPanelId::Office,       EraserPanelId::Applications,
                                 EraserPanelId::MoreApplications};

std::wstring Joined(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (size_t at = 0; at < names.size(); ++at)
        text += (at == 0 ? L"" : at + 1 == names.size() ? L" and " : L", ") + names[at];
    return text;
}

int GroupRank(const TrackInfo& track) {
    if (track.id > BuiltInTrackCount()) return static_cast<int>(kPanelOrder.size());
    return static_cast<int>(std::find(kPanelOrder.begin(), kPanelOrder.end(), track.panel) - kPanelOrder.begin());
}

// The reasons items stayed for, the most frequent first: "3 items stayed: in use".
std::wstring StayedText(const TrackItems& track) {
    std::map<std::wstring, int64_t> byReason;
    for (const auto& [item, reason] : track.failures) byReason[reason] += ItemWeight(item);
    std::vector<std::pair<std::wstring, int64_t>> reasons(byReason.begin(), byReason.end());
    std::stable_sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::wstring text;
    for (const auto& [reason, count] : reasons)
        text += (text.empty() ? L"" : L"; ") + CountedText(count, L"item", L"items") + L" stayed: " + reason;
    return text;
}

SummaryLine LineOf(const TrackItems& track, const std::unordered_map<int, TrackLeftover>& leftovers) {
    SummaryLine line;
    line.text = TrackCaption(*track.track) + L": ";
    switch (track.status) {
        case TrackStatus::NotRun:
            line.text += L"not run (canceled)";
            line.stayed = true;
            return line;
        case TrackStatus::Failed:
            line.text += L"failed: " + track.error;
            line.help = L"See the log, then erase again";
            line.stayed = true;
            return line;
        case TrackStatus::Completed:
        case TrackStatus::Incomplete: break;
    }
    const int64_t items = track.ItemCount();
    // Keys and values take no space worth a size.
    line.text += items == 0 && track.failures.empty() ? std::wstring(L"nothing to remove")
                 : track.Bytes() == 0                 ? CountedText(items, L"item", L"items")
                                      : CountedText(items, L"item", L"items") + L", " +
                                            ByteSizeText(static_cast<uint64_t>(track.Bytes()));
    if (!track.failures.empty()) {
        line.text += L"; " + StayedText(track);
        line.stayed = true;
    }
    if (track.status == TrackStatus::Incomplete) {
        if (auto found = leftovers.find(track.track->id); found != leftovers.end()) {
            if (!found->second.why.empty()) line.text += L"; " + found->second.why;
            line.help = found->second.help;
        }
        line.stayed = true;
    }
    return line;
}

}  // namespace

std::wstring ClockText(std::chrono::milliseconds duration) {
    const int64_t total = std::max<int64_t>(0, (duration.count() + 500) / 1000);
    const int64_t hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    auto two = [](int64_t value) { return (value < 10 ? L"0" : L"") + std::to_wstring(value); };
    return hours > 0 ? std::to_wstring(hours) + L":" + two(minutes) + L":" + two(seconds)
                     : std::to_wstring(minutes) + L":" + two(seconds);
}

TrackLeftover LeftoverOf(const TDustvane& engine) {
    TrackLeftover leftover{IncompleteTrackStatus(engine), {}};
    if (leftover.why.empty()) return leftover;
    if (!engine.BrowsersToClose.empty())
        leftover.help = L"Close " + Joined(engine.BrowsersToClose) + L" and erase again";
    else if (engine.StoreFailed || engine.KeysRefused > 0)
        leftover.help = L"See the log for what stayed";
    else if (engine.FilesLeftForRestart > 0)
        leftover.help = L"Restart Windows to finish";
    return leftover;
}

std::wstring TrackCaption(const TrackInfo& track) {
    const size_t first = track.caption.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) return {};
    return std::wstring(track.caption.substr(first, track.caption.find_last_not_of(L' ') - first + 1));
}

std::wstring GroupOf(const TrackInfo& track) {
    if (track.id > BuiltInTrackCount()) return kCommunityRules;
    return std::wstring(PanelName(track.panel));
}

RunSummary SummariseErase(const ItemsByTrack& run, const std::unordered_map<int, TrackLeftover>& leftovers,
                          std::chrono::milliseconds took, bool cancelled) {
    RunSummary summary;
    summary.title = cancelled ? L"Erase canceled" : L"Erase finished";
    std::map<int, SummaryGroup> groups;  // by rank
    for (const TrackItems& track : run.Tracks()) {
        if (!track.track) continue;
        summary.lines.push_back(LineOf(track, leftovers));
        SummaryGroup& group = groups[GroupRank(*track.track)];
        group.name = GroupOf(*track.track);
        group.bytes += track.Bytes();
    }
    for (auto& [rank, group] : groups) summary.groups.push_back(std::move(group));
    summary.totals = CountedText(run.ItemCount(), L"item", L"items") + L" removed, " +
                     ByteSizeText(static_cast<uint64_t>(run.Bytes())) + L" freed, in " + ClockText(took);
    return summary;
}

}  // namespace sweepora
