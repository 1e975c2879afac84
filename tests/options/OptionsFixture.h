#pragma once
// The whole program for the Options tests, with the Options' stored values at hand and the showing of the
// Options window scripted: the window really shows (its FormShow runs), the script works in it like a user,
// and the showing ends with the window's own FormClose.
#include <functional>
#include <optional>
#include <string>

#include "app/ProgramFixture.h"
#include "options/OptionsStorage.h"
#include "support/Registry.h"

namespace sweepora::test {

class OptionsTest : public ProgramTest {
protected:
    TfrmOptions& Options() { return program->frmOptions; }
    // The program's Options value, which the schedule and the guard read.
    sweepora::Options& Values() { return program->Settings; }

    // Shows the Options through the group bar; whileShown works in the window and may close it; otherwise it
    // is left with "Cancel".
    void ShowOptions(std::function<void(TfrmOptions&)> whileShown) {
        modal.onShow = [&](ui::ModalWindow& window) {
            auto& options = static_cast<TfrmOptions&>(window);
            options.Show();
            whileShown(options);
            if (options.ModalResult() == ui::mrNone) options.SpeedButton2Click();  // left with "Cancel"
            options.Hide();
        };
        Main().pSettingsItems0Click();
        modal.onShow = {};
    }

    static void StoreOption(const std::wstring& name, const std::wstring& text) {
        WriteRegString(HKEY_CURRENT_USER, OptionsKeyPath(), name, text);
    }
    // The stored text; nullopt when it is missing.
    static std::optional<std::wstring> StoredOption(const std::wstring& name) {
        TRegistry registry;
        std::wstring text;
        if (!registry.OpenKeyReadOnly(OptionsKeyPath()) || !QueryStringValue(registry.CurrentKey(), name, text))
            return std::nullopt;
        return text;
    }
    static std::optional<std::wstring> AutorunValue() {
        TRegistry registry;
        std::wstring text;
        if (!registry.OpenKeyReadOnly(L"Software\\Microsoft\\Windows\\CurrentVersion\\Run") ||
            !QueryStringValue(registry.CurrentKey(), L"Sweepora", text))
            return std::nullopt;
        return text;
    }
};

}  // namespace sweepora::test
