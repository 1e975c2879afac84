#pragma once
// TDustvane, the cleaning engine: one object that knows where each erasable track lives and how to remove
// it. This header gathers its members by group; each group is implemented in its own file.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ChromiumProfiles.h"
#include "engine/EraseItem.h"
#include "engine/FirefoxProfiles.h"
#include "engine/GuardedFolders.h"
#include "engine/WindowList.h"
#include "support/Handles.h"
#include "support/TextCase.h"

namespace sweepora {

class TFileFinder;
class TIndexFile;
class TRegistry;
class TSqliteDatabase;
struct TFileEraseOutcome;
struct TUnusableEntry;

// A keep list in memory: sorted, duplicates ignored, every lookup without regard to letter case.
using TKeepList = std::set<std::wstring, TextLessIgnoringCase>;

// Typed addresses and IE cookie domains are compared with their keep lists without one trailing "/".
inline std::wstring WithoutTrailingSlash(std::wstring text) {
    if (!text.empty() && text.back() == L'/') text.pop_back();
    return text;
}

class TDustvane {
public:
    using TWriteLogEvent = std::function<void(TDustvane& Sender, int64_t iReleased, const std::wstring& sMessage)>;
    using TItemProgressEvent =
        std::function<void(TDustvane& Sender, int64_t iTotal, int64_t iCompleted, const std::wstring& AName)>;

    TDustvane() = default;
    TDustvane(const TDustvane&) = delete;
    TDustvane& operator=(const TDustvane&) = delete;

    // ---- Plan or do (EraseReports.cpp) ----
    // Do erases. Plan walks the same way and changes nothing: no file, folder, key, value, access list,
    // index record, cookie line or clipboard, no browser closed, nothing marked for a restart; where a
    // handle is needed it opens for reading. Both modes report each item: Do once it is really gone (or,
    // with the reason, when it stays), Plan when the erase would remove it.
    EraseMode Mode = EraseMode::Do;
    std::function<void(const EraseItem&)> OnItem;
    std::function<void(const EraseItem&, const std::wstring& reason)> OnItemFailed;
    bool Planning() const noexcept { return Mode == EraseMode::Plan; }

    // Raises OnItem and returns true; while planning, an item already reported in this plan (or lying in a
    // folder or key already reported) is passed over with false, since the erase would have removed it by
    // then and would not find it again.
    bool ReportItem(const EraseItem& item);
    void ReportFailure(const EraseItem& item, const std::wstring& reason);
    // While planning: true when the item, or a folder or key that holds it, was reported in this plan.
    bool PlannedAway(const EraseItem& item) const;
    // Forgets what the plan reported so far: a run starts with it.
    void StartPlan() {
        planned_.clear();
        plannedToStay_.clear();
        guards_.reset();
    }
    // The folders no cleaner works in, read from this computer once per run (see StartPlan); shared with
    // the rule tracks of the run.
    const GuardedFolders& Guards() const { return *SharedGuards(); }
    std::shared_ptr<const GuardedFolders> SharedGuards() const;

    // The item of a file with the bytes removing it releases (0 for a link or for one name of a file that
    // has others), read through a handle opened for reading; of a folder ("\" at the end); of a key and a
    // value below a predefined root, by their full names.
    static EraseItem FileItem(const std::wstring& path);
    static EraseItem FolderItem(const std::wstring& folder);
    static EraseItem KeyItem(HKEY root, const std::wstring& keyPath);
    static EraseItem ValueItem(HKEY root, const std::wstring& keyPath, const std::wstring& valueName);

    // ---- Settings, log and keep lists (Dustvane.cpp) ----

    // How EraseFile treats a file's contents: the shredder's method of that number (OverwriteByMethod in
    // support/FileOverwrite.h), repeated WipePasses times.
    uint8_t WipeMode = 0;
    int WipePasses = 1;
    // When false, OnWriteLog is not raised (OnItemProgress still is).
    bool LogEnabled = true;
    // Full key paths that the next DeleteKeyTree call leaves alone; emptied by every DeleteKeyTree call.
    std::vector<std::wstring> ExcludedKeys;

    TWriteLogEvent OnWriteLog;
    TItemProgressEvent OnItemProgress;

    // Sum of the sizes of every file EraseFile removed since the engine was created; never reset.
    int64_t ReleasedBytes() const { return releasedBytes_; }

