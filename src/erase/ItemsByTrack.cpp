/*
 * Records what an erase or a plan reports and turns it into counts and text. TrackStarted opens an
 * entry, and the reports that follow go to the latest entry through Current until the next track
 * begins, so the order of calls decides where an item lands. Depending on keep_, found items are
 * stored whole or only added to two sums, and the totals work the same way for both.
 */
#include "erase/ItemsByTrack.h"

#include <algorithm>

namespace sweepora {

namespace {

// 1 gives "1 item"; 0 and 5 give "0 items" and "5 items".
std::wstring Counted(int64_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

}  // namespace

int64_t ItemWeight(const EraseItem& item) {
    // A Recycle Bin row with count 12 weighs 12, and one with count 0 still weighs 1. Counts of
    // other kinds, such as cookies in a file, do not add weight.
    return item.kind == EraseItemKind::File && item.path == kRecycleBinItem ? std::max<int64_t>(item.count, 1) : 1;
}

int64_t TrackItems::ItemCount() const {
    // Starts from the running sum, which is 0 when items are kept; the loop in turn adds nothing
    // when only counts are.
    int64_t count = countedItems;
    for (const EraseItem& item : items) count += ItemWeight(item);
    return count;
}

int64_t TrackItems::Bytes() const {
    int64_t bytes = countedBytes;
    for (const EraseItem& item : items) bytes += item.bytes;
    return bytes;
}

void ItemsByTrack::TrackStarted(const TrackInfo& track) {
    tracks_.emplace_back();
    tracks_.back().track = &track;
}

// The reference points into a vector, so it must not be held across a call that adds a track.
TrackItems& ItemsByTrack::Current() {
    // Items reported outside a track (a caller driving the engine itself) gather in a track of their own.
    if (tracks_.empty()) tracks_.emplace_back();
    return tracks_.back();
}

void ItemsByTrack::ItemFound(const EraseItem& item) {
    TrackItems& track = Current();
    if (keep_ == Keep::Items) {
        track.items.push_back(item);
        return;
    }
    track.countedItems += ItemWeight(item);
    track.countedBytes += item.bytes;
}

void ItemsByTrack::ItemFailed(const EraseItem& item, const std::wstring& reason) {
    // Failures are stored in full even in Counts mode, and they are not part of ItemCount or
    // Bytes.
    Current().failures.emplace_back(item, reason);
}

// The track argument is not used: the error goes to the latest entry, so it must arrive before
// another track starts.
void ItemsByTrack::TrackFailed(const TrackInfo& /*track*/, const std::wstring& error) { Current().error = error; }

void ItemsByTrack::TrackFinished(const TrackInfo& /*track*/, TrackStatus status) { Current().status = status; }

// Adds a finished entry of its own, since such a track gets no TrackStarted.
void ItemsByTrack::TrackNotRun(const TrackInfo& track) {
    tracks_.emplace_back();
    tracks_.back().track = &track;
    tracks_.back().status = TrackStatus::NotRun;
}

const char* TrackStatusWord(TrackStatus status) {
    switch (status) {
        case TrackStatus::Completed: return "completed";
        case TrackStatus::Incomplete: return "incomplete";
        case TrackStatus::Failed: return "failed";
        case TrackStatus::NotRun: return "not-run";
    }
    // Reached only by a value outside the enumerators.
    return "completed";
}

const TrackItems* ItemsByTrack::Find(int trackId) const {
    // The null test passes over the entry that gathers items reported outside a track. The
    // returned pointer holds only until another track is added.
    for (const TrackItems& track : tracks_)
        if (track.track && track.track->id == trackId) return &track;
    return nullptr;
}

int64_t ItemsByTrack::Bytes() const {
    int64_t bytes = 0;
    for (const TrackItems& track : tracks_) bytes += track.Bytes();
    return bytes;
}

int64_t ItemsByTrack::ItemCount() const {
    int64_t count = 0;
    for (const TrackItems& track : tracks_) count += track.ItemCount();
    return count;
}

std::wstring ItemText(const EraseItem& item) {
    switch (item.kind) {
        case EraseItemKind::File:
            if (item.path == kRecycleBinItem) return item.path + L" (" + Counted(item.count, L"item", L"items") + L")";
            return item.path;
        case EraseItemKind::RegistryKey: return item.path;
        case EraseItemKind::RegistryValue:
            // In the registry a value with an empty name is the key's default value.
            return item.path + L"  value \"" + (item.name.empty() ? L"(Default)" : item.name) + L"\"";
        case EraseItemKind::IndexRecords: return item.path + L" (" + Counted(item.count, L"record", L"records") + L")";
        case EraseItemKind::CookieLines: return item.path + L" (" + Counted(item.count, L"cookie", L"cookies") + L")";
        case EraseItemKind::Clipboard: return L"Clipboard contents";
        case EraseItemKind::DatabaseRows:
            return item.path + L"  table \"" + item.name + L"\" (" + Counted(item.count, L"row", L"rows") + L")";
        case EraseItemKind::IniSection:
            return item.path + L"  section [" + item.name + L"] (" + Counted(item.count, L"line", L"lines") + L")";
        case EraseItemKind::DnsCache: return L"Cached host names of the DNS resolver";
    }
    return item.path;
}

}  // namespace sweepora
