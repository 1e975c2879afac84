#pragma once
// The dispatch table of the erase runs: the operations each TrackId performs, in order.
#include <functional>

#include "engine/Dustvane.h"

namespace sweepora {

// What the operations act on: the main window's engine and its Recycle Bin shredding. Without an engine
// no track erases anything.
struct TrackTargets {
    TDustvane* engine = nullptr;
    std::function<void()> shredRecycleBinItems;
};

// Performs the operations of trackId in table order; a TrackId outside the catalogue, or one whose
// operations the program does not have, does nothing.
void PerformTrack(int trackId, TrackTargets& targets);

// The status of a track whose operations left a browser store as it was (held by the running browser, or
// an error): "Not completed: close " and the browsers, or "Not completed: see the log". Empty when the
// engine's store report since its last clearing is clean.
std::wstring IncompleteTrackStatus(const TDustvane& engine);

}  // namespace sweepora
