// sweepora-cli wipe-free: the free space of drives filled with random data and freed again, so that what
// other programs deleted there the plain way cannot be read back. The run is logged as the erase runs are.
#include <algorithm>
#include <atomic>
#include <cwctype>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "erase/RunLog.h"
#include "support/SizeText.h"
#include "wipe/ChangeJournal.h"
#include "wipe/FreeSpaceWipe.h"

namespace sweepora::cli {

namespace {

constexpr CliOption kWipePassesOption{L"--passes", L"1-5", false,
                                     L"how many times the free space is filled (default: the Options' passes)"};
constexpr CliOption kClearJournalOption{L"--clear-journal", L"", false,
                                        L"first clear each drive's change journal, which keeps the names of files\n"
                                        L"created, renamed and deleted (as an administrator only)"};
constexpr CliOption kOptions[] = {kWipePassesOption, kClearJournalOption, kJsonOption};

// "D:" or "D:\" as the drive's root "D:\"; anything else is a usage error.
std::wstring DriveRootOf(const std::wstring& word) {
    const bool shaped = (word.size() == 2 || (word.size() == 3 && word[2] == L'\\')) && word[1] == L':' &&
                        word[0] < 0x80 && iswalpha(word[0]);
    if (!shaped) throw UsageError(L"DRIVE \"" + word + L"\" is not a drive (give it as D: or D:\\)");
    std::wstring root = std::wstring(1, towupper(word[0])) + L":\\";
    if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) throw UsageError(L"there is no drive " + root);
    return root;
}

// Ctrl+C and Ctrl+Break stop the wipe, which then removes what it made.
std::atomic<FreeSpaceWipe*> breakTarget{nullptr};

BOOL WINAPI StopOnBreak(DWORD) {
    if (FreeSpaceWipe* wipe = breakTarget.load()) {
        wipe->Stop();
        return TRUE;
    }
    return FALSE;
}

class StopOnBreakScope {
public:
    explicit StopOnBreakScope(FreeSpaceWipe& wipe) {
        breakTarget = &wipe;
        SetConsoleCtrlHandler(&StopOnBreak, TRUE);
    }
    ~StopOnBreakScope() {
        SetConsoleCtrlHandler(&StopOnBreak, FALSE);
        breakTarget = nullptr;
    }
    StopOnBreakScope(const StopOnBreakScope&) = delete;
    StopOnBreakScope& operator=(const StopOnBreakScope&) = delete;
};

ExitStatus RunWipeFree(CliRun& run) {
    std::vector<std::wstring> roots;
    for (const std::wstring& word : run.args.operands) {
        std::wstring root = DriveRootOf(word);
        if (std::find(roots.begin(), roots.end(), root) != roots.end())
            throw UsageError(L"drive " + root + L" is given more than once");
        roots.push_back(root);
    }
    const int passes = ShredSettingsOf(run.args).passes;
    const bool json = run.args.Has(kJsonOption.name);
    const bool clearJournal = run.args.Has(kClearJournalOption.name);
    if (clearJournal && !RunningAsAdministrator())
        throw UsageError(L"--clear-journal needs the program run as an administrator");

    RunLog log(L"wipe");
    FreeSpaceWipe wipe;
    wipe.OnLog = [&log](const std::wstring& line) { log.Write(line); };
    wipe.OnProgress = [&run](const WipeProgress& progress) {
        std::wstring pass = progress.passes > 1 ? L", pass " + std::to_wstring(progress.pass) + L" of " +
                                                      std::to_wstring(progress.passes)
                                                : L"";
        run.out.Progress(L"Wiping " + progress.drive + pass + L": " + ProgressText(progress));
    };
    if (clearJournal)
        wipe.BeforeFill = [&log](const std::wstring& root) {
            std::wstring error = ClearChangeJournal(root);
            if (error.empty()) log.Write(L"The change journal of " + root + L" is cleared.");
            return error;
        };
    StopOnBreakScope stopOnBreak(wipe);

    nlohmann::json drives = nlohmann::json::array();
    for (const std::wstring& root : roots) {
        if (wipe.QueryStorage && IsSolidState(wipe.QueryStorage(root))) {
            run.out.EndProgress();
            run.out.ErrLine(std::wstring(kProgramName) + L": " + SolidStateNote(root));
        }
        WipeResult result = wipe.Run(root, passes);
        run.out.EndProgress();
        if (result.Wiped()) {
            if (!json)
                run.out.OutLine(L"Wiped the free space of " + result.drive + L": " + ByteSizeText(result.bytes) +
                                L" written in " + std::to_wstring(result.files) + (result.files == 1 ? L" file, " : L" files, ") +
                                CountText(result.records) + L" file-table records taken, " + DurationText(result.seconds) + L".");
        } else {
            run.Failed(result.drive, result.error.empty() ? L"stopped: nothing of the wipe is left on the drive" : result.error);
        }
        drives.push_back({{"drive", JsonText(result.drive)},
                          {"bytes", result.bytes},
                          {"files", result.files},
                          {"records", result.records},
                          {"seconds", std::round(result.seconds * 1000) / 1000},
                          {"ssd", result.ssd},
                          {"error", result.Wiped() ? nlohmann::json(nullptr)
                                                   : JsonText(result.error.empty() ? L"stopped" : result.error)}});
    }
    if (json) WriteJson(run.out, {{"drives", drives}});
    return run.Status();
}

}  // namespace

const CliCommand kWipeFreeCommand{
    L"wipe-free", L"DRIVE...", 1, -1,
    L"overwrite the free space of drives, so that deleted files cannot be recovered",
    L"A DRIVE is given as D: or D:\\; fixed and removable drives can be wiped. The free space is filled\n"
    L"with random data in a hidden folder of the drive's root, which is then deleted; on NTFS every free\n"
    L"record of the file table is overwritten too, so no name, size, time or small content of a deleted\n"
    L"file stays there. The drive ends as full as it began; a drive left with less free space than\n"
    L"before is an error. Ctrl+C stops the wipe and removes what it wrote.\n"
    L"NTFS also keeps a change journal of the names of files created, renamed and deleted; on Windows\n"
    L"10 and 11 it holds the original names of shredded files for days. The wipe does not reach it;\n"
    L"--clear-journal clears it (deleted, then started again with its sizes: backup programs and the\n"
    L"search index rescan the drive once).",
    kOptions, RunWipeFree};

}  // namespace sweepora::cli
