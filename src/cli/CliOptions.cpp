#include "cli/CliOptions.h"

#include <cwchar>

#include "cli/PolicyRefusals.h"
#include "options/OptionsStorage.h"
#include "options/Policy.h"
#include "support/Error.h"
#include "support/FileVersion.h"
#include "support/Paths.h"
#include "support/TextConvert.h"

namespace sweepora::cli {

namespace {

int NumberIn(const CliArguments& args, const CliOption& option, int lowest, int highest, int byDefault) {
    const std::wstring* value = args.Value(option.name);
    if (!value) return byDefault;
    std::optional<int> number = TextToInteger(*value);
    if (!number || *number < lowest || *number > highest)
        throw UsageError(std::wstring(option.name) + L" takes " + std::wstring(option.value) + L", not \"" + *value + L"\"");
    return *number;
}

std::wstring TimeText(const SYSTEMTIME& time, const wchar_t* format) {
    wchar_t text[40];
    swprintf(text, 40, format, time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    return text;
}

}  // namespace

std::wstring MainProgramOptionsKey() { return OptionsKeyPathFor(FolderOf(ProgramFilePath()) + L"Sweepora.exe"); }

ShredSettings ShredSettingsOf(const CliArguments& args) {
    Options stored;
    ReadOptionsInForce(stored, MainProgramOptionsKey());
    const Policy policy = Policy::Read();
    RefusePolicySetting(args, kMethodOption, policy.Sets(&Options::shredMethod));
    RefusePolicySetting(args, kPassesOption, policy.Sets(&Options::shredPasses));
    ShredSettings settings = stored.Shred();
    settings.method = static_cast<ShredMethodKind>(NumberIn(args, kMethodOption, 0, 2, static_cast<int>(settings.method)));
    settings.passes = NumberIn(args, kPassesOption, 1, 5, settings.passes);
    return settings;
}

void RequireFullPath(const std::wstring& path, const std::wstring& what) {
    if (!IsFullPath(path)) throw UsageError(what + L" \"" + path + L"\" is not a full path");
}

nlohmann::json JsonText(const std::wstring& text) { return ToUtf8(text); }

std::wstring IsoTime(const FILETIME& utc) {
    SYSTEMTIME time{};
    FileTimeToSystemTime(&utc, &time);
    return TimeText(time, L"%04u-%02u-%02uT%02u:%02u:%02uZ");
}

std::wstring LocalTimeText(const FILETIME& utc) {
    FILETIME local{};
    SYSTEMTIME time{};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &time);
    return TimeText(time, L"%04u-%02u-%02u %02u:%02u");
}

nlohmann::json JsonFailure(const char* kind, const char* place, const std::wstring& where, const std::wstring& reason) {
    return {{"kind", kind}, {place, JsonText(where)}, {"reason", JsonText(reason)}};
}

void WriteJson(CliOutput& out, const nlohmann::json& document) {
    out.EndProgress();
    nlohmann::json versioned = document;
    versioned["version"] = kJsonVersion;
    out.OutLine(FromUtf8(versioned.dump(2)));
}

}  // namespace sweepora::cli
