#pragma once
// The catalogue of the erasable tracks: one row per track with its id, its stable key (used by the console
// program and in logs), the eraser panel and group box that show it, its caption and the steps that erase
// it. The captions are shown, listed and stored exactly as written (they also name the stored selection
// values unless a row gives its stored name), trailing blanks and spellings included. A new built-in track
// needs a row of the table in Tracks.cpp and nothing else besides its steps; the ids run from 1 without gaps,
// which the catalogue checks when it is compiled. Rows made at start from outside data (the community rules)
// follow the built-in ones: every consumer sees the one list.
#include <deque>
#include <functional>
#include <string>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "erase/RuleSets.h"

namespace sweepora {

class TDustvane;

enum class EraserPanelId { Browsers, Windows, Office, Applications, MoreBrowsers, MoreApplications };

// What the steps act on: the main window's engine and its Recycle Bin shredding. Without an engine no
// track erases anything.
struct TrackTargets {
    TDustvane* engine = nullptr;
    // True when everything in the bin was shredded.
    std::function<bool()> shredRecycleBinItems{};
    // Set by the bin's shredding step: something in the bin stays unshredded, so it must not be emptied.
    bool recycleBinKept = false;
    // Media Player Classic's settings file; tests point it into scratch.
    std::wstring mediaPlayerClassicIni = kMediaPlayerClassicIni;
};

using TrackStep = void (*)(TrackTargets&);

struct TrackInfo {
    int id;  // TrackId, 1..N
    std::wstring_view key;  // "ie.cookies"
    EraserPanelId panel;
    std::wstring_view group;    // caption of the group box
    std::wstring_view caption;  // caption of the check box
    std::span<const TrackStep> steps;  // in the order they run; empty for a row made at start
    // The name the track's stored selection goes by when it is not the caption: a caption whose spelling
    // was mended keeps the name earlier versions stored, so existing settings keep working. For a row made
    // at start, what its stored tick belongs to.
    std::wstring_view storedName = {};
    std::wstring_view warning = {};  // shown before the track can be ticked; empty when none
};

// All tracks in TrackId order, which is also the order of the check boxes within their panels. A row keeps
// its address while rows are added after it.
const std::deque<TrackInfo>& TrackCatalogue();
int TrackCount();
// The rows of the built-in table, the first of the catalogue.
int BuiltInTrackCount();

// A row made at start from outside data; the catalogue keeps its texts and runs perform for its steps.
// storedName names what its stored tick belongs to (for a rule: the file and the entry's exact name).
struct TrackRow {
    std::wstring key;
    EraserPanelId panel = EraserPanelId::MoreApplications;
    std::wstring group, caption, warning, storedName;
    std::function<void(TrackTargets&)> perform;
};
// Appends the row after every row so far and answers its id. Rows are added at start, before any window,
// session or command looks at the catalogue.
int AddTrack(TrackRow row);
// Drops every added row: the catalogue is the built-in table again.
void RemoveAddedTracks();

// The track of an id or a key; nothing for one the catalogue does not have.
const TrackInfo* FindTrack(int trackId);
const TrackInfo* FindTrack(std::wstring_view key);

// The panel's name in the group bar ("Browsers", "Windows", "MS Office", "Applications", "More Browsers",
// "More Applications").
std::wstring_view PanelName(EraserPanelId panel);

// The tracks of one panel, in order.
std::vector<TrackInfo> TracksOf(EraserPanelId panel);

// A track with a warning runs only once the user has accepted that warning, in this run of the program
// (asked when ticking it, or read with its stored tick, or given on the command line).
void AcceptWarning(int trackId);
bool WarningAccepted(int trackId);  // true for a track without a warning

// Performs the steps of a track in order; an id the catalogue does not have does nothing. A track whose
// warning was not accepted changes nothing and raises an AppError that gives the warning.
void PerformTrack(int trackId, TrackTargets& targets);

}  // namespace sweepora
