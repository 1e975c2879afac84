#pragma once
// What the engine tests share: an engine whose log lines are recorded.
#include <string>
#include <vector>

#include "engine/Dustvane.h"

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

}  // namespace sweepora::test
