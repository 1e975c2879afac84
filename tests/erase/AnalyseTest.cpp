// The words Analyse shows a track's plan in, on the erase list's rows and beside the track's box.
#include <gtest/gtest.h>

#include "erase/EraseAnalysis.h"
#include "support/SizeText.h"

using namespace sweepora;

TEST(AnalysisWords, SayWhatWouldGoAndWhatWouldStay) {
    struct Case {
        TrackAnalysis analysis;
        const wchar_t* status;
        const wchar_t* size;
    };
    const std::wstring kb = ByteSizeText(2048);
    const Case cases[] = {
        {{.items = 0, .bytes = 0, .stays = 0, .reasons = 0, .error = L""}, L"Nothing to remove", L"nothing"},
        {{.items = 1, .bytes = 0, .stays = 0, .reasons = 0, .error = L""}, L"1 item", L"1 item"},
        {{.items = 3, .bytes = 2048, .stays = 0, .reasons = 0, .error = L""}, L"3 items, {kb}", L"{kb}"},
        {{.items = 3, .bytes = 2048, .stays = 2, .reasons = 1, .error = L""}, L"3 items, {kb}; 2 would stay (1 reason)",
         L"{kb}"},
        {{.items = 0, .bytes = 0, .stays = 1, .reasons = 1, .error = L""}, L"Nothing to remove; 1 would stay (1 reason)",
         L"nothing"},
        {{.items = 2, .bytes = 0, .stays = 4, .reasons = 2, .error = L"Access is denied."}, L"Would fail: Access is denied.",
         L"2 items"},
    };
    auto expand = [&](std::wstring text) {
        if (size_t at = text.find(L"{kb}"); at != std::wstring::npos) text.replace(at, 4, kb);
        return text;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnalysisStatus(c.analysis), expand(c.status));
        EXPECT_EQ(AnalysisSize(c.analysis), expand(c.size));
    }
}

TEST(AnalysisWords, CountEachReasonOnceAndTheRecycleBinByItsItems) {
    TrackItems track;
    track.items.push_back(MakeEraseItem(EraseItemKind::File, L"C:\\t\\a.tmp", L"", 100));
    track.items.push_back(MakeEraseItem(EraseItemKind::File, kRecycleBinItem, L"", 50, 7));
    const EraseItem held = MakeEraseItem(EraseItemKind::File, L"C:\\t\\b.tmp", L"", 10);
    track.failures = {{held, L"In use by another program."}, {held, L"In use by another program."}, {held, L"Denied."}};
    TrackAnalysis analysis = AnalysisOf(track);
    EXPECT_EQ(analysis.items, 8);
    EXPECT_EQ(analysis.bytes, 150);  // what stays is not counted as removed
    EXPECT_EQ(analysis.stays, 3);
    EXPECT_EQ(analysis.reasons, 2);
}
