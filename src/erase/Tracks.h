#pragma once
// The catalogue of the erasable tracks: one row per track with its id, its stable key (used by the console
// program and in logs), the eraser panel and group box that show it, its caption and the steps that erase
// it. The captions are shown, listed and stored exactly as written (they also name the stored selection
// values unless a row gives its stored name), trailing blanks included. A new track needs a row here and nothing else besides
// its steps; the ids run from 1 without gaps, which the catalogue checks when it is compiled.
#include <functional>
#include <string>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "erase/RuleSets.h"

namespace sweepora {

class TDustvane;

enum class EraserPanelId { Browsers, Windows, Office, Applications, MoreBrowsers };

// What the steps act on: the main window's engine and its Recycle Bin shredding. Without an engine no
// track erases anything.
struct TrackTargets {
    TDustvane* engine = nullptr;
    std::function<void()> shredRecycleBinItems;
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
    std::span<const TrackStep> steps;  // in the order they run
    // The name the track's stored selection goes by when it is not the caption: a caption whose spelling
    // was mended keeps the name earlier versions stored, so existing settings keep working.
    std::wstring_view storedName = {};
};

// All tracks in TrackId order, which is also the order of the check boxes within their panels.
std::span<const TrackInfo> TrackCatalogue();
int TrackCount();

// The track of an id or a key; nothing for one the catalogue does not have.
const TrackInfo* FindTrack(int trackId);
const TrackInfo* FindTrack(std::wstring_view key);

// The panel's name in the group bar ("Browsers", "Windows", "MS Office", "Applications", "More Browsers").
std::wstring_view PanelName(EraserPanelId panel);

// The tracks of one panel, in order.
std::vector<TrackInfo> TracksOf(EraserPanelId panel);

// Performs the steps of a track in order; an id the catalogue does not have does nothing.
void PerformTrack(int trackId, TrackTargets& targets);

}  // namespace sweepora
