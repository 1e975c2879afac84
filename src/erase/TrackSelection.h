#pragma once
// The chosen tracks as a value: what the eraser panels show, the stored panel selections hold and an erase
// run is given.
#include <vector>

namespace sweepora {

class TrackSelection {
public:
    TrackSelection() = default;
    // Every track of the catalogue.
    static TrackSelection All();

    bool Contains(int trackId) const;
    void Set(int trackId, bool chosen);
    // The chosen ids in ascending order, which is the catalogue's order.
    const std::vector<int>& Ids() const noexcept { return ids_; }
    bool operator==(const TrackSelection&) const = default;

private:
    std::vector<int> ids_;
};

}  // namespace sweepora
