/*
 * Finds out once, in the constructor, which built-in tracks belong to a program that is present,
 * and answers later questions from that result. A track key is reduced to its program, the program
 * is looked for in profiles, registry keys or files, and the answer is stored under the track id.
 * Programs installed or removed afterwards show only in a new object.
 */
#include "erase/InstalledPrograms.h"

#include <windows.h>

#include <shlobj.h>

#include <map>

#include "engine/ChromiumProfiles.h"
#include "engine/FirefoxProfiles.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// A pattern may stand for several keys, such as one for each Office version; the first that exists
// is enough.
bool AnyKey(const std::wstring& pattern) {
    for (const std::wstring& key : KeysMatching(HKEY_CURRENT_USER, pattern))
        if (KeyExists(HKEY_CURRENT_USER, key)) return true;
    return false;
}

bool AppDataFolder(const wchar_t* name) {
    const std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
    // Without the empty check a failed folder lookup would leave a path like \vlc, which points at
    // the root of the current drive.
    return !appData.empty() && IsExistingFolder(appData + L"\\" + name);
}

// The keys an Office program keeps its lists under, in any version.
std::wstring OfficeKey(const wchar_t* program) { return std::wstring(L"Software\\Microsoft\\Office\\*\\") + program; }

// What a track's program is: its browser's name (the key's first part), or the whole key of an Office or
// application track, each program its own.
std::wstring ProgramOf(std::wstring_view key) {
    // "chrome.cookies" gives "chrome", while "office.word" stays whole through the test below. A
    // key without a dot is its own family, because substr takes everything when find returns npos.
    const std::wstring_view family = key.substr(0, key.find(L'.'));
    if (family == L"office" || family == L"apps") return std::wstring(key);
    return std::wstring(family);
}

// The first match decides: a browser listed here but without a profile is not there, and the later
// tests are not tried.
bool IsThere(const std::wstring& program, const std::wstring& mediaPlayerClassicIni) {
    for (const TChromiumBrowser& browser : ChromiumBrowsers())
        if (program == browser.key) return !FindChromiumProfiles(browser).empty();
    for (const TFirefoxBrowser& browser : FirefoxBrowsers())
        if (program == browser.key) return !FindFirefoxProfiles(browser).empty();
    // Built on the first call and kept for the later ones. The keys must be spelled as ProgramOf
    // returns them, or the program falls through to the final return and counts as found.
    static const std::map<std::wstring, std::wstring, std::less<>> kKeys = {
        {L"office.word", OfficeKey(L"Word")},
        {L"office.excel", OfficeKey(L"Excel")},
        {L"office.access", OfficeKey(L"Access")},
        {L"office.powerpoint", OfficeKey(L"PowerPoint")},
        {L"office.publisher", OfficeKey(L"Publisher")},
        {L"office.visio", OfficeKey(L"Visio")},
        {L"office.onenote", OfficeKey(L"OneNote")},
        {L"office.project", OfficeKey(L"MS Project")},
        {L"office.frontpage", L"Software\\Microsoft\\FrontPage"},
        {L"apps.winzip", L"Software\\Nico Mak Computing\\WinZip"},
        {L"apps.winrar", L"Software\\WinRAR"},
        {L"apps.media-player", L"Software\\Microsoft\\MediaPlayer"},
        {L"apps.wordpad", L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad"},
        {L"apps.paint", L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint"},
    };
    if (auto key = kKeys.find(program); key != kKeys.end()) return AnyKey(key->second);
    if (program == L"ie")
        return AnyKey(L"Software\\Microsoft\\Internet Explorer\\Main") ||
               AnyKey(L"Software\\Microsoft\\Internet Explorer\\TypedURLs") ||
               AnyKey(L"Software\\Microsoft\\Internet Explorer\\IntelliForms");
    if (program == L"apps.media-player-classic") return IsExistingFile(mediaPlayerClassicIni);
    if (program == L"apps.vlc") return AppDataFolder(L"vlc");
    return true;  // Windows' own tracks
}

}  // namespace

// The extra slot lets a track id serve directly as index, up to TrackCount() itself.
InstalledPrograms::InstalledPrograms(const std::wstring& mediaPlayerClassicIni)
    : missing_(TrackCount() + 1, false) {
    std::map<std::wstring, bool> found;
    for (const TrackInfo& track : TrackCatalogue()) {
        // Relies on the catalogue listing the built-in tracks first. The ids after them keep their
        // initial false, which means found.
        if (track.id > BuiltInTrackCount()) break;
        const std::wstring program = ProgramOf(track.key);
        auto known = found.find(program);
        // IsThere reads the disk or registry, so its answer is kept by program: all tracks of one
        // browser share a single search.
        if (known == found.end()) known = found.emplace(program, IsThere(program, mediaPlayerClassicIni)).first;
        missing_[track.id] = !known->second;
    }
}

bool InstalledPrograms::Found(int trackId) const {
    // missing_ holds the opposite of the answer, so ids outside it can count as found without an
    // entry.
    return trackId < 0 || trackId >= static_cast<int>(missing_.size()) || !missing_[trackId];
}

TrackSelection InstalledPrograms::FoundOf(const TrackSelection& selection) const {
    TrackSelection found;
    for (int id : selection.Ids())
        if (Found(id)) found.Set(id, true);
    return found;
}

}  // namespace sweepora
