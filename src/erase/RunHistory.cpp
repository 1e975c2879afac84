#include "erase/RunHistory.h"

#include <algorithm>
#include <regex>

#include "erase/RunLog.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

// A log longer than this is read in its first part, where the tracks are named, and its last bytes,
// where its closing line is.
constexpr DWORD kHeadBytes = 4 << 20;
constexpr DWORD kTailBytes = 4096;
constexpr size_t kLongestCaption = 200;

const std::wregex kNameKind(LR"(run-\d{4}-\d{2}-\d{2}-\d{6}-\d{3}-([a-z]+)\.log)");
const std::wregex kHeading(LR"(Sweepora ([a-z]+) run, started (\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}))");
const std::wregex kTrackLine(LR"(Track \d{1,9} \([^()]*\): (.*))");
// RunLogObserver::Finish's line.
const std::wregex kClosingLine(
    LR"((Completed|Canceled)\. Removed (\d{1,15}) items? \(([^()]{1,40})\), (\d{1,15}) stayed(?:, \d{1,9} tracks? failed)?(?:, \d{1,9} tracks? not run)?; took \d{1,12}\.\d s\.)");

bool IsErase(const std::wstring& kind) { return kind == L"erase" || kind == L"all"; }

std::string ReadAt(HANDLE file, int64_t offset, DWORD length) {
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    std::string bytes(length, '\0');
    DWORD read = 0;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !ReadFile(file, bytes.data(), length, &read, nullptr))
        return {};
    bytes.resize(read);
    return bytes;
}

// The log's head and its tail (the same text when the log is short); false when it cannot be read.
bool ReadLog(const std::wstring& path, std::string& head, std::string& tail) {
    // The run that writes a log lets it be read meanwhile.
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) return false;
    head = ReadAt(file.get(), 0, static_cast<DWORD>(std::min<int64_t>(size.QuadPart, kHeadBytes)));
    tail = size.QuadPart <= kHeadBytes ? head : ReadAt(file.get(), size.QuadPart - kTailBytes, kTailBytes);
    return true;
}

std::wstring LastLine(const std::string& tail) {
    std::vector<std::string> lines = SplitLines(tail);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines.empty() ? std::wstring() : FromUtf8(lines.back());
}

std::optional<RunRecord> ReadRun(const std::wstring& path, const std::wstring& kind) {
    std::string head, tail;
    if (!ReadLog(path, head, tail)) return std::nullopt;
    if (head.starts_with("\xEF\xBB\xBF")) head.erase(0, 3);
    std::vector<std::string> lines = SplitLines(head);
    std::wsmatch match;
    std::wstring heading = lines.empty() ? std::wstring() : FromUtf8(lines.front());
    if (!std::regex_match(heading, match, kHeading) || match[1] != kind) return std::nullopt;
    RunRecord run;
    run.log = path;
    run.started = match[2];
    run.kind = kind;
    for (size_t line = 1; line < lines.size(); ++line) {
        if (!lines[line].starts_with("Track ")) continue;
        std::wstring text = FromUtf8(lines[line]);
        if (std::regex_match(text, match, kTrackLine))
            run.tracks.push_back(TrimText(match[1].str().substr(0, kLongestCaption)));
    }
    std::wstring closing = LastLine(tail);
    if (std::regex_match(closing, match, kClosingLine)) {
        run.finished = true;
        run.canceled = match[1] == L"Canceled";
        run.items = std::stoll(match[2].str());
        run.space = match[3];
        run.stays = std::stoll(match[4].str());
    }
    return run;
}

}  // namespace

std::vector<RunRecord> ReadRunHistory(const std::wstring& folder) {
    std::vector<RunRecord> history;
    if (folder.empty()) return history;
    std::vector<std::wstring> names = RunLog::Names(folder);
    for (auto name = names.rbegin(); name != names.rend() && history.size() < RunLog::kKeptRuns; ++name) {
        std::wsmatch match;
        if (!std::regex_match(*name, match, kNameKind) || !IsErase(match[1])) continue;
        if (auto run = ReadRun(JoinPath(folder, *name), match[1])) history.push_back(std::move(*run));
    }
    return history;
}

std::wstring WhatRan(const RunRecord& run) {
    std::wstring text;
    if (run.kind == L"all") {
        text = L"Clear All History";
    } else if (run.tracks.empty()) {
        text = L"No track";
    } else {
        text = run.tracks[0];
        if (run.tracks.size() > 1) text += L", " + run.tracks[1];
        if (run.tracks.size() > 2) text += L" and " + std::to_wstring(run.tracks.size() - 2) + L" more";
    }
    if (!run.finished) return text + L" (did not finish)";
    return run.canceled ? text + L" (canceled)" : text;
}

}  // namespace sweepora