    // Raises OnWriteLog (only while LogEnabled), then OnItemProgress.
    void WriteLog(const std::wstring& line);
    // The stored keep list of that name (KeepLists.h); its key is created (empty) when missing. A list that
    // cannot be read whole is logged, reported and recorded as a store left as it was (StoreFailed), and
    // none is returned: the cleaner then erases nothing the list could spare.
    std::optional<TKeepList> LoadKeepList(const std::wstring& listName);

    // ---- Registry primitives (Dustvane.cpp) ----
    // A name filter counts as absent when, trimmed, it is empty or exactly "None"; otherwise a name matches
    // when it contains the filter, letter case ignored.

    // Deletes the values of one key: all of them, or those whose names contain the filter.
    void DeleteKeyValues(HKEY root, const std::wstring& keyPath, const std::wstring& filter);
    void DeleteKeyValue(HKEY root, const std::wstring& keyPath, const std::wstring& valueName);
    // Deletes the sub-keys at every depth (all, or those whose own name contains the filter, except the
    // paths in ExcludedKeys), then optionally the key's own values and the key itself.
    void DeleteKeyTree(HKEY root, const std::wstring& keyPath, bool deleteKey, bool deleteValues,
                       const std::wstring& filter);
    // Appends the full path of every sub-key below the key, parents before their children, and makes each
    // one deletable by the current user on the way.
    void CollectSubKeys(HKEY root, const std::wstring& keyPath, std::vector<std::wstring>& list);
    // Adds an access entry giving the current user every key right; other entries stay; failures ignored.
    static void GrantKeyAccess(HKEY key);
    // The mutating steps of the registry cleaners, each by the mode: opens a key to change it (for reading
    // while planning); deletes one value of the open key (logged and reported); deletes a key with
    // everything below it (logged when asked, and reported). A key or value that is not there is no item.
    bool OpenToChange(TRegistry& registry, const std::wstring& keyPath) const;
    void DeleteValueItem(TRegistry& registry, const std::wstring& valueName);
    void DeleteKeyItem(HKEY root, const std::wstring& keyPath, bool logged);

    // ---- File deletion (FileDeletion.cpp) ----

    // Treats the file's contents by WipeMode, removes it, counts its size and logs. A file in use is
    // marked for deletion at the next start of Windows instead. A link is removed, never written through,
    // and so is one name of a file that has others (hard links): its content is theirs too. All of it
    // happens through one exclusive handle, so nothing can open the file in between. True when the name
    // is gone.
    bool EraseFile(const std::wstring& path);
    // EraseFile on every file below the folder, then the subfolders deepest first, then (if asked) the
    // folder itself; a folder that still holds something stays. Reparse points below the folder are removed
    // as links, never entered. True when nothing below the folder stays (a plan: nothing planned to stay).
    bool DeleteFolderTree(const std::wstring& folder, bool removeFolder);
    // DeleteFolderTree with the line to write for a file that survives ("[File] Can't delete:" there). A
    // cancel (CancelRequested) ends it between files: the files not reached and their folders stay.
    bool EraseFolderTree(const std::wstring& folder, bool removeFolder, const std::wstring& survivorLine);
    // EraseFile on files, several at a time, with one report per file in the list's order;
    // survivorLine (when not empty) + the path is logged for a file that stays. A cancel ends it between
    // files (a large file in work stays whole under its name). False when it was cancelled. The index of
    // each folder files were erased from is filled over (FillFolderIndex) at the end; with erasedNames the
    // lengths of the names erased from each folder are added there instead, for the caller to fill.
    using ErasedNames = std::map<std::wstring, std::vector<size_t>>;
    bool EraseFiles(const std::vector<std::wstring>& files, const std::wstring& survivorLine,
                    ErasedNames* erasedNames = nullptr);
    // True when the file exists and another program has it open.
    static bool IsHeldByAnotherProgram(const std::wstring& path);
    // True when the file exists and another program holds it; it is then marked and logged.
    bool ScheduleIfInUse(const std::wstring& path);
    // Size recorded in the file's directory entry; 0 when the file cannot be found.
    static int64_t FileEntrySize(const std::wstring& path);
    // Removes a folder that holds nothing any more (read-only or not); a folder that is a link loses only
    // the link. False when the folder is still there: whatever stayed in it keeps it.
    static bool RemoveEmptyFolder(const std::wstring& folder);
    // RemoveEmptyFolder by the mode, reporting the folder; nothing when there is no folder there.
    // True when the folder was removed.
    bool RemoveFolder(const std::wstring& folder);
    // Reports (and logs) a listed entry whose name is not one name as staying; nothing is done to it.
    void ReportUnusableEntry(const TUnusableEntry& entry);
    // Has a walk of the erase report such entries so.
    void ReportUnusableEntriesOf(TFileFinder& finder);
    // Marks a file for deletion at the next start of Windows (needs administrator rights; may fail).
    static bool MarkForDeletionAtRestart(const std::wstring& path);

