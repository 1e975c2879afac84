#pragma once
// What a removal of junk files tells the user in the junk window when it ends: how many files went and the
// space they took, what stayed and why, and the space by scan root for the chart.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "erase/RunSummary.h"
#include "junk/JunkRemoval.h"

namespace sweepora {

// One checked row after the removal: the file, the root its scan found it below, its size as listed, and why
// it stays (empty when it went).
struct JunkOutcome {
    std::wstring path, root;
    uint64_t size = 0;
    std::wstring stayReason;
};

RunSummary SummariseJunkRemoval(const std::vector<JunkOutcome>& outcomes, TJunkAction action,
                                std::chrono::milliseconds took);

}  // namespace sweepora
