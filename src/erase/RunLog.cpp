#include "erase/RunLog.h"

#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <regex>
#include <vector>

#include "erase/ItemsByTrack.h"
#include "erase/TrackPolicy.h"
#include "support/Error.h"
#include "support/FolderEntries.h"
#include "support/Paths.h"
#include "support/SizeText.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// "run-" + local date and time + "-" + number within the second + "-" + kind + ".log"
const std::wregex kLogName(LR"(run-\d{4}-\d{2}-\d{2}-\d{6}-(\d{3})-[a-z]+\.log)");

// Joins the two halves into one number so that file times can be compared and sorted.
uint64_t Ticks(const FILETIME& time) { return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// Creates a single level, so the constructor calls it for the parent first. A folder that is
// already there is no error.
void MakeFolder(const std::wstring& folder) {
    if (!CreateDirectoryW(LongPathForm(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw AppError(L"Cannot create the folder " + folder + L": " + SystemErrorText(GetLastError()));
}

}  // namespace

// A log written later than now (under a clock that was wrong then) counts as the oldest: it says nothing
// about the order of the runs.
std::vector<std::wstring> RunLog::Names(const std::wstring& folder) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::vector<std::pair<uint64_t, std::wstring>> logs;
    ListFolderEntries(LongPathForm(JoinPath(folder, L"run-*.log")), [&](const WIN32_FIND_DATAW& entry) {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::regex_match(entry.cFileName, kLogName)) {
            uint64_t written = Ticks(entry.ftLastWriteTime);
            logs.emplace_back(written > Ticks(now) ? 0 : written, entry.cFileName);
        }
        return true;
    });
    std::sort(logs.begin(), logs.end());
    std::vector<std::wstring> names;
    for (auto& log : logs) names.push_back(std::move(log.second));
    return names;
}

std::wstring RunLog::Folder() {
    std::wstring appData = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    if (appData.empty()) return {};
    return JoinPath(JoinPath(appData, L"Sweepora"), L"Logs");
}

RunLog::RunLog(std::wstring_view kind) {
    if (kind.empty() || !std::all_of(kind.begin(), kind.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; }))
        throw AppError(L"A run log's kind is made of lower-case letters: " + std::wstring(kind));
    std::wstring folder = Folder();
    if (folder.empty()) throw AppError(L"There is no local application data folder for the run logs.");
    MakeFolder(FolderOf(folder));
    MakeFolder(folder);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t stamp[32];
    swprintf(stamp, 32, L"run-%04u-%02u-%02u-%02u%02u%02u-", unsigned{now.wYear}, unsigned{now.wMonth},
             unsigned{now.wDay}, unsigned{now.wHour}, unsigned{now.wMinute}, unsigned{now.wSecond});
    // The next number after those of the same second, so that the names keep the order of the runs.
    int number = 1;
    for (const std::wstring& name : Names(folder))
        if (name.starts_with(stamp)) number = std::max(number, std::stoi(name.substr(wcslen(stamp), 3)) + 1);
    for (; number <= 999 && !file_; ++number) {
        wchar_t suffix[8];
        swprintf(suffix, 8, L"%03d-", number);
        path_ = JoinPath(folder, stamp + std::wstring(suffix) + std::wstring(kind) + L".log");
        file_.reset(CreateFileW(LongPathForm(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_ && GetLastError() != ERROR_FILE_EXISTS)
            throw AppError(L"Cannot create the run log " + path_ + L": " + SystemErrorText(GetLastError()));
    }
    if (!file_) throw AppError(L"Cannot create a run log in " + folder + L": too many runs in one second.");

    // The log just made is kept whatever the others' times say.
    std::vector<std::wstring> names = Names(folder);
    std::erase(names, path_.substr(path_.find_last_of(L'\\') + 1));
    for (size_t old = 0; old + kKeptRuns < names.size() + 1; ++old)
        DeleteFileW(LongPathForm(JoinPath(folder, names[old])).c_str());

    // A byte order mark tells editors that the text is UTF-8.
    DWORD written = 0;
    WriteFile(file_.get(), "\xEF\xBB\xBF", 3, &written, nullptr);
    wchar_t started[40];
    swprintf(started, 40, L"%04u-%02u-%02u %02u:%02u:%02u", unsigned{now.wYear}, unsigned{now.wMonth},
             unsigned{now.wDay}, unsigned{now.wHour}, unsigned{now.wMinute}, unsigned{now.wSecond});
    Write(L"Sweepora " + std::wstring(kind) + L" run, started " + started);
    // A policy value passed over is named in the log of every run.
    const Policy policy = ReadTrackPolicy();
    for (const std::wstring& problem : policy.Problems()) Write(problem);
}

void RunLog::Write(const std::wstring& line) {
    std::string bytes = ToUtf8(line);
    std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    bytes += "\r\n";
    DWORD written = 0;
    WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The tick count runs from system start, so setting the clock during a run does not falsify the
// duration.
RunLogObserver::RunLogObserver(EraseObserver& display, RunLog& log)
    : display_(display), log_(log), started_(GetTickCount64()) {}

// Only counts; a removed item gets no log line from here.
void RunLogObserver::ItemFound(const EraseItem& item) {
    ++removed_;
    bytes_ += item.bytes;
    display_.ItemFound(item);
}

void RunLogObserver::ItemFailed(const EraseItem& item, const std::wstring& reason) {
    ++stayed_;
    log_.Write(L"[Stays] " + ItemText(item) + L": " + reason);
    display_.ItemFailed(item, reason);
}

void RunLogObserver::TrackFailed(const TrackInfo& track, const std::wstring& error) {
    ++failedTracks_;
    log_.Write(L"Track " + std::to_wstring(track.id) + L" failed: " + error);
    display_.TrackFailed(track, error);
}

void RunLogObserver::TrackNotRun(const TrackInfo& track) {
    ++notRunTracks_;
    log_.Write(L"Track " + std::to_wstring(track.id) + L" (" + std::wstring(track.key) + L") not run: canceled.");
    display_.TrackNotRun(track);
}

// The track parts appear only when their counts are not zero. One item removed and two kept in
// 3420 ms reads "Removed 1 item (...), 2 stayed; took 3.4 s."
void RunLogObserver::Finish(bool canceled) {
    auto counted = [](int64_t count, const wchar_t* one, const wchar_t* many) {
        return std::to_wstring(count) + L" " + (count == 1 ? one : many);
    };
    std::wstring line = canceled ? L"Canceled. " : L"Completed. ";
    line += L"Removed " + counted(removed_, L"item", L"items") + L" (" + ByteSizeText(static_cast<uint64_t>(bytes_)) +
            L"), " + std::to_wstring(stayed_) + L" stayed";
    if (failedTracks_) line += L", " + counted(failedTracks_, L"track", L"tracks") + L" failed";
    if (notRunTracks_) line += L", " + counted(notRunTracks_, L"track", L"tracks") + L" not run";
    wchar_t seconds[32];
    swprintf(seconds, 32, L"%.1f", static_cast<double>(GetTickCount64() - started_) / 1000.0);
    log_.Write(line + L"; took " + seconds + L" s.");
}

void RunLogObserver::TrackStarted(const TrackInfo& track) {
    log_.Write(L"Track " + std::to_wstring(track.id) + L" (" + std::wstring(track.key) + L"): " + std::wstring(track.caption));
    display_.TrackStarted(track);
}

void RunLogObserver::TrackFinished(const TrackInfo& track, TrackStatus status) {
    display_.TrackFinished(track, status);
}

void RunLogObserver::LogLine(const std::wstring& line) {
    log_.Write(line);
    display_.LogLine(line);
}

}  // namespace sweepora
