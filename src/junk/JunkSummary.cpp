#include "junk/JunkSummary.h"

#include <map>

#include "support/SizeText.h"

namespace sweepora {

namespace {

const wchar_t* DoneWord(TJunkAction action) {
    switch (action) {
        case TJunkAction::Delete: return L"deleted";
        case TJunkAction::DeleteForGood: return L"deleted beyond recovery";
        case TJunkAction::Recycle: return L"moved to the Recycle Bin";
        case TJunkAction::MoveTo: return L"moved";
    }
    return L"";
}

}  // namespace

RunSummary SummariseJunkRemoval(const std::vector<JunkOutcome>& outcomes, TJunkAction action,
                                std::chrono::milliseconds took) {
    struct Tally {
        int64_t files = 0, stayed = 0;
        uint64_t bytes = 0;
        std::map<std::wstring, int64_t> reasons;
    };
    std::map<std::wstring, Tally> byRoot;
    int64_t files = 0;
    uint64_t bytes = 0;
    for (const JunkOutcome& outcome : outcomes) {
        Tally& tally = byRoot[outcome.root];
        if (!outcome.stayReason.empty()) {
            ++tally.stayed;
            ++tally.reasons[outcome.stayReason];
            continue;
        }
        ++tally.files;
        tally.bytes += outcome.size;
        ++files;
        bytes += outcome.size;
    }
    // Only a deletion frees the space; a move takes the files elsewhere.
    const bool frees = action == TJunkAction::Delete || action == TJunkAction::DeleteForGood;
    RunSummary summary;
    summary.title = L"Junk files removed";
    summary.chartTitle = frees ? L"Space freed by folder scanned" : L"Space moved by folder scanned";
    summary.totals = CountedText(files, L"file", L"files") + L" " + DoneWord(action) + L", " + ByteSizeText(bytes) +
                     (frees ? L" freed" : L" moved") + L", in " + ClockText(took);
    for (const auto& [root, tally] : byRoot) {
        SummaryLine line{root + L": " + CountedText(tally.files, L"file", L"files") + L", " + ByteSizeText(tally.bytes),
                         {}, tally.stayed > 0};
        for (const auto& [reason, count] : tally.reasons)
            line.text += L"; " + CountedText(count, L"file", L"files") + L" stayed: " + reason;
        if (tally.stayed > 0) line.help = L"Close the programs that use them, scan again and remove again";
        summary.lines.push_back(std::move(line));
        summary.groups.push_back({root, static_cast<int64_t>(tally.bytes)});
    }
    return summary;
}

}  // namespace sweepora
