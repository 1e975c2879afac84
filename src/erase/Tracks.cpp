#include "erase/Tracks.h"

namespace sweepora {

namespace {

constexpr std::wstring_view kIE = L"  Internet Explorer  ";
constexpr std::wstring_view kFirefox = L"  Firefox  ";
constexpr std::wstring_view kWindows = L"  Windows Tracks to Erase  ";
constexpr std::wstring_view kOffice = L"  MS Office Tracks to Erase  ";
constexpr std::wstring_view kApplications = L"  Applications Tracks to Erase  ";
constexpr std::wstring_view kChrome = L"  Google Chrome  ";
constexpr std::wstring_view kEdge = L"  Microsoft Edge  ";
constexpr std::wstring_view kBrave = L"  Brave  ";

using enum EraserPanelId;

constexpr std::array<TrackInfo, kLastTrackId> kTracks{{
    {1, Browsers, kIE, L"Location Bar History"},
    {2, Browsers, kIE, L"Cookies"},
    {3, Browsers, kIE, L"Cache (Temporary Internet Files)"},
    {4, Browsers, kIE, L"Browser History"},
    {5, Browsers, kIE, L"Autocomplete Forms"},
    {6, Browsers, kIE, L"Autocomplete Passwords"},
    {7, Browsers, kIE, L"Index.dat Files"},
    {8, Browsers, kFirefox, L"Firefox Cookies"},
    {9, Browsers, kFirefox, L"Firefox Cache"},
    {10, Browsers, kFirefox, L"Firefox History"},
    {11, Browsers, kFirefox, L"Firefox Autocomplete Forms"},
    {12, Browsers, kFirefox, L"Firefox Saved Passwords"},
    {13, Browsers, kFirefox, L"Firefox Download History"},
    {14, Windows, kWindows, L"Delete Recent Documents"},
    {15, Windows, kWindows, L"Delete Run Histroy"},
    {16, Windows, kWindows, L"Delete Find/Search History"},
    {17, Windows, kWindows, L"Delete Find Computers History"},
    {18, Windows, kWindows, L"Delete Windows Temporary Files "},
    {19, Windows, kWindows, L"Delete Recycle Bin without Recovery"},
    {20, Windows, kWindows, L"Delete Clipbpard"},
    {21, Windows, kWindows, L"Delete Windows Open-Save Dialog History"},
    {22, Office, kOffice, L"Microsoft Word"},
    {23, Office, kOffice, L"Microsoft Excel"},
    {24, Office, kOffice, L"Microsoft Access"},
    {25, Office, kOffice, L"Microsoft Power Point"},
    {26, Office, kOffice, L"Microsoft Front Page"},
    {27, Applications, kApplications, L"WinZip"},
    {28, Applications, kApplications, L"WinRar"},
    {29, Applications, kApplications, L"Windows Media Player"},
    {30, Applications, kApplications, L"Microsoft WordPad"},
    {31, Applications, kApplications, L"Media Player Classic"},
    {32, Browsers, kChrome, L"Chrome Cookies"},
    {33, Browsers, kChrome, L"Chrome Cache"},
    {34, Browsers, kChrome, L"Chrome History"},
    {35, Browsers, kChrome, L"Chrome Forms"},
    {36, Browsers, kChrome, L"Chrome Passwords"},
    {37, Browsers, kEdge, L"Edge Cookies"},
    {38, Browsers, kEdge, L"Edge Cache"},
    {39, Browsers, kEdge, L"Edge History"},
    {40, Browsers, kEdge, L"Edge Forms"},
    {41, Browsers, kEdge, L"Edge Passwords"},
    {42, Browsers, kBrave, L"Brave Cookies"},
    {43, Browsers, kBrave, L"Brave Cache"},
    {44, Browsers, kBrave, L"Brave History"},
    {45, Browsers, kBrave, L"Brave Forms"},
    {46, Browsers, kBrave, L"Brave Passwords"},
}};

}  // namespace

const std::array<TrackInfo, kLastTrackId>& TrackCatalogue() { return kTracks; }

std::vector<TrackInfo> TracksOf(EraserPanelId panel) {
    std::vector<TrackInfo> tracks;
    for (const auto& track : kTracks)
        if (track.panel == panel) tracks.push_back(track);
    return tracks;
}

}  // namespace sweepora
