#include "support/MeaninglessName.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "support/FileOverwrite.h"
#include "support/Paths.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

// In ascending order of their codes, which is their order in the file system's index.
constexpr std::wstring_view kCharacters = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_~";

wchar_t AnyOf(std::wstring_view characters, FastRandom& random) {
    return characters[random.Next() % characters.size()];
}

bool IsDeviceName(const std::wstring& name) {
    static constexpr std::wstring_view kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    if (std::find(std::begin(kDevices), std::end(kDevices), name) != std::end(kDevices)) return true;
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) && name[3] >= L'0' &&
           name[3] <= L'9';
}

std::wstring Candidate(const std::wstring& name, FastRandom& random) {
    const std::wstring upper = UpperCaseText(name);
    std::wstring result;
    result.reserve(upper.size());
    size_t at = 0;
    for (; at < upper.size(); ++at) {
        // The first character that can be greater makes the whole name greater; the rest is free.
        const auto above = std::upper_bound(kCharacters.begin(), kCharacters.end(), upper[at]);
        if (above != kCharacters.end()) {
            result += AnyOf(kCharacters.substr(above - kCharacters.begin()), random);
            ++at;
            break;
        }
        result += upper[at];  // nothing of ours sorts after it: kept, and the next one decides
    }
    if (at == upper.size() && result == upper) {
        // Nothing could be greater: any random name.
        result.clear();
        at = 0;
    }
    while (result.size() < upper.size()) result += AnyOf(kCharacters, random);
    return result;
}

}  // namespace

std::wstring MeaninglessNameAfter(const std::wstring& name, FastRandom& random) {
    std::wstring result = Candidate(name, random);
    while (IsDeviceName(result)) result = Candidate(name, random);
    return result;
}

std::wstring MeaninglessNameOfLength(size_t length, FastRandom& random) {
    std::wstring result;
    do {
        result.clear();
        while (result.size() < length) result += AnyOf(kCharacters, random);
    } while (IsDeviceName(result));
    return result;
}

std::wstring RenameToMeaninglessName(HANDLE handle, const std::wstring& path) {
    const std::wstring folder = FolderOf(path);  // with its last backslash
    const std::wstring name = path.substr(folder.size());
    if (folder.empty() || name.empty()) return {};
    FastRandom random;
    // A taken name is tried anew; any other refusal ends it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::wstring target = folder + MeaninglessNameAfter(name, random);
        if (RenameOpenFile(handle, LongPathForm(target))) return target;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return {};
}

}  // namespace sweepora
