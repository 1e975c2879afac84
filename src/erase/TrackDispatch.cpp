#include "erase/TrackDispatch.h"

#include <map>
#include <vector>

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
    static const std::map<int, std::vector<TrackStep>> table = {};
    return table;
}

}  // namespace

void PerformTrack(int trackId, TrackTargets& targets) {
    auto found = Table().find(trackId);
    if (found == Table().end()) return;
    for (TrackStep step : found->second) step(targets);
}

}  // namespace sweepora
