// sweepora-cli shred: files overwritten and deleted beyond recovery, with the Options' shred settings
// unless told otherwise.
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
    int done = 0, count = static_cast<int>(run.args.operands.size());
    for (const std::wstring& file : run.args.operands) {
        run.out.Progress(L"Shredding " + std::to_wstring(++done) + L" of " + std::to_wstring(count) + L": " + file, true);
        if (IsExistingFolder(file)) {
            run.Failed(file, L"is a folder, not a file");
            continue;
        }
        if (!IsExistingFile(file)) {
            run.Failed(file, L"no such file");
            continue;
        }
        // A file with other names loses only this one; WipeFile's line says so in place of ours.
        std::wstring note;
        if (WipeFile(file, [&note](const std::wstring& line) { note = line; }) && !PathExists(file)) {
            run.out.EndProgress();
            run.out.OutLine(note.empty() ? L"Shredded " + file : note);
        } else {
            run.Failed(file, L"could not be shredded");
        }
    }
    run.out.EndProgress();
    return run.Status();
}

constexpr CliOption kOptions[] = {kMethodOption, kPassesOption};

}  // namespace

const CliCommand kShredCommand{
    L"shred", L"FILE...", 1, -1,
    L"overwrite files and delete them beyond recovery",
    L"A file that has other names (hard links) only loses the name given; its content stays theirs.",
    kOptions, RunShred};

}  // namespace sweepora::cli
