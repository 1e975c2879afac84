#include "app/PanelSelections.h"

#include <cwctype>

#include "support/Registry.h"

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

bool EqualsIgnoringCase(const std::wstring& text, const wchar_t* word) {
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i)
        if (std::towlower(text[i]) != std::towlower(word[i])) return false;
    return i == text.size() && !word[i];
}

// A decimal number with an optional sign, fraction and exponent, blanks around it allowed.
std::optional<double> ReadNumber(const std::wstring& text) {
    size_t first = text.find_first_not_of(L' '), last = text.find_last_not_of(L' ');
    if (first == std::wstring::npos) return std::nullopt;
    std::wstring number = text.substr(first, last - first + 1);
    size_t i = 0, digits = 0;
    auto skipDigits = [&] {
        while (i < number.size() && number[i] >= L'0' && number[i] <= L'9') ++i, ++digits;
    };
    if (i < number.size() && (number[i] == L'+' || number[i] == L'-')) ++i;
    skipDigits();
    if (i < number.size() && number[i] == L'.') {
        ++i;
        skipDigits();
    }
    if (digits == 0) return std::nullopt;
    if (i < number.size() && (number[i] == L'e' || number[i] == L'E')) {
        ++i;
        if (i < number.size() && (number[i] == L'+' || number[i] == L'-')) ++i;
        size_t before = digits;
        skipDigits();
        if (digits == before) return std::nullopt;
    }
    if (i != number.size()) return std::nullopt;
    return std::wcstod(number.c_str(), nullptr);
}

}  // namespace

std::wstring SelectionValueName(const TEraserPanel& panel, const ui::CheckBox& box) {
    return PrefixOf(panel.PanelId()) + box.Text();
}

std::optional<bool> TextToTruth(const std::wstring& text) {
    if (auto number = ReadNumber(text)) return *number != 0;
    if (EqualsIgnoringCase(text, L"True")) return true;
    if (EqualsIgnoringCase(text, L"False")) return false;
    return std::nullopt;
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
        for (const auto& box : panel->CheckBoxes())
            registry.WriteString(SelectionValueName(*panel, box), box.Checked() ? L"-1" : L"0");
}

}  // namespace sweepora
