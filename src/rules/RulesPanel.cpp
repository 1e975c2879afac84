#include "rules/RulesPanel.h"

#include <commctrl.h>

#include <algorithm>
#include <map>

#include "support/TextCase.h"
#include "ui/Dialogs.h"
#include "ui/ShellOpen.h"

namespace sweepora {

namespace {

constexpr int kMargin = 12;
constexpr int kListTop = 94;
constexpr int kListHeight = 190;

void ShowFiles(const rules::CommunityRules& rules, ui::PathLabel& label) {
    if (rules.Files().empty()) {
        label.SetText(L"No rules file: put winapp2.ini beside Sweepora.exe (for every user)\n"
                      L"or in %APPDATA%\\Sweepora (for you alone).");  // two lines: the label does not wrap
        return;
    }
    std::vector<ui::PathLabel::Line> lines;
    for (const auto& file : rules.Files())
        lines.push_back({file.path, L"  (" + (file.version.empty() ? std::wstring(L"no version line") : file.version) + L")"});
    label.SetLines(std::move(lines));
}

// What the entry removes, and then what the guards refuse of it and why.
std::wstring KeysText(const rules::RuleEntry& entry, const rules::EntryRefusals& refusals) {
    std::wstring text;
    const rules::RuleKeys keys = entry.Keys();
    auto add = [&](const std::wstring& line) { text += (text.empty() ? L"" : L"\n") + line; };
    for (const auto& key : keys.fileKeyTexts.Names()) add(L"Files: " + key);
    for (const auto& key : keys.regKeyTexts.Names()) add(L"Registry: " + key);
    for (const auto& refused : refusals.refused) add(L"Line " + std::to_wstring(refused.line) + L": " + refused.message);
    if (refusals.Whole()) add(L"Every key of this entry is refused: it cannot be ticked.");
    return text;
}

// Both sides go through UpperCaseText before the search. An empty part matches any text, so an
// empty filter hides nothing.
bool Holds(std::wstring_view text, std::wstring_view part) {
    return part.empty() || UpperCaseText(text).find(UpperCaseText(part)) != std::wstring::npos;
}

}  // namespace

TfrmRules::TfrmRules(const rules::CommunityRules& rules)
    : TEraserPanel(L"TfrmRules", EraserPanelId::MoreApplications, L"More Applications",
                   L"Programs of the community rules file (winapp2.ini) found on this computer", {}, false),
      rules_(rules) {
    const int width = kWidth - 2 * kMargin;
    lblFilter.Create(Handle(), L"Filter:", kMargin, 68);
    edtFilter.Create(Handle(), kMargin + 40, 64, 190, 22);
    edtFilter.OnChange = [this] { edtFilterChange(); };
    edtFilter.SetAccessibleName(L"Filter");
    lblCount.Create(Handle(),
                    std::to_wstring(rules.ApplyingCount()) + L" of " + std::to_wstring(rules.Entries().size()) +
                        L" entries apply to this computer",
                    kMargin + 244, 68, width - 244, 18);
    lvRules.Create(Handle(), kMargin, kListTop, width, kListHeight, {{L"Application", 300}, {L"Group", 170}},
                   ui::ListView::CheckBoxes);
    lvRules.SetAccessibleName(L"Programs of the rules file");
    lvRules.OnSelect = [this](int item) { lvRulesSelect(item); };
    lvRules.OnCheckChange = [this](int item) { lvRulesCheckChange(item); };
    // One hidden box per track: the model of the row's check that selections and the erase list read.
    for (const TrackInfo& track : TracksOf(EraserPanelId::MoreApplications)) {
        ui::CheckBox& box = AddBox(track, 0, 0);
        ShowWindow(box.Handle(), SW_HIDE);
        box.OnClick = [this, &box] {
            if (int item = ItemOfBox(box); item >= 0 && lvRules.Checked(item) != box.Checked()) {
                syncing_ = true;
                lvRules.SetChecked(item, box.Checked());
                syncing_ = false;
            }
            Klik();
        };
    }
    lblFiles.Create(Handle(), kMargin, kListTop + kListHeight + 8, width, 32);
    ShowFiles(rules, lblFiles);
    lblWarning.Create(Handle(), L"", kMargin, kListTop + kListHeight + 44, width, 18);
    lblWarning.SetFontColor(&ui::Palette::warning);
    lblKeys.Create(Handle(), L"", kMargin, kListTop + kListHeight + 64, width, 54);
    lnkGetFile.Create(Handle(), L"Where to get winapp2.ini", kMargin, kHeight - kMargin - 20);
    lnkGetFile.OnClick = [this] { lnkGetFileClick(); };
    // The rows speak for themselves; "Check All" would tick entries past their warnings.
    ShowWindow(bCheck.Handle(), SW_HIDE);
    SendMessageW(lvRules.Handle(), LVM_ENABLEGROUPVIEW, TRUE, 0);
    FillList();
}

ui::CheckBox* TfrmRules::BoxOfItem(int item) const { return lvRules.DataAs<ui::CheckBox>(item); }

// Searched afresh each time, as a row's index changes with the filter.
int TfrmRules::ItemOfBox(const ui::CheckBox& box) const {
    for (int item = 0, count = lvRules.Count(); item < count; ++item)
        if (BoxOfItem(item) == &box) return item;
    return -1;
}

void TfrmRules::FillList() {
    const std::wstring filter = edtFilter.Text();
    syncing_ = true;
    lvRules.BeginUpdate();
    lvRules.Clear();
    SendMessageW(lvRules.Handle(), LVM_REMOVEALLGROUPS, 0, 0);
    // Groups in the order of their names, rows in catalogue order within them.
    std::map<std::wstring, int, TextLessIgnoringCase> groups;
    for (auto& box : CheckBoxes()) {
        const TrackInfo* track = FindTrack(box.Tag);
        if (track && (Holds(track->caption, filter) || Holds(track->group, filter)))
            groups.emplace(std::wstring(track->group), 0);
    }
    int groupId = 0;
    for (auto& [name, id] : groups) {
        id = ++groupId;
        LVGROUP group{};
        group.cbSize = sizeof(group);
        group.mask = LVGF_HEADER | LVGF_GROUPID;
        group.pszHeader = const_cast<wchar_t*>(name.c_str());
        group.iGroupId = id;
        SendMessageW(lvRules.Handle(), LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group));
    }
    for (const auto& [name, id] : groups) {
        for (auto& box : CheckBoxes()) {
            const TrackInfo* track = FindTrack(box.Tag);
            if (!track || !SameText(track->group, name) || !(Holds(track->caption, filter) || Holds(track->group, filter)))
                continue;
            const rules::LoadedEntry* loaded = rules_.EntryOfTrack(track->id);
            const size_t refused = loaded ? rules_.RefusalsOf(*loaded).refused.size() : 0;
            std::wstring caption(track->caption);
            if (refused) caption += L"  (" + std::to_wstring(refused) + (refused == 1 ? L" key refused)" : L" keys refused)");
            int item = lvRules.AddItem(caption, -1, &box);
            lvRules.SetItemText(item, 1, std::wstring(track->group));
            LVITEMW grouping{};
            grouping.mask = LVIF_GROUPID;
            grouping.iItem = item;
            grouping.iGroupId = id;
            SendMessageW(lvRules.Handle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&grouping));
            lvRules.SetChecked(item, box.Checked());
        }
    }
    lvRules.EndUpdate();
    syncing_ = false;
    lblWarning.SetText(L"");
    lblKeys.SetText(L"");
}

