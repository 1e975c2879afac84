#include "erase/EraseAnalysis.h"

#include <set>

#include "support/SizeText.h"

namespace sweepora {

namespace {

std::wstring Counted(int64_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

std::wstring Amount(const TrackAnalysis& analysis) {
    std::wstring text = Counted(analysis.items, L"item", L"items");
    if (analysis.bytes > 0) text += L", " + ByteSizeText(static_cast<uint64_t>(analysis.bytes));
    return text;
}

}  // namespace

TrackAnalysis AnalysisOf(const TrackItems& track) {
    TrackAnalysis analysis;
    analysis.items = track.ItemCount();
    analysis.bytes = track.Bytes();
    analysis.stays = static_cast<int64_t>(track.failures.size());
    std::set<std::wstring> reasons;
    for (const auto& failure : track.failures) reasons.insert(failure.second);
    analysis.reasons = static_cast<int64_t>(reasons.size());
    analysis.error = track.error;
    return analysis;
}

std::wstring AnalysisStatus(const TrackAnalysis& analysis) {
    if (!analysis.error.empty()) return L"Would fail: " + analysis.error;
    std::wstring text = analysis.items > 0 ? Amount(analysis) : std::wstring(kStatusNothingToRemove);
    if (analysis.stays > 0)
        text += L"; " + std::to_wstring(analysis.stays) + L" would stay (" +
                Counted(analysis.reasons, L"reason", L"reasons") + L")";
    return text;
}

std::wstring AnalysisSize(const TrackAnalysis& analysis) {
    if (analysis.bytes > 0) return ByteSizeText(static_cast<uint64_t>(analysis.bytes));
    return analysis.items > 0 ? Counted(analysis.items, L"item", L"items") : L"nothing";
}

}  // namespace sweepora
