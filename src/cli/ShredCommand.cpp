// sweepora-cli shred: files overwritten and deleted beyond recovery, with the Options' shred settings
// unless told otherwise.
#include <cstdint>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "shred/WipeFile.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"

namespace sweepora::cli {

namespace {

ExitStatus RunShred(CliRun& run) {
    for (const std::wstring& file : run.args.operands) RequireFullPath(file, L"FILE");
    ApplyShredSettings(ShredSettingsOf(run.args));
    CancelRequested = false;
    const bool json = run.args.Has(kJsonOption.name);
    nlohmann::json shredded = nlohmann::json::array(), errors = nlohmann::json::array();
    auto failed = [&](const std::wstring& file, const std::wstring& reason) {
        run.Failed(file, reason);
        errors.push_back(JsonFailure("file", "path", file, reason));
    };
    int done = 0, count = static_cast<int>(run.args.operands.size());
    for (const std::wstring& file : run.args.operands) {
        // After Ctrl+C the file being shredded was left whole; it and those after it are named.
        if (CancelRequested) {
            failed(file, L"not shredded: canceled");
            continue;
        }
        run.out.Progress(L"Shredding " + std::to_wstring(++done) + L" of " + std::to_wstring(count) + L": " + file, true);
        if (IsExistingFolder(file)) {
            failed(file, L"is a folder, not a file");
            continue;
        }
        if (!IsExistingFile(file)) {
            failed(file, L"no such file");
            continue;
        }
        // A file with other names loses only this one; WipeFile's line says so in place of ours.
        std::wstring note, reason;
        WIN32_FILE_ATTRIBUTE_DATA facts{};
        const uint64_t size = GetFileAttributesExW(LongPathForm(file).c_str(), GetFileExInfoStandard, &facts)
                                  ? (uint64_t{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow
                                  : 0;
        const bool answered = WipeFile(file, [&note](const std::wstring& line) { note = line; }, &reason);
        if (answered && !PathExists(file)) {
            if (json) {
                // What the shred released: nothing when other names keep the content.
                nlohmann::json entry{{"kind", "file"}, {"path", JsonText(file)}, {"bytes", note.empty() ? size : 0}};
                if (!note.empty()) entry["other-names-kept"] = true;
                shredded.push_back(entry);
            } else {
                run.out.EndProgress();
                run.out.OutLine(note.empty() ? L"Shredded " + file : note);
            }
        } else {
            failed(file, CancelRequested  ? L"not shredded: canceled"
                         : reason.empty() ? L"could not be shredded"
                                          : L"not shredded: " + reason);
        }
    }
    run.out.EndProgress();
    if (json) WriteJson(run.out, {{"shredded", shredded}, {"errors", errors}});
    return run.Status();
}

constexpr CliOption kOptions[] = {kMethodOption, kPassesOption, kJsonOption};

}  // namespace

const CliCommand kShredCommand{
    L"shred", L"FILE...", 1, -1,
    L"overwrite files and delete them beyond recovery",
    L"A file that has other names (hard links) only loses the name given; its content stays theirs.\n"
    L"A file that cannot be overwritten whole (another program holds it, its drive lacks the room, it is a\n"
    L"link that leads elsewhere) keeps its name and content.\n"
    L"Ctrl+C leaves the file being shredded whole; it and the files after it are named.",
    kOptions, RunShred};

}  // namespace sweepora::cli
