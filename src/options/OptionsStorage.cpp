#include "options/OptionsStorage.h"

#include <optional>

#include "options/OptionsForm.h"
#include "support/Error.h"
#include "support/FileVersion.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

constexpr wchar_t kLoad[] = L"chkLoad_Checked";
constexpr wchar_t kHome[] = L"chkHome_Checked";
constexpr wchar_t kStart[] = L"chkStart_Checked";
constexpr wchar_t kShut[] = L"chkShut_Checked";
constexpr wchar_t kBrowserClose[] = L"chkBrowserClose_Checked";
constexpr wchar_t kShred[] = L"cmbShred_ItemIndex";
constexpr wchar_t kPasses[] = L"TrackBar1_Position";
constexpr wchar_t kHomePage[] = L"HomePage_Text";
constexpr wchar_t kFormVersion[] = L"FormVersion";

// The stored text; nothing when the value is missing or not a string.
std::optional<std::wstring> StoredText(const TRegistry& registry, const wchar_t* name) {
    std::wstring text;
    if (!registry.CurrentKey() || !QueryStringValue(registry.CurrentKey(), name, text)) return std::nullopt;
    return text;
}

void RestoreCheckBox(const TRegistry& registry, const wchar_t* name, ui::CheckBox& box) {
    if (auto text = StoredText(registry, name))
        if (auto checked = TextToTruth(*text)) box.SetChecked(*checked);
}

}  // namespace

std::wstring OptionsKeyPathFor(const std::wstring& programFile) {
    std::wstring name = programFile.substr(FolderOf(programFile).size());
    name.resize(name.size() - ExtensionOf(name).size());
    return L"Software\\" + name + L"\\Settings";
}

std::wstring OptionsKeyPath() { return OptionsKeyPathFor(ProgramFilePath()); }

void RestoreOptions(TfrmOptions& form) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(OptionsKeyPath())) return;
    RestoreCheckBox(registry, kLoad, form.chkLoad);
    RestoreCheckBox(registry, kHome, form.chkHome);
    RestoreCheckBox(registry, kStart, form.chkStart);
    RestoreCheckBox(registry, kShut, form.chkShut);
    RestoreCheckBox(registry, kBrowserClose, form.chkBrowserClose);
    if (auto text = StoredText(registry, kShred))
        // An index the list does not have selects nothing; it is left as it is instead.
        if (auto index = TextToInteger(*text); index && *index >= 0 && *index < form.cmbShred.Count())
            form.cmbShred.SetItemIndex(*index);
    if (auto text = StoredText(registry, kPasses))
        if (auto passes = TextToInteger(*text)) form.TrackBar1.SetPosition(*passes);  // kept inside 1..5
    if (auto text = StoredText(registry, kHomePage)) form.HomePage.SetText(*text);
}

void StoreOptions(const TfrmOptions& form) {
    TRegistry registry;
    if (!registry.OpenKey(OptionsKeyPath(), true))
        throw AppError(L"Failed to create key " + OptionsKeyPath());
    registry.WriteString(kLoad, TruthText(form.chkLoad.Checked()));
    registry.WriteString(kHome, TruthText(form.chkHome.Checked()));
    registry.WriteString(kStart, TruthText(form.chkStart.Checked()));
    registry.WriteString(kShut, TruthText(form.chkShut.Checked()));
    registry.WriteString(kBrowserClose, TruthText(form.chkBrowserClose.Checked()));
    registry.WriteString(kShred, std::to_wstring(form.cmbShred.ItemIndex()));
    registry.WriteString(kPasses, std::to_wstring(form.TrackBar1.Position()));
    registry.WriteString(kHomePage, TrimText(form.HomePage.Text()));
    registry.WriteString(kFormVersion, L"0");
}

}  // namespace sweepora
