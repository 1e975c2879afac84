#include "erase/EraseConfirmation.h"

#include <string_view>
#include <vector>

#include "erase/Tracks.h"

namespace sweepora {

namespace {

// "A", "A and B", "A, B and C".
std::wstring Listed(const std::vector<std::wstring>& names, std::wstring_view lastJoin = L" and ") {
    std::wstring text;
    for (size_t at = 0; at < names.size(); ++at) {
        if (at > 0) text += at + 1 == names.size() ? lastJoin : L", ";
        text += names[at];
    }
    return text;
}

// The browser as users call it: the group's caption without its blanks and its maker's name.
std::wstring BrowserName(const TrackInfo& track) {
    std::wstring_view name = track.group;
    while (!name.empty() && name.front() == L' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    for (std::wstring_view maker : {L"Google ", L"Microsoft "})
        if (name.starts_with(maker)) name.remove_prefix(maker.size());
    return std::wstring(name);
}

// The browsers of the tracks of one kind ("passwords"), each once, in catalogue order.
std::vector<std::wstring> BrowsersWith(std::span<const int> trackIds, std::wstring_view kind) {
    std::vector<std::wstring> names;
    for (const TrackInfo& track : TrackCatalogue()) {
        if (track.id > BuiltInTrackCount()) break;
        const std::wstring_view key = track.key;
        if (!key.ends_with(kind) || key[key.size() - kind.size() - 1] != L'.') continue;
        bool listed = false;
        for (int id : trackIds) listed = listed || id == track.id;
        if (!listed) continue;
        std::wstring name = BrowserName(track);
        bool known = false;
        for (const std::wstring& other : names) known = known || other == name;
        if (!known) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

std::wstring WhatCannotComeBack(std::span<const int> trackIds) {
    std::vector<std::wstring> parts;
    if (auto names = BrowsersWith(trackIds, L"passwords"); !names.empty())
        parts.push_back(L"the saved passwords of " + Listed(names));
    if (auto names = BrowsersWith(trackIds, L"cookies"); !names.empty())
        parts.push_back(L"the cookies of " + Listed(names) + L", which signs you out of websites (the sites on "
                        L"the Keep Items lists stay)");
    if (auto names = BrowsersWith(trackIds, L"sessions"); !names.empty())
        parts.push_back(L"the open tabs a restart of " + Listed(names) + L" brings back");
    if (parts.empty()) return {};
    return L"This also erases " + Listed(parts, L", and ") + L".";
}

std::wstring EraseListQuestion(std::span<const int> trackIds) {
    const std::wstring what = WhatCannotComeBack(trackIds);
    return what.empty() ? what : what + L"\n\nNothing erased can be brought back. Start erasing?";
}

std::wstring AllTracksQuestion(std::span<const int> trackIds) {
    std::wstring text = L"Clear All History erases, beyond recovery, every track of the programs found on this "
                        L"computer: histories, caches, recent-use lists, temporary files, the Recycle Bin and "
                        L"the clipboard. The community rules are not run.";
    if (const std::wstring what = WhatCannotComeBack(trackIds); !what.empty()) text += L"\n\n" + what;
    return text + L"\n\nErase everything now?";
}

}  // namespace sweepora
