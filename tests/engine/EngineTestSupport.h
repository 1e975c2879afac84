#pragma once
// What the engine tests share: an engine whose log lines are recorded.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Dustvane.h"
#include "support/Handles.h"
#include "support/TextCase.h"

namespace sweepora::test {

struct RecordedLine {
    int64_t released;
    std::wstring text;
};

// Attaches both events of the engine and records what they carry.
class LogRecorder {
public:
    explicit LogRecorder(TDustvane& engine) {
        engine.OnWriteLog = [this](TDustvane&, int64_t released, const std::wstring& line) {
            written.push_back({released, line});
        };
        engine.OnItemProgress = [this](TDustvane&, int64_t total, int64_t completed, const std::wstring& line) {
            totals.push_back(total);
            progress.push_back({completed, line});
        };
    }
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        for (const auto& line : written) lines.push_back(line.text);
        return lines;
    }

    std::vector<RecordedLine> written;
    std::vector<RecordedLine> progress;
    std::vector<int64_t> totals;
};

// An engine made when a test asks for it (it takes its Firefox profile list when it is created), with its
// log recorded.
class EngineOnDemand {
public:
    TDustvane& Engine() {
        engine_ = std::make_unique<TDustvane>();
        log_ = std::make_unique<LogRecorder>(*engine_);
        return *engine_;
    }
    std::vector<std::wstring> Lines() const { return log_->Lines(); }

private:
    std::unique_ptr<TDustvane> engine_;
    std::unique_ptr<LogRecorder> log_;
};

// The paths Windows is to delete at its next start.
inline std::vector<std::wstring> PendingDeletes() {
    std::vector<std::wstring> paths;
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      key.put()) != ERROR_SUCCESS)
        return paths;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return paths;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                     &size);
    for (size_t at = 0; at < data.size();) {
        size_t end = data.find(L'\0', at);
        if (end == std::wstring::npos) end = data.size();
        if (end > at) paths.push_back(data.substr(at, end - at));
        at = end + 1;
    }
    return paths;
}

inline bool MarkedForRestart(const std::wstring& path) {
    auto pending = PendingDeletes();
    return std::any_of(pending.begin(), pending.end(), [&](const std::wstring& entry) {
        return entry.size() >= path.size() && SameText(entry.substr(entry.size() - path.size()), path);
    });
}

// Another program's read-only view of a file: it shows what was written into the file after every handle
// is closed, and while it is mapped the file cannot be deleted (as on Windows).
class MappedView {
public:
    explicit MappedView(const std::wstring& path) {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER size{};
        GetFileSizeEx(file.get(), &size);
        size_ = static_cast<size_t>(size.QuadPart);
        UniqueKernelHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        view_ = mapping ? static_cast<const char*>(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0)) : nullptr;
    }
    ~MappedView() {
        if (view_) UnmapViewOfFile(view_);
    }
    std::string Bytes() const { return view_ ? std::string(view_, size_) : std::string(); }

private:
    const char* view_ = nullptr;
    size_t size_ = 0;
};

}  // namespace sweepora::test