    // ---- Internet Explorer cleaners (IECleaners.cpp) ----

    // TrackIds 1 to 6. Typed addresses listed in "url_ie" and cookies of the domains listed in
    // "cookies_ie" survive; the cookie, cache and history cleaners end with their index.dat scrub.
    void EraseTypedUrls();
    void EraseIECookies();
    void EraseIECache();
    void EraseIEHistory();
    void EraseIEAutoCompleteForms();
    void EraseIEAutoCompletePasswords();
    // The current user's security identifier in its standard text form; empty when it cannot be read.
    static std::wstring CurrentUserSidText();

    // ---- index.dat scrubber (IndexDatScrubber.cpp) ----

    // TrackId 7, in this order. Records are blanked inside Internet Explorer's index files, which keep
    // their length; a file is written back whole or left as it was, and a failure reaches the caller.
    // Open Internet Explorer and AOL windows are closed (and Mozilla-family browsers ended) first.
    void ScrubCookieIndex();
    void ScrubCacheIndex();
    void ScrubHistoryIndex();

    // ---- Firefox-family cleaners (FirefoxCleaners.cpp) ----
    // Firefox, LibreWolf and Waterfox keep the same stores. The cleaners work on the profile lists taken
    // when the engine was created; a profile made later is cleaned after the next start of the program.

    // A fresh list of the current user's Firefox profile folders (profiles.ini and the Profiles folder),
    // sorted, each once; the caller owns it.
    static std::vector<std::wstring> FindFirefoxProfiles();
    // A folder holding "Cache", cookies.txt, history.dat, prefs.js and user.js.
    static bool IsFirefoxProfile(const std::wstring& folder);
    // Firefox's profile list; that of any browser of the family (empty for one the family lacks).
    const std::vector<std::wstring>& FirefoxProfiles() const { return ProfilesOf(Firefox()); }
    const std::vector<std::wstring>& ProfilesOf(const TFirefoxBrowser& browser) const;

    // Rewrites each profile's cookies.txt keeping non-cookie lines and the cookies of the domains in the
    // keep list "cookies_firefox". A file that cannot be read or rewritten ends the operation with an error
    // and stays as it was; profiles treated before keep their changes. Then the rows of each cookies.sqlite
    // whose host the keep list lacks.
    void EraseFirefoxCookies(const TFirefoxBrowser& browser);
    // Every file below each profile's "Cache" and its local "cache2"; the folders stay.
    void EraseFirefoxCache(const TFirefoxBrowser& browser);
    // history.dat; the visits and unbookmarked pages of places.sqlite, and the icons only they had.
    void EraseFirefoxHistory(const TFirefoxBrowser& browser);
    void EraseFirefoxFormHistory(const TFirefoxBrowser& browser);  // formhistory.dat, formhistory.sqlite
    // signons.txt; logins.json and the logins of logins.db, with the key store.
    void EraseFirefoxPasswords(const TFirefoxBrowser& browser);
    // downloads.rdf; the downloads of places.sqlite and downloads.sqlite
    void EraseFirefoxDownloads(const TFirefoxBrowser& browser);
    // The open windows and tabs a restart would bring back: sessionstore.jsonlz4 and the files of
    // "sessionstore-backups", each erased as a whole file.
    void EraseFirefoxSessions(const TFirefoxBrowser& browser);

    // ---- Browser databases and stores (BrowserStores.cpp) ----
    // A database is changed in one transaction with secure_delete on, then vacuumed, and its write-ahead
    // log checkpointed and truncated, so no deleted value stays in the file, its journal or its log. A store
    // the running browser holds is left as it was, logged with the browser to close and recorded below; an
    // error rolls the transaction back, is logged and recorded.

    // Browsers whose open stores were left untouched since ClearStoreReport, each once.
    std::vector<std::wstring> BrowsersToClose;
    // True when an error left a store (or the Recycle Bin) as it was since ClearStoreReport.
    bool StoreFailed = false;
    // Files another program held, left for the next start of Windows since ClearStoreReport.
    int FilesLeftForRestart = 0;
    // Keys of a community rule that a guard refused (so their part was not done) since ClearStoreReport.
    int KeysRefused = 0;
    void ClearStoreReport();

