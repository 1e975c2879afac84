#include "erase/Tracks.h"

#include <algorithm>
#include <iterator>

#include "engine/Dustvane.h"
#include "erase/RuleSets.h"
#include "support/Error.h"
#include "support/ProgramFlags.h"

namespace sweepora {

namespace {

// One engine operation as a step.
template <auto Operation>
void Engine(TrackTargets& targets) {
    // Operation is a template argument, so each engine method becomes a function of its own that
    // fits TrackStep without carrying data.
    if (targets.engine) (targets.engine->*Operation)();
}

void RecycleBinItems(TrackTargets& targets) {
    // Becomes true only when the shredding ran and returned false. It is set on each call, so a
    // true left in targets by an earlier run does not last. With an engine but no callback it is
    // false, and the next step empties the bin.
    targets.recycleBinKept = targets.engine && targets.shredRecycleBinItems && !targets.shredRecycleBinItems();
}

// The bin is emptied of what is left once its items are shredded; while something stays unshredded the bin
// is kept, since emptying would delete it without overwrite.
void EmptyRecycleBin(TrackTargets& targets) {
    if (!targets.engine) return;
    if (targets.recycleBinKept)
        targets.engine->KeepRecycleBin();
    else
        targets.engine->EmptyRecycleBin();
}

// A rule set, carried out with the engine's primitives.
template <const RuleSet& Set>
void Rules(TrackTargets& targets) {
    // Set is a reference bound at compile time, so each rule set has its own step function and
    // must be an object with static storage.
    if (targets.engine) ApplyRuleSet(Set, *targets.engine);
}

void MediaPlayerClassic(TrackTargets& targets) {
    if (targets.engine) ShredMediaPlayerClassicSettings(*targets.engine, targets.mediaPlayerClassicIni);
}

// One cleaner of a Chromium-family browser, by its place in ChromiumBrowsers().
template <void (TDustvane::*Operation)(const TChromiumBrowser&), size_t Browser>
void Chromium(TrackTargets& targets) {
    // The place is not checked here, so ChromiumBrowsers() must hold at least six entries in the
    // order the rows below count on: 0 Chrome, 1 Edge, 2 Brave, 3 Opera, 4 Opera GX, 5 Vivaldi.
    // Reordering that list would make a row erase the data of another browser than its caption
    // names.
    if (targets.engine) (targets.engine->*Operation)(ChromiumBrowsers()[Browser]);
}

// One cleaner of a Firefox-family browser, by its place in FirefoxBrowsers().
template <void (TDustvane::*Operation)(const TFirefoxBrowser&), size_t Browser>
void FirefoxFamily(TrackTargets& targets) {
    // The rows count on this order of FirefoxBrowsers(): 0 Firefox, 1 LibreWolf, 2 Waterfox.
    if (targets.engine) (targets.engine->*Operation)(FirefoxBrowsers()[Browser]);
}

using D = TDustvane;

// The steps of each track that has more or other than one engine operation.
constexpr TrackStep kIndexDat[] = {Engine<&D::ScrubCookieIndex>, Engine<&D::ScrubCacheIndex>,
                                   Engine<&D::ScrubHistoryIndex>};
// The order matters: EmptyRecycleBin reads recycleBinKept, which RecycleBinItems sets. Swapped,
// the bin would be emptied before its items were shredded.
constexpr TrackStep kRecycleBin[] = {RecycleBinItems, EmptyRecycleBin};
constexpr TrackStep kMediaPlayerClassic[] = {MediaPlayerClassic};

// One array of a single step for each operation named in the table. These variable templates have
// static storage, so a row can refer to its steps for as long as the program runs.
template <auto Operation>
constexpr TrackStep kOne[] = {Engine<Operation>};
template <const RuleSet& Set>
constexpr TrackStep kRules[] = {Rules<Set>};
template <void (TDustvane::*Operation)(const TChromiumBrowser&), size_t Browser>
constexpr TrackStep kChromium[] = {Chromium<Operation, Browser>};
template <void (TDustvane::*Operation)(const TFirefoxBrowser&), size_t Browser>
constexpr TrackStep kFirefoxFamily[] = {FirefoxFamily<Operation, Browser>};

// The group texts of the rows. The blanks at both ends belong to the text, so a comparison with a
// group must include them.
constexpr std::wstring_view kIE = L"  Internet Explorer  ";
constexpr std::wstring_view kFirefox = L"  Firefox  ";
constexpr std::wstring_view kWindows = L"  Windows Tracks to Erase  ";
constexpr std::wstring_view kOffice = L"  MS Office Tracks to Erase  ";
constexpr std::wstring_view kApplications = L"  Applications Tracks to Erase  ";
constexpr std::wstring_view kChrome = L"  Google Chrome  ";
constexpr std::wstring_view kEdge = L"  Microsoft Edge  ";
constexpr std::wstring_view kBrave = L"  Brave  ";
constexpr std::wstring_view kOpera = L"  Opera  ";
constexpr std::wstring_view kOperaGX = L"  Opera GX  ";
constexpr std::wstring_view kVivaldi = L"  Vivaldi  ";
constexpr std::wstring_view kLibreWolf = L"  LibreWolf  ";
constexpr std::wstring_view kWaterfox = L"  Waterfox  ";
constexpr std::wstring_view kWindows10 = L"  Windows 10 and 11  ";

using enum EraserPanelId;

constexpr TrackInfo kTracks[] = {
    {1, L"ie.typed-urls", Browsers, kIE, L"Location Bar History", kOne<&D::EraseTypedUrls>},
    {2, L"ie.cookies", Browsers, kIE, L"Cookies", kOne<&D::EraseIECookies>},
    {3, L"ie.cache", Browsers, kIE, L"Cache (Temporary Internet Files)", kOne<&D::EraseIECache>},
    {4, L"ie.history", Browsers, kIE, L"Browser History", kOne<&D::EraseIEHistory>},
    {5, L"ie.forms", Browsers, kIE, L"Autocomplete Forms", kOne<&D::EraseIEAutoCompleteForms>},
    {6, L"ie.passwords", Browsers, kIE, L"Autocomplete Passwords", kOne<&D::EraseIEAutoCompletePasswords>},
    {7, L"ie.index-dat", Browsers, kIE, L"Index.dat Files", kIndexDat},
    {8, L"firefox.cookies", Browsers, kFirefox, L"Firefox Cookies", kFirefoxFamily<&D::EraseFirefoxCookies, 0>},
    {9, L"firefox.cache", Browsers, kFirefox, L"Firefox Cache", kFirefoxFamily<&D::EraseFirefoxCache, 0>},
    {10, L"firefox.history", Browsers, kFirefox, L"Firefox History", kFirefoxFamily<&D::EraseFirefoxHistory, 0>},
    {11, L"firefox.forms", Browsers, kFirefox, L"Firefox Autocomplete Forms",
     kFirefoxFamily<&D::EraseFirefoxFormHistory, 0>},
    {12, L"firefox.passwords", Browsers, kFirefox, L"Firefox Saved Passwords",
     kFirefoxFamily<&D::EraseFirefoxPasswords, 0>},
    {13, L"firefox.downloads", Browsers, kFirefox, L"Firefox Download History",
     kFirefoxFamily<&D::EraseFirefoxDownloads, 0>},
    {14, L"windows.recent-documents", Windows, kWindows, L"Recent Documents", kOne<&D::EraseRecentDocuments>,
     L"Delete Recent Documents"},
    {15, L"windows.run-history", Windows, kWindows, L"Run History", kOne<&D::EraseRunHistory>,
     L"Delete Run Histroy"},
    {16, L"windows.search-history", Windows, kWindows, L"Find/Search History", kOne<&D::EraseSearchHistory>,
     L"Delete Find/Search History"},
    {17, L"windows.find-computer-history", Windows, kWindows, L"Find Computers History",
     kOne<&D::EraseFindComputerHistory>, L"Delete Find Computers History"},
    {18, L"windows.temp", Windows, kWindows, L"Windows Temporary Files", kOne<&D::EraseTempFiles>,
     L"Delete Windows Temporary Files "},
    {19, L"windows.recycle-bin", Windows, kWindows, L"Recycle Bin without Recovery", kRecycleBin,
     L"Delete Recycle Bin without Recovery"},
    {20, L"windows.clipboard", Windows, kWindows, L"Clipboard", kOne<&D::EraseClipboard>, L"Delete Clipbpard"},
    {21, L"windows.open-save-history", Windows, kWindows, L"Windows Open-Save Dialog History",
     kOne<&D::EraseOpenSaveHistory>, L"Delete Windows Open-Save Dialog History"},
    {22, L"office.word", Office, kOffice, L"Microsoft Word", kRules<kWordRules>},
    {23, L"office.excel", Office, kOffice, L"Microsoft Excel", kRules<kExcelRules>},
    {24, L"office.access", Office, kOffice, L"Microsoft Access", kRules<kAccessRules>},
    {25, L"office.powerpoint", Office, kOffice, L"Microsoft PowerPoint", kRules<kPowerPointRules>,
     L"Microsoft Power Point"},
    {26, L"office.frontpage", Office, kOffice, L"Microsoft FrontPage", kRules<kFrontPageRules>,
     L"Microsoft Front Page"},
    {27, L"apps.winzip", Applications, kApplications, L"WinZip", kRules<kWinZipRules>},
    {28, L"apps.winrar", Applications, kApplications, L"WinRAR", kRules<kWinRarRules>, L"WinRar"},
    {29, L"apps.media-player", Applications, kApplications, L"Windows Media Player", kRules<kMediaPlayerRules>},
    {30, L"apps.wordpad", Applications, kApplications, L"Microsoft WordPad", kRules<kWordPadRules>},
    {31, L"apps.media-player-classic", Applications, kApplications, L"Media Player Classic", kMediaPlayerClassic},
    {32, L"chrome.cookies", Browsers, kChrome, L"Chrome Cookies", kChromium<&D::EraseChromiumCookies, 0>},
    {33, L"chrome.cache", Browsers, kChrome, L"Chrome Cache", kChromium<&D::EraseChromiumCache, 0>},
    {34, L"chrome.history", Browsers, kChrome, L"Chrome History", kChromium<&D::EraseChromiumHistory, 0>},
    {35, L"chrome.forms", Browsers, kChrome, L"Chrome Forms", kChromium<&D::EraseChromiumForms, 0>},
    {36, L"chrome.passwords", Browsers, kChrome, L"Chrome Passwords", kChromium<&D::EraseChromiumPasswords, 0>},
    {37, L"edge.cookies", Browsers, kEdge, L"Edge Cookies", kChromium<&D::EraseChromiumCookies, 1>},
    {38, L"edge.cache", Browsers, kEdge, L"Edge Cache", kChromium<&D::EraseChromiumCache, 1>},
    {39, L"edge.history", Browsers, kEdge, L"Edge History", kChromium<&D::EraseChromiumHistory, 1>},
    {40, L"edge.forms", Browsers, kEdge, L"Edge Forms", kChromium<&D::EraseChromiumForms, 1>},
    {41, L"edge.passwords", Browsers, kEdge, L"Edge Passwords", kChromium<&D::EraseChromiumPasswords, 1>},
    {42, L"brave.cookies", Browsers, kBrave, L"Brave Cookies", kChromium<&D::EraseChromiumCookies, 2>},
    {43, L"brave.cache", Browsers, kBrave, L"Brave Cache", kChromium<&D::EraseChromiumCache, 2>},
    {44, L"brave.history", Browsers, kBrave, L"Brave History", kChromium<&D::EraseChromiumHistory, 2>},
    {45, L"brave.forms", Browsers, kBrave, L"Brave Forms", kChromium<&D::EraseChromiumForms, 2>},
    {46, L"brave.passwords", Browsers, kBrave, L"Brave Passwords", kChromium<&D::EraseChromiumPasswords, 2>},
    {47, L"chrome.sessions", Browsers, kChrome, L"Chrome Sessions", kChromium<&D::EraseChromiumSessions, 0>},
    {48, L"edge.sessions", Browsers, kEdge, L"Edge Sessions", kChromium<&D::EraseChromiumSessions, 1>},
    {49, L"brave.sessions", Browsers, kBrave, L"Brave Sessions", kChromium<&D::EraseChromiumSessions, 2>},
    {50, L"firefox.sessions", Browsers, kFirefox, L"Firefox Sessions", kFirefoxFamily<&D::EraseFirefoxSessions, 0>},
    {51, L"opera.cookies", MoreBrowsers, kOpera, L"Opera Cookies", kChromium<&D::EraseChromiumCookies, 3>},
    {52, L"opera.cache", MoreBrowsers, kOpera, L"Opera Cache", kChromium<&D::EraseChromiumCache, 3>},
    {53, L"opera.history", MoreBrowsers, kOpera, L"Opera History", kChromium<&D::EraseChromiumHistory, 3>},
    {54, L"opera.forms", MoreBrowsers, kOpera, L"Opera Forms", kChromium<&D::EraseChromiumForms, 3>},
    {55, L"opera.passwords", MoreBrowsers, kOpera, L"Opera Passwords", kChromium<&D::EraseChromiumPasswords, 3>},
    {56, L"opera.sessions", MoreBrowsers, kOpera, L"Opera Sessions", kChromium<&D::EraseChromiumSessions, 3>},
    {57, L"opera-gx.cookies", MoreBrowsers, kOperaGX, L"Opera GX Cookies", kChromium<&D::EraseChromiumCookies, 4>},
    {58, L"opera-gx.cache", MoreBrowsers, kOperaGX, L"Opera GX Cache", kChromium<&D::EraseChromiumCache, 4>},
    {59, L"opera-gx.history", MoreBrowsers, kOperaGX, L"Opera GX History", kChromium<&D::EraseChromiumHistory, 4>},
    {60, L"opera-gx.forms", MoreBrowsers, kOperaGX, L"Opera GX Forms", kChromium<&D::EraseChromiumForms, 4>},
    {61, L"opera-gx.passwords", MoreBrowsers, kOperaGX, L"Opera GX Passwords",
     kChromium<&D::EraseChromiumPasswords, 4>},
    {62, L"opera-gx.sessions", MoreBrowsers, kOperaGX, L"Opera GX Sessions", kChromium<&D::EraseChromiumSessions, 4>},
    {63, L"vivaldi.cookies", MoreBrowsers, kVivaldi, L"Vivaldi Cookies", kChromium<&D::EraseChromiumCookies, 5>},
    {64, L"vivaldi.cache", MoreBrowsers, kVivaldi, L"Vivaldi Cache", kChromium<&D::EraseChromiumCache, 5>},
    {65, L"vivaldi.history", MoreBrowsers, kVivaldi, L"Vivaldi History", kChromium<&D::EraseChromiumHistory, 5>},
    {66, L"vivaldi.forms", MoreBrowsers, kVivaldi, L"Vivaldi Forms", kChromium<&D::EraseChromiumForms, 5>},
    {67, L"vivaldi.passwords", MoreBrowsers, kVivaldi, L"Vivaldi Passwords", kChromium<&D::EraseChromiumPasswords, 5>},
    {68, L"vivaldi.sessions", MoreBrowsers, kVivaldi, L"Vivaldi Sessions", kChromium<&D::EraseChromiumSessions, 5>},
    {69, L"librewolf.cookies", MoreBrowsers, kLibreWolf, L"LibreWolf Cookies",
     kFirefoxFamily<&D::EraseFirefoxCookies, 1>},
    {70, L"librewolf.cache", MoreBrowsers, kLibreWolf, L"LibreWolf Cache", kFirefoxFamily<&D::EraseFirefoxCache, 1>},
    {71, L"librewolf.history", MoreBrowsers, kLibreWolf, L"LibreWolf History",
     kFirefoxFamily<&D::EraseFirefoxHistory, 1>},
    {72, L"librewolf.forms", MoreBrowsers, kLibreWolf, L"LibreWolf Autocomplete Forms",
     kFirefoxFamily<&D::EraseFirefoxFormHistory, 1>},
    {73, L"librewolf.passwords", MoreBrowsers, kLibreWolf, L"LibreWolf Saved Passwords",
     kFirefoxFamily<&D::EraseFirefoxPasswords, 1>},
    {74, L"librewolf.downloads", MoreBrowsers, kLibreWolf, L"LibreWolf Download History",
     kFirefoxFamily<&D::EraseFirefoxDownloads, 1>},
    {75, L"librewolf.sessions", MoreBrowsers, kLibreWolf, L"LibreWolf Sessions",
     kFirefoxFamily<&D::EraseFirefoxSessions, 1>},
    {76, L"waterfox.cookies", MoreBrowsers, kWaterfox, L"Waterfox Cookies", kFirefoxFamily<&D::EraseFirefoxCookies, 2>},
    {77, L"waterfox.cache", MoreBrowsers, kWaterfox, L"Waterfox Cache", kFirefoxFamily<&D::EraseFirefoxCache, 2>},
    {78, L"waterfox.history", MoreBrowsers, kWaterfox, L"Waterfox History", kFirefoxFamily<&D::EraseFirefoxHistory, 2>},
    {79, L"waterfox.forms", MoreBrowsers, kWaterfox, L"Waterfox Autocomplete Forms",
     kFirefoxFamily<&D::EraseFirefoxFormHistory, 2>},
    {80, L"waterfox.passwords", MoreBrowsers, kWaterfox, L"Waterfox Saved Passwords",
     kFirefoxFamily<&D::EraseFirefoxPasswords, 2>},
    {81, L"waterfox.downloads", MoreBrowsers, kWaterfox, L"Waterfox Download History",
     kFirefoxFamily<&D::EraseFirefoxDownloads, 2>},
    {82, L"waterfox.sessions", MoreBrowsers, kWaterfox, L"Waterfox Sessions",
     kFirefoxFamily<&D::EraseFirefoxSessions, 2>},
    {83, L"windows.jump-lists", Windows, kWindows10, L"Jump Lists and Quick Access", kOne<&D::EraseJumpLists>},
    {84, L"windows.thumbnails", Windows, kWindows10, L"Thumbnail Cache", kOne<&D::EraseThumbnailCache>},
    {85, L"windows.typed-paths", Windows, kWindows10, L"Explorer Address Bar", kRules<kTypedPathsRules>},
    {86, L"windows.explorer-search", Windows, kWindows10, L"Explorer Search Box", kRules<kExplorerSearchRules>},
    {87, L"windows.program-usage", Windows, kWindows10, L"Program Usage Records", kRules<kProgramUsageRules>},
    {88, L"windows.folder-history", Windows, kWindows10, L"Folder History and Views", kRules<kFolderHistoryRules>},
    {89, L"windows.error-reports", Windows, kWindows10, L"Error Reports", kOne<&D::EraseErrorReports>},
    {90, L"windows.activity-history", Windows, kWindows10, L"Activity History", kOne<&D::EraseActivityHistory>},
    {91, L"windows.dns-cache", Windows, kWindows10, L"DNS Cache", kOne<&D::EraseDnsCache>},
    {92, L"office.publisher", Office, kOffice, L"Microsoft Publisher", kRules<kPublisherRules>},
    {93, L"office.visio", Office, kOffice, L"Microsoft Visio", kRules<kVisioRules>},
    {94, L"office.onenote", Office, kOffice, L"Microsoft OneNote", kRules<kOneNoteRules>},
    {95, L"office.project", Office, kOffice, L"Microsoft Project", kRules<kProjectRules>},
    {96, L"apps.paint", Applications, kApplications, L"Microsoft Paint", kRules<kPaintRules>},
    {97, L"apps.vlc", Applications, kApplications, L"VLC Media Player", kOne<&D::EraseVlcRecentMedia>},
};

// The id of a track is its place in the catalogue, counted from 1; every track has a key and steps.
constexpr bool IdsRunWithoutGaps() {
    // For index 0 the id must be 1, for index 96 it must be 97. FindTrack relies on this when it
    // takes the row at id - 1 without comparing ids. A row with no steps is refused too, as its
    // track would do nothing.
    for (size_t index = 0; index < std::size(kTracks); ++index)
        if (kTracks[index].id != static_cast<int>(index) + 1 || kTracks[index].key.empty() ||
            kTracks[index].steps.empty())
            return false;
    return true;
}
static_assert(IdsRunWithoutGaps(), "track ids must run 1, 2, 3, ... in catalogue order");

// The catalogue: the built-in table, then the added rows; each added row's texts and work, by its place
// after the table. Deques: rows keep their addresses while rows are added.
std::deque<TrackInfo>& Rows() {
    // Filled from kTracks on the first call; being a local static, it is ready even if another
    // file asks for the catalogue during its own start-up.
    static std::deque<TrackInfo> rows(std::begin(kTracks), std::end(kTracks));
    return rows;
}

// An added row and whether its warning was accepted.
struct AddedRow {
    TrackRow row;
    bool warningAccepted = false;
};

std::deque<AddedRow>& AddedRows() {
    static std::deque<AddedRow> added;
    return added;
}

AddedRow* AddedRowOf(int trackId) {
    const int at = trackId - static_cast<int>(std::size(kTracks)) - 1;
    return at >= 0 && at < static_cast<int>(AddedRows().size()) ? &AddedRows()[at] : nullptr;
}

}  // namespace

const std::deque<TrackInfo>& TrackCatalogue() { return Rows(); }

int TrackCount() { return static_cast<int>(Rows().size()); }

int BuiltInTrackCount() { return static_cast<int>(std::size(kTracks)); }

int AddTrack(TrackRow row) {
    const TrackRow& kept = AddedRows().emplace_back(AddedRow{std::move(row)}).row;
    int id = TrackCount() + 1;
    Rows().push_back({.id = id, .key = kept.key, .panel = kept.panel, .group = kept.group, .caption = kept.caption,
                      .steps = {}, .storedName = kept.storedName, .warning = kept.warning});
    return id;
}

void RemoveAddedTracks() {
    // The catalogue rows go first, since their texts refer to the rows cleared next. The second
    // argument would fill new places, but here resize only shrinks the list or leaves its size as
    // it is. Built-in rows keep their addresses; pointers to added rows must not be used after
    // this.
    Rows().resize(std::size(kTracks), kTracks[0]);
    AddedRows().clear();
}

const TrackInfo* FindTrack(int trackId) {
    // Id 1 is at place 0. Zero, negative ids and ids past the end give null; the range is tested
    // first because the deque's operator[] need not check it.
    return trackId >= 1 && trackId <= TrackCount() ? &Rows()[trackId - 1] : nullptr;
}

const TrackInfo* FindTrack(std::wstring_view key) {
    // Goes through the rows in order, added ones included, with an exact, case-sensitive match, so
    // of two rows with the same key the earlier one is found.
    auto found = std::find_if(Rows().begin(), Rows().end(), [&](const TrackInfo& t) { return t.key == key; });
    return found == Rows().end() ? nullptr : &*found;
}

std::wstring_view PanelName(EraserPanelId panel) {
    switch (panel) {
        case Browsers: return L"Browsers";
        case Windows: return L"Windows";
        case Office: return L"MS Office";
        case Applications: return L"Applications";
        case MoreBrowsers: return L"More Browsers";
        // No row of the built-in table uses this panel; only an added track can bring it into the
        // catalogue.
        case MoreApplications: return L"More Applications";
    }
    // Reached only by a value that is none of the enumerators above; the name is then empty.
    return {};
}

// The rows come as copies in catalogue order, which does not keep groups together: for Browsers
// that is 1 to 13, then 32 to 50, so Chrome Sessions (47) follows Brave Passwords (46). A panel
// without rows gives an empty vector.
std::vector<TrackInfo> TracksOf(EraserPanelId panel) {
    std::vector<TrackInfo> tracks;
    for (const auto& track : Rows())
        if (track.panel == panel) tracks.push_back(track);
    return tracks;
}

void AcceptWarning(int trackId) {
    if (AddedRow* added = AddedRowOf(trackId)) added->warningAccepted = true;
}

bool WarningAccepted(int trackId) {
    const AddedRow* added = AddedRowOf(trackId);
    return !added || added->row.warning.empty() || added->warningAccepted;
}

void PerformTrack(int trackId, TrackTargets& targets) {
    const TrackInfo* track = FindTrack(trackId);
    if (!track) return;
    if (!WarningAccepted(trackId))
        throw AppError(L"Not run: its warning has not been accepted (\"" + std::wstring(track->warning) + L"\").");
    for (TrackStep step : track->steps) {
        if (CancelRequested) return;  // the steps not reached leave their traces as they are
        step(targets);
    }
    if (const AddedRow* added = AddedRowOf(trackId); added && added->row.perform) added->row.perform(targets);
}

}  // namespace sweepora