void TfrmRules::edtFilterChange() { FillList(); }

void TfrmRules::lvRulesSelect(int item) {
    const ui::CheckBox* box = BoxOfItem(item);
    const TrackInfo* track = box ? FindTrack(box->Tag) : nullptr;
    const rules::LoadedEntry* loaded = track ? rules_.EntryOfTrack(track->id) : nullptr;
    lblWarning.SetText(track && !track->warning.empty() ? L"Warning: " + std::wstring(track->warning) : L"");
    lblKeys.SetText(loaded ? KeysText(loaded->entry, rules_.RefusalsOf(*loaded)) : L"");
}

void TfrmRules::lvRulesCheckChange(int item) {
    if (syncing_) return;
    ui::CheckBox* box = BoxOfItem(item);
    if (!box) return;
    const bool checked = lvRules.Checked(item);
    if (checked == box->Checked()) return;
    const TrackInfo* track = FindTrack(box->Tag);
    const rules::LoadedEntry* loaded = track ? rules_.EntryOfTrack(track->id) : nullptr;
    if (checked && loaded && rules_.RefusalsOf(*loaded).Whole()) {
        // It would do nothing but look done.
        syncing_ = true;
        lvRules.SetChecked(item, false);
        syncing_ = false;
        lvRules.Select(item);
        lvRulesSelect(item);
        return;
    }
    if (checked && track && !track->warning.empty() &&
        ui::ShowMessage(std::wstring(track->caption) + L":\n\n" + std::wstring(track->warning) +
                            L"\n\nTick it all the same?",
                        ui::MessageIcon::Warning, ui::MessageButtons::OkCancel) != ui::MessageAnswer::Ok) {
        syncing_ = true;
        lvRules.SetChecked(item, false);
        syncing_ = false;
        return;
    }
    // Accepted: the track may run, and its tick is stored with the warning as shown.
    if (checked && track) AcceptWarning(track->id);
    box->SetChecked(checked);
}

void TfrmRules::lnkGetFileClick() { ui::ShellOpen(kRulesFileAddress); }

}  // namespace sweepora