    // Runs edit on the database inside the transaction; a missing file (or a link) is passed by. True when
    // the change was made.
    bool EditBrowserDatabase(const std::wstring& path, const std::wstring& browser,
                             const std::function<void(TSqliteDatabase&)>& edit);
    // EraseFile on a browser's file, unless the browser holds it (then it is logged and recorded).
    void EraseBrowserFile(const std::wstring& path, const std::wstring& browser);
    // EraseBrowserFile on each file directly in the folder whose name matches one of the masks ("a*;b*");
    // subfolders are not entered, and a folder that is a link is passed by.
    void EraseBrowserFilesIn(const std::wstring& folder, std::wstring_view masks, const std::wstring& browser);
    // EraseFile on every file below the folder, subfolders included; the folders stay.
    void EraseFilesBelow(const std::wstring& folder);

    // ---- Chromium-family cleaners (ChromiumCleaners.cpp) ----
    // Each works on the browser's profiles as they are found when it runs.

    // Rows of "Network\Cookies" and "Cookies" whose host is not in the keep list "cookies_chromium".
    void EraseChromiumCookies(const TChromiumBrowser& browser);
    // Every file below the profile's "Cache", "Code Cache" and "GPUCache", in its own folder and, for a
    // browser whose user data roams, in the same place below the local application data folder.
    void EraseChromiumCache(const TChromiumBrowser& browser);
    // Visits, addresses, search terms and downloads of "History"; "Visited Links", "Top Sites", "Shortcuts";
    // the icons of "Favicons" but those of bookmarked pages; the page metrics of the user data folder's
    // "segmentation_platform\ukm_db".
    void EraseChromiumHistory(const TChromiumBrowser& browser);
    // Autocomplete entries of "Web Data".
    void EraseChromiumForms(const TChromiumBrowser& browser);
    // Saved logins of "Login Data" and "Login Data For Account".
    void EraseChromiumPasswords(const TChromiumBrowser& browser);
    // The open tabs a restart would bring back, with their addresses and typed form values: the files
    // "Session_*" and "Tabs_*" of "Sessions", and the older "Current Session", "Current Tabs", "Last Session"
    // and "Last Tabs", each erased as a whole file.
    void EraseChromiumSessions(const TChromiumBrowser& browser);

    // ---- Windows cleaners (WindowsCleaners.cpp) ----
    // Registry keys below HKEY_CURRENT_USER; folders from SpecialFolderPath.

    // Shortcuts (*.lnk, any letter case) in the Recent folder and below it (hidden or system subfolders are
    // not entered; a listing error ends the listing), then the RecentDocs key's own values (sub-keys stay).
    void EraseRecentDocuments();
    // The values of RunMRU.
    void EraseRunHistory();
    // The values of the search assistant's keys 5603 and 5604.
    void EraseSearchHistory();
    // The values of the search assistant's key 5647.
    void EraseFindComputerHistory();
    // Every file and subfolder of the user's temporary folder; the folder itself stays. A file that
    // survives is marked for deletion at the next start of Windows and logged.
    void EraseTempFiles();
    // Empties the Recycle Bin of every drive through the shell, without confirmation, progress or sound.
    void EmptyRecycleBin();
    // In place of EmptyRecycleBin when something in the bin could not be shredded: emptying would delete
    // it without overwrite, so the bin stays as it is and is reported as staying.
    void KeepRecycleBin();
    // Empties the clipboard; raises AppError "Cannot open clipboard" when another program holds it.
    void EraseClipboard();
    // The recent-file and recent-folder lists of the common open and save dialogs, the sizes and first
    // folders they remember per program.
    void EraseOpenSaveHistory();

    // ---- Windows 10 and 11 cleaners (CurrentWindowsCleaners.cpp) ----
    // Files of the user's folders, each through EraseFile; a folder that is a link is passed by.

