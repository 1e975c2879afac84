#include "app/PanelSelections.h"

#include <set>

#include "rules/RuleTicks.h"
#include "support/Registry.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

const wchar_t* PrefixOf(EraserPanelId panel) {
    switch (panel) {
        case EraserPanelId::Browsers: return L"browser_";
        case EraserPanelId::Windows: return L"windows_";
        case EraserPanelId::Office: return L"office_";
        case EraserPanelId::Applications: return L"app_";
        case EraserPanelId::MoreBrowsers: return L"browser_";
        case EraserPanelId::MoreApplications: return L"rules_";
    }
    return L"";
}

}  // namespace

bool HasStoredSelection() {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kSelectionsKey)) return false;
    for (const TrackInfo& track : TrackCatalogue())
        if (track.id <= BuiltInTrackCount() && registry.ValueExists(SelectionValueName(track))) return true;
    return false;
}

std::wstring SelectionValueName(const TrackInfo& track) {
    return PrefixOf(track.panel) + std::wstring(track.storedName.empty() ? track.caption : track.storedName);
}

void ReadStoredSelection(TrackSelection& selection) {
    rules::ReadRuleTicks(selection);
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kSelectionsKey)) return;
    for (const TrackInfo& track : TrackCatalogue()) {
        if (track.id > BuiltInTrackCount()) break;
        try {
            if (auto chosen = TextToTruth(registry.ReadString(SelectionValueName(track))))
                selection.Set(track.id, *chosen);
        } catch (...) {
            // A value of another type: go on with the next track.
        }
    }
}

void StoreSelection(const TrackSelection& selection, const std::function<bool(int trackId)>& stores) {
    TRegistry registry;
    registry.OpenKey(kSelectionsKey, true);  // when this fails, the first write raises the error
    for (const TrackInfo& track : TrackCatalogue())
        if (track.id <= BuiltInTrackCount() && (!stores || stores(track.id)))
            registry.WriteString(SelectionValueName(track), selection.Contains(track.id) ? L"-1" : L"0");
    rules::StoreRuleTicks(selection, stores);
}

void LoadPanelSelections(const EraserPanels& panels) {
    TrackSelection selection = ChosenOn(panels);
    ReadStoredSelection(selection);
    for (TEraserPanel* panel : panels) {
        if (!panel) continue;
        for (auto& box : panel->CheckBoxes()) {
            try {
                box.SetChecked(selection.Contains(box.Tag));
            } catch (...) {
                // An error in the box's click handler: go on with the next box.
            }
        }
    }
    const TrackPolicy policy(ReadTrackPolicy());
    for (TEraserPanel* panel : panels)
        if (panel) panel->ApplyTrackPolicy(policy);
}

void SavePanelSelections(const EraserPanels& panels) {
    // A destroyed box reads as unchecked: its track keeps whatever was stored before.
    TrackSelection selection;
    std::set<int> live;
    for (TEraserPanel* panel : panels) {
        if (!panel) continue;
        for (const auto& box : panel->CheckBoxes())
            // A box a policy sets shows the policy, not the user's choice: that stays as stored.
            if (IsWindow(box.Handle()) && !panel->LockedByPolicy(box.Tag)) {
                live.insert(box.Tag);
                selection.Set(box.Tag, box.Checked());
            }
    }
    StoreSelection(selection, [&live](int trackId) { return live.contains(trackId); });
}

}  // namespace sweepora
