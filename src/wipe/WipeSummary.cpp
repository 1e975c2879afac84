#include "wipe/WipeSummary.h"

#include <cmath>

#include "support/SizeText.h"

namespace sweepora {

RunSummary SummariseWipe(const std::vector<WipeResult>& results) {
    RunSummary summary;
    summary.chartTitle = L"Free space wiped by drive";
    bool stopped = false, failed = false;
    uint64_t bytes = 0;
    double seconds = 0;
    for (const WipeResult& result : results) {
        seconds += result.seconds;
        SummaryLine line;
        if (result.Wiped()) {
            bytes += result.bytes;
            line.text = result.drive + L": " + ByteSizeText(result.bytes) + L" written in " +
                        CountedText(static_cast<int64_t>(result.files), L"fill file", L"fill files");
            if (result.records > 0)
                line.text += L", " + CountedText(static_cast<int64_t>(result.records), L"file-table record",
                                                 L"file-table records");
            summary.groups.push_back({result.drive, static_cast<int64_t>(result.bytes)});
        } else if (result.error.empty()) {
            stopped = true;
            line = {result.drive + L": stopped; nothing of the wipe is left on the drive", L"Start again to wipe it",
                    true};
        } else {
            failed = true;
            line = {result.drive + L": failed: " + result.error, L"See the log, then start again", true};
        }
        summary.lines.push_back(std::move(line));
    }
    summary.title = failed ? L"The wipe failed" : stopped ? L"The wipe was stopped" : L"The free space is wiped";
    summary.totals = ByteSizeText(bytes) + L" of free space wiped, in " +
                     ClockText(std::chrono::milliseconds(std::llround(seconds * 1000)));
    return summary;
}

}  // namespace sweepora
