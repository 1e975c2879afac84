/*
 * Maps each track id to a list of plain functions and runs them in order on the caller's engine.
 * PerformTrack looks the id up in Table and calls its steps; small templates turn engine
 * operations, rule sets and browser cleaners into functions of the one type the table holds. Each
 * step tests for the engine itself, so PerformTrack does not. IncompleteTrackStatus reads what the
 * operations left in the engine and words it as the status of the track.
 */
#include "erase/TrackDispatch.h"

#include <map>
#include <vector>

#include "engine/Dustvane.h"
#include "erase/RuleSets.h"

namespace sweepora {

namespace {

using TrackStep = void (*)(TrackTargets&);

// One engine operation as a step of the table.
template <auto Operation>
void Engine(TrackTargets& targets) {
    // The operation is a template argument, so each one gets a function of its own that fits
    // TrackStep, which has no room for further data.
    if (targets.engine) (targets.engine->*Operation)();
}

// Steps of the Windows, Office and application tracks.

void RecycleBinItems(TrackTargets& targets) {
    // Calling an empty std::function throws std::bad_function_call, hence the second test.
    if (targets.engine && targets.shredRecycleBinItems) targets.shredRecycleBinItems();
}

// A track's rule set, carried out with the engine's primitives.
template <int TrackId>
void Rules(TrackTargets& targets) {
    if (targets.engine) ApplyRuleSet(TrackId, *targets.engine);
}

void MediaPlayerClassic(TrackTargets& targets) {
    if (targets.engine) ShredMediaPlayerClassicSettings();
}

// One cleaner of a Chromium-family browser (its index in ChromiumBrowsers()).
template <void (TDustvane::*Operation)(const TChromiumBrowser&), size_t Browser>
void Chromium(TrackTargets& targets) {
    // Browser is a place in ChromiumBrowsers(), so the order of that list decides whose data goes:
    // tracks 32 to 36 take place 0, 37 to 41 place 1 and 42 to 46 place 2.
    if (targets.engine) (targets.engine->*Operation)(ChromiumBrowsers()[Browser]);
}

// One line per TrackId whose operations the program has, the steps in the order they run, for example
// {7, {Engine<&TDustvane::ScrubCookieIndex>, Engine<&TDustvane::ScrubCacheIndex>, ...}}. A TrackId without
// a line erases nothing: its items are still run through and marked completed.
const std::map<int, std::vector<TrackStep>>& Table() {
    static const std::map<int, std::vector<TrackStep>> table = {
        {1, {Engine<&TDustvane::EraseTypedUrls>}},
        {2, {Engine<&TDustvane::EraseIECookies>}},
        {3, {Engine<&TDustvane::EraseIECache>}},
        {4, {Engine<&TDustvane::EraseIEHistory>}},
        {5, {Engine<&TDustvane::EraseIEAutoCompleteForms>}},
        {6, {Engine<&TDustvane::EraseIEAutoCompletePasswords>}},
        {7, {Engine<&TDustvane::ScrubCookieIndex>, Engine<&TDustvane::ScrubCacheIndex>,
             Engine<&TDustvane::ScrubHistoryIndex>}},
        {8, {Engine<&TDustvane::EraseFirefoxCookies>}},
        {9, {Engine<&TDustvane::EraseFirefoxCache>}},
        {10, {Engine<&TDustvane::EraseFirefoxHistory>}},
        {11, {Engine<&TDustvane::EraseFirefoxFormHistory>}},
        {12, {Engine<&TDustvane::EraseFirefoxPasswords>}},
        {13, {Engine<&TDustvane::EraseFirefoxDownloads>}},
        {14, {Engine<&TDustvane::EraseRecentDocuments>}},
        {15, {Engine<&TDustvane::EraseRunHistory>}},
        {16, {Engine<&TDustvane::EraseSearchHistory>}},
        {17, {Engine<&TDustvane::EraseFindComputerHistory>}},
        {18, {Engine<&TDustvane::EraseTempFiles>}},
        {19, {RecycleBinItems, Engine<&TDustvane::EmptyRecycleBin>}},
        {20, {Engine<&TDustvane::EraseClipboard>}},
        {21, {Engine<&TDustvane::EraseOpenSaveHistory>}},
        {22, {Rules<22>}},
        {23, {Rules<23>}},
        {24, {Rules<24>}},
        {25, {Rules<25>}},
        {26, {Rules<26>}},
        {27, {Rules<27>}},
        {28, {Rules<28>}},
        {29, {Rules<29>}},
        {30, {Rules<30>}},
        {31, {MediaPlayerClassic}},
        {32, {Chromium<&TDustvane::EraseChromiumCookies, 0>}},
        {33, {Chromium<&TDustvane::EraseChromiumCache, 0>}},
        {34, {Chromium<&TDustvane::EraseChromiumHistory, 0>}},
        {35, {Chromium<&TDustvane::EraseChromiumForms, 0>}},
        {36, {Chromium<&TDustvane::EraseChromiumPasswords, 0>}},
        {37, {Chromium<&TDustvane::EraseChromiumCookies, 1>}},
        {38, {Chromium<&TDustvane::EraseChromiumCache, 1>}},
        {39, {Chromium<&TDustvane::EraseChromiumHistory, 1>}},
        {40, {Chromium<&TDustvane::EraseChromiumForms, 1>}},
        {41, {Chromium<&TDustvane::EraseChromiumPasswords, 1>}},
        {42, {Chromium<&TDustvane::EraseChromiumCookies, 2>}},
        {43, {Chromium<&TDustvane::EraseChromiumCache, 2>}},
        {44, {Chromium<&TDustvane::EraseChromiumHistory, 2>}},
        {45, {Chromium<&TDustvane::EraseChromiumForms, 2>}},
        {46, {Chromium<&TDustvane::EraseChromiumPasswords, 2>}},
    };
    return table;
}

}  // namespace

std::wstring IncompleteTrackStatus(const TDustvane& engine) {
    // Browsers to close take precedence: if StoreFailed is set as well, the text names only the
    // browsers. With neither, the text is empty.
    if (engine.BrowsersToClose.empty()) return engine.StoreFailed ? L"Not completed: see the log" : L"";
    std::wstring status = L"Not completed: close ";
    // The comma goes before each name but the first, so two entries A and B give "Not completed:
    // close A, B".
    for (size_t at = 0; at < engine.BrowsersToClose.size(); ++at)
        status += (at ? L", " : L"") + engine.BrowsersToClose[at];
    return status;
}

void PerformTrack(int trackId, TrackTargets& targets) {
    auto found = Table().find(trackId);
    if (found == Table().end()) return;
    for (TrackStep step : found->second) step(targets);
}

}  // namespace sweepora
