#include "erase/RunProgress.h"

#include <algorithm>

#include "erase/RunSummary.h"

namespace sweepora {

std::chrono::milliseconds SteadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

RunProgress::RunProgress(const ItemsByTrack& plan, RunClock clock) : clock_(std::move(clock)), start_(clock_()) {
    for (const TrackItems& planned : plan.Tracks()) {
        if (!planned.track) continue;
        Planned& entry = plan_[planned.track->id];
        entry.items += planned.ItemCount();
        entry.bytes += planned.Bytes();
    }
    for (const auto& [id, planned] : plan_) {
        itemsTotal_ += planned.items;
        bytesTotal_ += planned.bytes;
    }
    ChooseUnit();
}

RunProgress::RunProgress(int64_t items, int64_t bytes, RunClock clock) : clock_(std::move(clock)), start_(clock_()) {
    current_ = plan_[0] = {items, bytes};
    itemsTotal_ = items;
    bytesTotal_ = bytes;
    ChooseUnit();
}

void RunProgress::ChooseUnit() {
    unit_ = bytesTotal_ > 0 ? Unit::Bytes : itemsTotal_ > 0 ? Unit::Items : Unit::Tracks;
    measureTotal_ = unit_ == Unit::Bytes ? bytesTotal_ : unit_ == Unit::Items ? itemsTotal_
                                                                              : static_cast<int64_t>(plan_.size());
}

int64_t RunProgress::Measure(const Planned& planned) const {
    switch (unit_) {
        case Unit::Bytes: return planned.bytes;
        case Unit::Items: return planned.items;
        case Unit::Tracks: break;
    }
    return 0;
}

void RunProgress::TrackStarted(const TrackInfo& track) {
    auto found = plan_.find(track.id);
    current_ = found == plan_.end() ? Planned{} : found->second;
    currentDone_ = {};
    trackText_ = TrackCaption(track);
    hasItem_ = false;
    changed_ = true;
}

void RunProgress::ItemFound(const EraseItem& item) {
    const int64_t items = ItemWeight(item);
    itemsDone_ += items;
    bytesDone_ += item.bytes;
    currentDone_.items += items;
    currentDone_.bytes += item.bytes;
    item_ = item;
    hasItem_ = true;
    Advance();
}

void RunProgress::TrackFinished(const TrackInfo& track) {
    // A track of the plan counts whole once it ended; one the plan did not have counts nothing.
    if (auto found = plan_.find(track.id); found != plan_.end())
        measureEnded_ += unit_ == Unit::Tracks ? 1 : Measure(found->second);
    current_ = currentDone_ = {};
    hasItem_ = false;
    changed_ = true;
    Advance();
}

void RunProgress::Advance() {
    if (measureTotal_ <= 0) return;
    const int64_t within = std::min(Measure(currentDone_), Measure(current_));
    const double fraction = static_cast<double>(measureEnded_ + within) / static_cast<double>(measureTotal_);
    fraction_ = std::clamp(std::max(fraction_, fraction), 0.0, 1.0);
}

double RunProgress::Fraction() const { return fraction_; }

std::optional<std::chrono::seconds> RunProgress::TimeLeft() const {
    const std::chrono::milliseconds elapsed = Elapsed();
    if (elapsed < std::chrono::seconds(2) || fraction_ < 0.05) return std::nullopt;
    const double left = static_cast<double>(elapsed.count()) * (1 - fraction_) / fraction_;
    return std::chrono::seconds(static_cast<int64_t>(left / 1000 + 0.5));
}

bool RunProgress::ShowDue() {
    const std::chrono::milliseconds now = clock_();
    if (!changed_ && lastShown_ && now - *lastShown_ < kShowInterval) return false;
    changed_ = false;
    lastShown_ = now;
    return true;
}

}  // namespace sweepora
