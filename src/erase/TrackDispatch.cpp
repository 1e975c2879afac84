#include "erase/TrackDispatch.h"

#include <map>
#include <vector>

#include "engine/Dustvane.h"

namespace sweepora {

namespace {

using TrackStep = void (*)(TrackTargets&);

// One engine operation as a step of the table.
template <auto Operation>
void Engine(TrackTargets& targets) {
    if (targets.engine) (targets.engine->*Operation)();
}

// One line per TrackId; the steps run in the order given.
const std::map<int, std::vector<TrackStep>>& Table() {
    static const std::map<int, std::vector<TrackStep>> table = {
        {8, {Engine<&TDustvane::EraseFirefoxCookies>}},
        {9, {Engine<&TDustvane::EraseFirefoxCache>}},
        {10, {Engine<&TDustvane::EraseFirefoxHistory>}},
        {11, {Engine<&TDustvane::EraseFirefoxFormHistory>}},
        {12, {Engine<&TDustvane::EraseFirefoxPasswords>}},
        {13, {Engine<&TDustvane::EraseFirefoxDownloads>}},
    };
    return table;
}

}  // namespace

void PerformTrack(int trackId, TrackTargets& targets) {
    auto found = Table().find(trackId);
    if (found == Table().end()) return;
    for (TrackStep step : found->second) step(targets);
}

}  // namespace sweepora
