#pragma once
// The dispatch table of the erase runs: the operations each TrackId performs, in order.
#include <functional>

#include "engine/Dustvane.h"
#include "erase/RuleSets.h"

namespace sweepora {

// What the operations act on: the main window's engine and its Recycle Bin shredding. Without an engine
// no track erases anything.
struct TrackTargets {
    TDustvane* engine = nullptr;
    std::function<void()> shredRecycleBinItems;
    // Media Player Classic's settings file; tests point it into scratch.
    std::wstring mediaPlayerClassicIni = kMediaPlayerClassicIni;
};

// Performs the operations of trackId in table order; a TrackId outside 1..31, or one whose operations
// the program does not have, does nothing.
void PerformTrack(int trackId, TrackTargets& targets);

}  // namespace sweepora
