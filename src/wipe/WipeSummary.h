#pragma once
// What a wipe of free space tells the user in its window when it ends: the space written on each drive, the
// time it took, a drive that was stopped or failed and what to do, and the space wiped by drive for the
// chart.
#include <vector>

#include "erase/RunSummary.h"
#include "wipe/FreeSpaceWipe.h"

namespace sweepora {

RunSummary SummariseWipe(const std::vector<WipeResult>& results);

}  // namespace sweepora
