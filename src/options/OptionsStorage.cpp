#include "options/OptionsStorage.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "support/Error.h"
#include "support/FileVersion.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

struct Truth {
    bool Options::*member;
    bool byDefault;
};
struct Number {
    int Options::*member;
    int byDefault, lowest, highest;
    bool clamped;  // a number outside lowest..highest is brought inside; otherwise it is passed over
};
struct Text {
    std::wstring Options::*member;
    const wchar_t* byDefault;
};

struct Setting {
    const wchar_t* storedName;
    std::variant<Truth, Number, Text> kind;
};

// In the order the values are written.
const Setting kSettings[] = {
    {L"chkLoad_Checked", Truth{&Options::loadOnWindowsStart, false}},
    {L"chkHome_Checked", Truth{&Options::protectHomePage, false}},
    {L"chkStart_Checked", Truth{&Options::eraseOnWindowsStart, false}},
    {L"chkShut_Checked", Truth{&Options::eraseOnShutdown, false}},
    {L"chkBrowserClose_Checked", Truth{&Options::eraseOnBrowserClose, false}},
    {L"cmbShred_ItemIndex", Number{&Options::shredMethod, 0, 0, 2, false}},
    {L"TrackBar1_Position", Number{&Options::shredPasses, 1, 1, 5, true}},
    {L"HomePage_Text", Text{&Options::homePage, L""}},
    {L"cmbSchedule_ItemIndex", Number{&Options::scheduleKind, 0, 0, 3, false}},
    {L"ScheduleTime_Minutes", Number{&Options::scheduleTime, 20 * 60, 0, 24 * 60 - 1, false}},
    {L"ScheduleDays_Bits", Number{&Options::scheduleDays, 2, 1, 127, false}},
    {L"ScheduleIdle_Minutes", Number{&Options::scheduleIdleMinutes, 10, 1, 999, false}},
    {L"chkScheduleBattery_Checked", Truth{&Options::scheduleOnBattery, false}},
    {L"cmbCloseBrowsers_ItemIndex", Number{&Options::closeBrowsers, 0, 0, 2, false}},
    {L"AskBeforeErase", Truth{&Options::askBeforeErase, true}},
    {L"ShowAllPrograms", Truth{&Options::showAllPrograms, false}},
};

constexpr wchar_t kFormVersion[] = L"FormVersion";

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// The stored text; nothing when the value is missing or not a string.
std::optional<std::wstring> StoredText(const TRegistry& registry, const wchar_t* name) {
    std::wstring text;
    if (!registry.CurrentKey() || !QueryStringValue(registry.CurrentKey(), name, text)) return std::nullopt;
    return text;
}

}  // namespace

Options::Options() {
    for (const Setting& setting : kSettings)
        std::visit([this](const auto& row) { this->*row.member = row.byDefault; }, setting.kind);
}

std::wstring OptionsKeyPathFor(const std::wstring& programFile) {
    std::wstring name = programFile.substr(FolderOf(programFile).size());
    name.resize(name.size() - ExtensionOf(name).size());
    return L"Software\\" + name + L"\\Settings";
}

std::wstring OptionsKeyPath() { return OptionsKeyPathFor(ProgramFilePath()); }

void ReadStoredOptions(Options& options) { ReadStoredOptions(options, OptionsKeyPath()); }

void ReadStoredOptions(Options& options, const std::wstring& keyPath) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    for (const Setting& setting : kSettings) {
        auto text = StoredText(registry, setting.storedName);
        if (!text) continue;
        std::visit(Overloaded{
                       [&](const Truth& row) {
                           if (auto truth = TextToTruth(*text)) options.*row.member = *truth;
                       },
                       [&](const Number& row) {
                           auto number = TextToInteger(*text);
                           if (!number) return;
                           if (row.clamped)
                               options.*row.member = std::clamp(*number, row.lowest, row.highest);
                           else if (*number >= row.lowest && *number <= row.highest)
                               options.*row.member = *number;
                       },
                       [&](const Text& row) { options.*row.member = *text; },
                   },
                   setting.kind);
    }
}

void StoreOptions(const Options& options) { StoreOptions(options, OptionsKeyPath()); }

void StoreOptions(const Options& options, const std::wstring& keyPath) {
    TRegistry registry;
    if (!registry.OpenKey(keyPath, true)) throw AppError(L"Failed to create key " + keyPath);
    for (const Setting& setting : kSettings) {
        std::wstring text = std::visit(Overloaded{
                                           [&](const Truth& row) { return TruthText(options.*row.member); },
                                           [&](const Number& row) { return std::to_wstring(options.*row.member); },
                                           [&](const Text& row) { return TrimText(options.*row.member); },
                                       },
                                       setting.kind);
        registry.WriteString(setting.storedName, text);
    }
    registry.WriteString(kFormVersion, L"0");
}

}  // namespace sweepora
