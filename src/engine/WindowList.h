#pragma once
// A snapshot of the top-level windows, in the order in which Windows enumerates them.
#include <windows.h>

#include <string>
#include <vector>

namespace sweepora {

struct TWindowObject {
    HWND Handle = nullptr;
    std::wstring Caption;  // at most 254 characters
    DWORD ProcessId = 0;
    bool Visible = false;
    bool Enabled = false;
    bool Iconic = false;
    RECT Bounds{};
    std::wstring ClassName;  // at most 254 characters
};

class TWindowList {
public:
    // Takes the first snapshot.
    TWindowList() { Refresh(); }

    void Refresh();
    int Count() const { return static_cast<int>(windows_.size()); }
    // A copy of one record; throws std::out_of_range for an index outside 0..Count() - 1.
    TWindowObject Get(int index) const { return windows_.at(static_cast<size_t>(index)); }

private:
    std::vector<TWindowObject> windows_;
};

}  // namespace sweepora
