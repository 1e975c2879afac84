#include "app/PanelSelections.h"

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
    }
    return L"";
}

}  // namespace

std::wstring SelectionValueName(const TEraserPanel& panel, const ui::CheckBox& box) {
    return PrefixOf(panel.PanelId()) + box.Text();
}

void LoadPanelSelections(const EraserPanels& panels) {
    TRegistry registry;
    bool opened = registry.OpenKeyReadOnly(kSelectionsKey);
    for (TEraserPanel* panel : panels) {
        for (auto& box : panel->CheckBoxes()) {
            try {
                std::wstring text = opened ? registry.ReadString(SelectionValueName(*panel, box)) : L"";
                if (auto checked = TextToTruth(text)) box.SetChecked(*checked);
            } catch (...) {
                // A value of another type, or an error in the box's click handler: go on with the next box.
            }
        }
    }
}

void SavePanelSelections(const EraserPanels& panels) {
    TRegistry registry;
    registry.OpenKey(kSelectionsKey, true);  // when this fails, the first write raises the error
    for (TEraserPanel* panel : panels)
        for (const auto& box : panel->CheckBoxes()) {
            // A destroyed box reads as unchecked: its stored value is left as it is.
            if (!IsWindow(box.Handle())) continue;
            registry.WriteString(SelectionValueName(*panel, box), box.Checked() ? L"-1" : L"0");
        }
}

}  // namespace sweepora