    // The jump lists of the taskbar, Start and Quick Access: *.automaticDestinations-ms and
    // *.customDestinations-ms in Recent\AutomaticDestinations and Recent\CustomDestinations.
    void EraseJumpLists();
    // Explorer's thumbcache_*.db; one Explorer holds is marked for the next start of Windows.
    void EraseThumbnailCache();
    // Everything in WER\ReportArchive and WER\ReportQueue; the two folders stay.
    void EraseErrorReports();
    // The rows of Activity, ActivityOperation and Activity_PackageId in ActivitiesCache.db of every
    // ConnectedDevicesPlatform account folder, as a browser database is changed; other tables stay.
    void EraseActivityHistory();
    // Flushes the system resolver's cache of host names.
    void EraseDnsCache();
    // The [RecentsMRU] section of VLC's vlc-qt-interface.ini; the rest of the file stays.
    void EraseVlcRecentMedia();
    // Rewrites a settings file without the section (all or nothing); a file that has none stays untouched.
    void RemoveIniSection(const std::wstring& path, const std::wstring& section, const std::wstring& program);

private:
    using FirefoxStoreStep = void (TDustvane::*)(const TFirefoxBrowser& browser, const std::wstring& profile);
    // EraseFile on fileName in every profile that has it, then the profile's current store, between the
    // line that starts erasing what and "Completed.".
    void EraseFirefoxProfileFile(const TFirefoxBrowser& browser, const wchar_t* what, const wchar_t* fileName,
                                 FirefoxStoreStep store);

    // The SQLite and JSON stores of current Firefox versions (FirefoxStores.cpp), one profile each.
    void EraseFirefoxCookieStore(const TFirefoxBrowser& browser, const std::wstring& profile, const TKeepList& keep);
    void EraseFirefoxCache2(const TFirefoxBrowser& browser, const std::wstring& profile);
    void EraseFirefoxPlacesHistory(const TFirefoxBrowser& browser, const std::wstring& profile);
    void EraseFirefoxFormStore(const TFirefoxBrowser& browser, const std::wstring& profile);
    void EraseFirefoxLoginStore(const TFirefoxBrowser& browser, const std::wstring& profile);
    void EraseFirefoxPlacesDownloads(const TFirefoxBrowser& browser, const std::wstring& profile);
    void EraseFirefoxSessionFiles(const TFirefoxBrowser& browser, const std::wstring& profile);
    // The icons of favicons.sqlite that no page left in places.sqlite (the addresses given) has.
    void EraseFirefoxOrphanIcons(const TFirefoxBrowser& browser, const std::wstring& profile,
                                 const std::vector<std::wstring>& leftPages);

    // Deletes the rows of the cookie table whose host the keep list lacks, one "Deleted: " line per row.
    void DeleteUnkeptCookies(TSqliteDatabase& db, const char* table, const char* hostColumn, const TKeepList& keep);
    // Records a store left untouched because the browser holds it, and reports it as staying.
    void LeaveHeldStore(const std::wstring& path, const std::wstring& browser);
    // EditBrowserDatabase while planning: the edit on a copy in memory, reporting the rows it deleted there.
    void PlanDatabaseEdit(const std::wstring& path, const std::function<void(TSqliteDatabase&)>& edit);
    // One DatabaseRows item per table that lost rows.
    void ReportRowsGone(const std::wstring& path, const std::map<std::wstring, int64_t>& gone);

    // Logs and reports what the file work of an erase found and did (a file that stays is marked for
    // deletion at restart under the name it is left with); EraseFile's answer.
    bool ReportFileErase(const std::wstring& path, const TFileEraseOutcome& outcome);
    // The file is held by another program: marked for deletion at the next start of Windows, and logged.
    void ReportInUse(const std::wstring& path);
    // Writes a scrubbed index file back (Do: the browsers closed first), and reports its blanked records.
    void WriteBackScrubbed(TIndexFile& file, const std::wstring& path, size_t blanked);
    // EraseFile while planning: what the erase would find, through a handle opened only for reading.
    bool PlanFileErase(const std::wstring& path);

    int64_t releasedBytes_ = 0;
    // While planning: true when a file or folder inside the folder was reported as staying.
    bool PlannedToStayIn(const std::wstring& folder) const;

    // What this plan reported, as PlanKey texts: the erase would have removed it by the time it came back.
    std::set<std::wstring> planned_;
    mutable std::shared_ptr<const GuardedFolders> guards_;
    // The files and folders this plan reported as staying (upper case): the folders holding them stay too.
    std::vector<std::wstring> plannedToStay_;
    // Snapshot of the top-level windows, taken at creation and retaken after each browser-closing step.
    TWindowList windows_;
    // The profile lists of the Firefox family by browser key, taken once, at creation.
    std::map<std::wstring, std::vector<std::wstring>> firefoxProfiles_ = FindFirefoxFamilyProfiles();
    static std::map<std::wstring, std::vector<std::wstring>> FindFirefoxFamilyProfiles();
};

}  // namespace sweepora
