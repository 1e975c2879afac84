// Fuzz target for the community rules reader: any bytes are read within the bounds, and what comes out
// keeps the reader's promises: problems sorted by line and inside the file, keys that name their place
// (a variable or a drive, no "." or ".." parts), masks that are names and slugs of letters, digits and
// single inner dashes. AddressSanitizer watches every read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/RulesFile.h"

using namespace sweepora::rules;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckPath(const RulePath& path) {
    Check(path.variable.empty() != path.drive.empty());
    for (const auto& part : path.parts.Names()) Check(!part.empty() && part != L"." && part != L".." && part.find(L'\\') == std::wstring::npos);
}

void CheckMasks(const MaskList& masks) {
    Check(masks.size() <= kMaxMasksPerKey);
    for (const auto& mask : masks.Names()) Check(!mask.empty() && mask.find_first_of(L"\\/:") == std::wstring::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RulesFile file = ParseRules(std::string(bytes));
    const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    int previous = 0;
    for (const auto& problem : file.problems) {
        Check(problem.line >= previous && problem.line <= lines && !problem.message.empty());
        previous = problem.line;
    }
    Check(file.entries.size() <= kMaxEntries);
    for (const auto& entry : file.entries) {
        Check(entry.line >= 1 && entry.line <= lines);
        std::wstring slug = RuleSlug(entry.name);
        Check(slug.empty() || (slug.front() != L'-' && slug.back() != L'-' && slug.find(L"--") == std::wstring::npos));
        for (wchar_t c : slug) Check((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-');
        // The keys read again are those the reader checked.
        const RuleKeys keys = entry.Keys();
        Check(entry.removes == (!keys.fileKeys.empty() || !keys.regKeys.empty()));
        for (const auto& key : keys.fileKeys) {
            CheckPath(key.folder);
            CheckMasks(key.masks);
            Check(!key.masks.empty());
        }
        for (const auto& path : entry.detectFiles) CheckPath(path);
        for (const auto& exclude : keys.excludes)
            if (exclude.kind != ExcludeKind::Reg) {
                CheckPath(exclude.folder);
                CheckMasks(exclude.masks);
            }
        for (const auto& key : keys.regKeys) Check(!key.key.root.empty());
    }
    return 0;
}
