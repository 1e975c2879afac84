// Saves pictures of the program's windows for a person to look at, in the states worth looking at (each
// picture's name says which: the main window with each panel, the erase list before, after a run and after
// Analyse, the tools, the dialogs, settings set by policy, ...). Run it under Wine with a display; the
// pictures go to the folder given as the first argument, as BMP files. A DPI as the second argument is
// announced to the main window once it shows, as Windows does when it moves to another screen, before the
// panels are shown; "dark" as the third argument draws them in dark mode, and "found" as the fourth makes
// the browsers found (the README's picture: profile folders in the prefix it runs in). The registry it reads
// and writes is a scratch key.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "erase/HistoryForm.h"
#include "erase/PreviewForm.h"
#include "erase/RunLog.h"
#include "erase/RunProgress.h"
#include "erase/RunSummary.h"
#include "junk/JunkForm.h"
#include "junk/JunkSummary.h"
#include "keeper/CookiesForm.h"
#include "options/Policy.h"
#include "options/ScheduledErase.h"
#include "startup/AddEditForm.h"
#include "support/SpecialFolders.h"
#include "ui/Application.h"
#include "ui/ProcessMessages.h"
#include "ui/Theme.h"
#include "wipe/WipeForm.h"
#include "wipe/WipeSummary.h"

using namespace sweepora;

namespace {

void Settle() {
    for (int i = 0; i < 20; ++i) {
        ui::ProcessMessages();
        Sleep(25);
    }
}

void Save(HWND window, const std::wstring& file) {
    RECT r, shown;
    GetWindowRect(window, &shown);
    // What of it is on the screen (a maximised window's frame reaches beyond it).
    RECT screenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&r, &shown, &screenRect);
    int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    DWORD stride = ((width * 3 + 3) & ~3u), size = stride * height;
    BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                            sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    if (FILE* out = _wfopen(file.c_str(), L"wb")) {
        fwrite(&header, sizeof(header), 1, out);
        fwrite(&info.bmiHeader, sizeof(BITMAPINFOHEADER), 1, out);
        fwrite(bits, 1, size, out);
        fclose(out);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// What a plan of a few tracks reports (the engine is detached here, so the plan is told by hand).
ItemsByTrack SamplePlan() {
    ItemsByTrack plan;
    const std::wstring user = L"HKEY_CURRENT_USER\\Software\\Microsoft\\";
    const std::wstring temp = L"C:\\Users\\alice\\AppData\\Local\\Temp\\";
    plan.TrackStarted(*FindTrack(1));
    plan.ItemFound(MakeEraseItem(EraseItemKind::RegistryValue, user + L"Internet Explorer\\TypedURLs", L"url2"));
    plan.ItemFound(MakeEraseItem(EraseItemKind::RegistryValue,
                                 user + L"Windows\\CurrentVersion\\Explorer\\RunMRU", L"a"));
    plan.TrackStarted(*FindTrack(2));
    plan.ItemFound(MakeEraseItem(EraseItemKind::File, L"C:\\Users\\alice\\Cookies\\alice@ads[1].txt", {}, 143));
    plan.ItemFound(MakeEraseItem(EraseItemKind::IndexRecords, L"C:\\Users\\alice\\Cookies\\index.dat", {}, 0, 12));
    plan.ItemFailed(MakeEraseItem(EraseItemKind::File, L"C:\\Users\\alice\\Cookies\\alice@bank[1].txt", {}, 96),
                    L"In use by another program; it is deleted at the next start of Windows.");
    plan.TrackStarted(*FindTrack(14));
    plan.TrackStarted(*FindTrack(18));
    for (int i = 1; i <= 12; ++i)
        plan.ItemFound(MakeEraseItem(EraseItemKind::File, temp + L"setup" + std::to_wstring(i) + L".tmp", {},
                                     i * 73421));
    plan.ItemFound(MakeEraseItem(EraseItemKind::File, temp + L"Setup\\"));
    plan.TrackStarted(*FindTrack(20));
    plan.ItemFound(MakeEraseItem(EraseItemKind::Clipboard));
    return plan;
}

// The browsers the README's picture shows as found: a profile folder of each in the picture maker's own
// prefix, and Internet Explorer's key in the scratch key.
void PretendBrowsersFound() {
    const std::wstring local = SpecialFolderPath(CSIDL_LOCAL_APPDATA), roaming = SpecialFolderPath(CSIDL_APPDATA);
    for (const wchar_t* userData : {L"Google\\Chrome\\User Data", L"Microsoft\\Edge\\User Data",
                                    L"BraveSoftware\\Brave-Browser\\User Data"})
        SHCreateDirectoryExW(nullptr, (local + L"\\" + userData + L"\\Default").c_str(), nullptr);
    const std::wstring firefox = roaming + L"\\Mozilla\\Firefox\\Profiles\\views.default";
    SHCreateDirectoryExW(nullptr, (firefox + L"\\Cache").c_str(), nullptr);
    for (const wchar_t* name : {L"cookies.txt", L"history.dat", L"prefs.js", L"user.js"})
        CloseHandle(CreateFileW((firefox + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
    HKEY ie = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\Main", 0, nullptr, REG_OPTION_VOLATILE,
                    KEY_SET_VALUE, nullptr, &ie, nullptr);
    if (ie) RegCloseKey(ie);
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) return 2;
    std::wstring folder = argv[1];
    const UINT liveDpi = argc > 2 ? static_cast<UINT>(_wtoi(argv[2])) : 0;
    const bool dark = argc > 3 && std::wstring(argv[3]) == L"dark";
    const bool browsersFound = argc > 4 && std::wstring(argv[4]) == L"found";
    LocalFree(argv);
    HKEY scratch = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\SweeporaViews", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &scratch, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, scratch);
    HKEY personalize = nullptr;  // volatile as the scratch key is
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &personalize, nullptr);
    const DWORD light = dark ? 0 : 1;
    RegSetValueExW(personalize, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&light), sizeof(light));
    RegCloseKey(personalize);
    ui::ReadAppTheme();
    if (browsersFound) PretendBrowsersFound();
    ui::InitializeCommonControls();
    ui::ProcessMessagesDuringWork();
    {
        TProgram program(false);
        program.Eraser.Targets().engine = nullptr;  // pictures only: nothing is erased
        TfrmMain& main = program.frmMain;
        main.Show(SW_SHOWNORMAL);
        SetForegroundWindow(main.Handle());
        // Focus and access keys shown, as after the first key a keyboard user presses.
        SendMessageW(main.Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        Settle();
        if (liveDpi) {
            RECT r;
            GetWindowRect(main.Handle(), &r);
            const UINT dpi = main.Dpi();
            RECT suggested{0, 0, MulDiv(r.right - r.left, liveDpi, dpi), MulDiv(r.bottom - r.top, liveDpi, dpi)};
            SendMessageW(main.Handle(), WM_DPICHANGED, MAKEWPARAM(liveDpi, liveDpi), reinterpret_cast<LPARAM>(&suggested));
            Settle();
        }
        for (int id : {1, 2, 5, 8, 10, 32, 34, 44}) program.frmBrowsers.BoxOf(id)->SetChecked(true);
        for (const wchar_t* key : {L"opera.history", L"vivaldi.sessions", L"librewolf.cookies", L"waterfox.cache"})
            program.frmMoreBrowsers.BoxOf(FindTrack(key)->id)->SetChecked(true);
        for (int id : {14, 18, 19}) program.frmWindows.BoxOf(id)->SetChecked(true);
        for (auto& box : program.frmOffice.CheckBoxes()) box.SetChecked(true);
        program.frmApp.BoxOf(27)->SetChecked(true);

        // The community rules' panel (with a rules file beside this program): one entry with a warning shown.
        if (program.frmRules.lvRules.Count() > 3) {
            program.frmRules.lvRules.Select(3);
            program.frmRules.lvRulesSelect(3);
        }
        const wchar_t* panels[] = {L"browsers",     L"more-browsers", L"windows",
                                   L"office",       L"applications",  L"more-applications"};
        for (int item = 0; item < 6; ++item) {
            main.GBar.Click(1, item);  // "Eraser Panels"
            main.GBar.SetFocusedItem(1, item);
            SetFocus(main.GBar.Handle());
            Settle();
            Save(main.Handle(), folder + L"\\" + panels[item] + L".bmp");
        }

        // The questions, as the system draws them: before an erase that takes passwords, sessions and
        // cookies, and at the exit. Each is pictured and answered "No" once it shows.
        {
            static std::wstring questionFile;
            auto pictureQuestion = [&](const std::wstring& name, const std::function<void()>& ask) {
                questionFile = folder + L"\\" + name + L".bmp";
                SetTimer(nullptr, 0, 1500, [](HWND, UINT, UINT_PTR id, DWORD) {
                    KillTimer(nullptr, id);
                    if (HWND box = GetForegroundWindow()) {
                        Save(box, questionFile);
                        PostMessageW(box, WM_COMMAND, IDNO, 0);
                        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                    }
                });
                ask();
            };
            main.RzGroup1Items0Click();
            Settle();
            pictureQuestion(L"confirm-erase", [&] { program.frmStart.btnStartClick(); });
            pictureQuestion(L"confirm-exit", [&] { main.FormCloseQuery(); });
            program.Settings.askBeforeErase = false;  // the runs pictured later go without the question
        }

        // The junk remover: both pages before a scan, then the results of a scan of a sample folder.
        {
            wchar_t temp[MAX_PATH] = {};
            GetTempPathW(MAX_PATH, temp);
            std::wstring sample = std::wstring(temp) + L"sweepora-views-junk";
            CreateDirectoryW(sample.c_str(), nullptr);
            const wchar_t* names[] = {L"report.tmp", L"~letter.doc", L"setup.old", L"Thumbs.db", L"notes.wbk",
                                      L"index.gid", L"install.log.chk"};
            for (const wchar_t* name : names) {
                HANDLE file = CreateFileW((sample + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                std::string bytes(1000 * (wcslen(name) * 37 % 29 + 1), 'x');
                DWORD written = 0;
                WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
                CloseHandle(file);
            }
            TfrmJunk& junk = program.frmJunk;
            junk.ListFixedDrives = [&junk, sample] {
                std::vector<TfrmJunk::FixedDrive> drives;
                for (wchar_t letter : junk.tt.LogicalDrives()) {
                    std::wstring root = std::wstring(1, letter) + L":\\";
                    if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED) continue;
                    TVolumeInfo info;
                    junk.tt.GetVolumeInfo(letter, info);
                    drives.push_back({root, info.VolumeName});
                }
                // Enough drives that their box scrolls.
                for (wchar_t letter = L'D'; letter <= L'R'; ++letter)
                    drives.push_back({std::wstring(1, letter) + L":\\", L"Data " + std::wstring(1, letter)});
                drives.push_back({sample, L"Sample"});
                return drives;
            };
            main.RzGroup2Items0Click();
            Settle();
            Save(main.Handle(), folder + L"\\junk-default.bmp");
            junk.DriveBoxes[0].SetChecked(false);
            junk.DriveBoxes[junk.DriveCount() - 1].SetChecked(true);
            junk.BitBtn4Click();
            Settle();
            Save(main.Handle(), folder + L"\\junk-scan-before.bmp");
            junk.btnStartClick();
            while (junk.Scanning()) {
                ui::ProcessMessages();
                Sleep(10);
            }
            junk.FVColumnClick(1);
            Settle();
            Save(main.Handle(), folder + L"\\junk-scan-after.bmp");
            // A deletion under way, then its summary with a file that stayed (told by hand: nothing is removed).
            {
                std::vector<JunkOutcome> outcomes;
                int64_t bytes = 0;
                for (const wchar_t* name : names) {
                    const uint64_t size = 1000 * (wcslen(name) * 37 % 29 + 1);
                    bytes += static_cast<int64_t>(size);
                    outcomes.push_back({sample + L"\\" + name, sample, size,
                                        name == names[3] ? L"in use or not allowed" : L""});
                }
                RunProgress progress(static_cast<int64_t>(outcomes.size()), bytes);
                for (size_t at = 0; at < 3; ++at)
                    progress.ItemFound(MakeEraseItem(EraseItemKind::File, outcomes[at].path, {},
                                                     static_cast<int64_t>(outcomes[at].size)));
                junk.ShowTotalsRow(false);
                junk.follow.SetProgress(progress);
                junk.follow.Show();
                junk.ProgressBar1.SetMax(1000);
                junk.ProgressBar1.SetPosition(static_cast<int>(progress.Fraction() * 1000));
                junk.ProgressBar1.SetVisible(true);
                Settle();
                Save(main.Handle(), folder + L"\\junk-removing.bmp");
                junk.follow.Hide();
                junk.ProgressBar1.SetVisible(false);
                junk.ShowTotalsRow(true);
                junk.summary.SetSummary(SummariseJunkRemoval(outcomes, TJunkAction::Delete, std::chrono::milliseconds(2400)));
                junk.ShowRemovalSummary(true);
                Settle();
                Save(main.Handle(), folder + L"\\junk-summary.bmp");
                junk.ShowRemovalSummary(false);
            }
            // Maximised, the pages' controls follow the window.
            main.Show(SW_MAXIMIZE);
            Settle();
            Save(main.Handle(), folder + L"\\junk-scan-maximized.bmp");
            junk.btnBackClick();
            Settle();
            Save(main.Handle(), folder + L"\\junk-default-maximized.bmp");
            main.Show(SW_RESTORE);
            Settle();
            junk.BitBtn4Click();
            junk.btnBackClick();
            junk.rad4.Click();
            junk.JDE.SetText(sample);
            Settle();
            Save(main.Handle(), folder + L"\\junk-default-after.bmp");
            junk.FV.Clear();
            for (const wchar_t* name : names) DeleteFileW((sample + L"\\" + name).c_str());
            RemoveDirectoryW(sample.c_str());
        }

        // Wipe Free Space: drives of this machine and two more, one of them a flash drive, checked, with
        // the progress of a run as it shows it.
        {
            TfrmWipe& wipe = program.frmWipe;
            wipe.ListDrives = [] {
                std::vector<WipeableDrive> drives = WipeableDrives();
                drives.push_back({L"E:\\", L"Data"});
                drives.push_back({L"F:\\", L"USB STICK", true});
                return drives;
            };
            wipe.QueryStorage = [](const std::wstring& root) {
                StorageFacts facts;
                if (root == L"F:\\") facts.trim = true;
                return facts;
            };
            main.RzGroup2Items2Click();
            Settle();
            Save(main.Handle(), folder + L"\\wipe.bmp");
            wipe.DriveBoxes[0].Click();
            wipe.DriveBoxes[wipe.DriveCount() - 1].Click();
            WipeProgress progress{.drive = L"C:\\", .pass = 1, .passes = 2, .written = 3'400'000'000,
                                  .total = 9'800'000'000, .bytesPerSecond = 143'000'000};
            wipe.ProgressBar1.SetPosition(static_cast<int>(progress.written * 1000 / progress.total));
            wipe.labStatus.SetText(L"Wiping C:\\, pass 1 of 2: " + ProgressText(progress));
            Settle();
            Save(main.Handle(), folder + L"\\wipe-running.bmp");
            // The end of a wipe of two drives, the second stopped (told by hand).
            {
                WipeResult wiped, stopped;
                wiped.drive = L"C:\\";
                wiped.bytes = 9'800'000'000;
                wiped.files = 3;
                wiped.records = 41'200;
                wiped.seconds = 71;
                stopped.drive = L"F:\\";
                stopped.stopped = true;
                stopped.seconds = 4;
                wipe.ProgressBar1.SetPosition(0);
                wipe.labStatus.SetText(L"Stopped. Nothing of the wipe is left on the drive.");
                wipe.summary.SetSummary(SummariseWipe({wiped, stopped}));
                wipe.ShowSummary(true);
                Settle();
                Save(main.Handle(), folder + L"\\wipe-summary.bmp");
                wipe.ShowSummary(false);
            }
        }

        main.RzGroup1Items0Click();
        // Cancel during the fifth item, so that the list shows every state.
        int reached = 0;
        // What a run of temporary files shows midway (told by hand: the engine is detached here).
        ItemsByTrack tempPlan;
        const std::wstring tempFolder = L"C:\\Users\\alice\\AppData\\Local\\Temp\\";
        tempPlan.TrackStarted(*FindTrack(18));
        for (int i = 1; i <= 40; ++i)
            tempPlan.ItemFound(MakeEraseItem(EraseItemKind::File,
                                             tempFolder + L"{4F1A-2B3C}\\Package Cache\\setup" + std::to_wstring(i) + L".tmp",
                                             {}, i * 73421));
        tempPlan.TrackFinished(*FindTrack(18), TrackStatus::Completed);
        ui::SetProcessMessagesHook([&] {
            if (++reached == 3) {
                TfrmStart& list = program.frmStart;
                RunProgress progress(tempPlan);
                progress.TrackStarted(*FindTrack(18));
                for (size_t at = 0; at < 25; ++at) progress.ItemFound(tempPlan.Tracks()[0].items[at]);
                list.follow.SetProgress(progress);
                list.ProgressBar1.SetPosition(static_cast<int>(progress.Fraction() * list.ProgressBar1.Max()));
                RedrawWindow(main.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                Save(main.Handle(), folder + L"\\erase-running.bmp");
            }
            if (reached == 5) program.frmStart.btnCancelClick();
        });
        program.frmStart.btnStartClick();
        ui::SetProcessMessagesHook({});
        // How a track whose database the browser held ends (nothing is erased here, so it is set).
        if (int item = program.frmStart.ItemOfTrack(34); item >= 0) {
            program.frmStart.JLV.SetItemText(item, 1, L"Not completed: close Google Chrome");
            program.frmStart.JLV.SetImageIndex(item, TfrmStart::kWaitingImage);
        }
        Settle();
        Save(main.Handle(), folder + L"\\erase-list.bmp");
        // The summary of a run that found things, with a browser that held its stores (told by hand).
        {
            ItemsByTrack result = tempPlan;
            result.TrackStarted(*FindTrack(34));
            result.ItemFound(MakeEraseItem(EraseItemKind::File, L"C:\\Users\\alice\\Chrome\\Cache\\data_1", {}, 5'200'000));
            result.TrackFinished(*FindTrack(34), TrackStatus::Incomplete);
            result.TrackStarted(*FindTrack(5));
            result.ItemFound(MakeEraseItem(EraseItemKind::RegistryValue, L"HKEY_CURRENT_USER\\Software\\x", L"a"));
            result.TrackFinished(*FindTrack(5), TrackStatus::Completed);
            const std::unordered_map<int, TrackLeftover> leftovers{
                {34, {L"Not completed: close Google Chrome", L"Close Google Chrome and erase again"}}};
            program.frmStart.ShowSummary(SummariseErase(result, leftovers, std::chrono::milliseconds(83'000), false));
            Settle();
            Save(main.Handle(), folder + L"\\erase-summary.bmp");
            program.frmStart.HideSummary();
        }

        // Analyse, told the sample plan: the list's rows, then two panels with the sizes beside their boxes.
        program.Eraser.ShowAnalysis(SamplePlan());
        Settle();
        Save(main.Handle(), folder + L"\\erase-list-analysed.bmp");
        main.GBar.Click(1, 0);
        Settle();
        Save(main.Handle(), folder + L"\\browsers-analysed.bmp");
        main.GBar.Click(1, 2);
        Settle();
        Save(main.Handle(), folder + L"\\windows-analysed.bmp");
        main.RzGroup1Items0Click();

        // The Preview window, with what a plan of a few tracks reports (the engine is detached here, so the
        // plan is told by hand), the second track selected.
        {
            ItemsByTrack plan = SamplePlan();
            TfrmPreview preview(main.Handle());
            preview.Fill({1, 2, 14, 18, 20}, plan);
            preview.Show();
            preview.CenterOn(main.Handle());
            preview.lvTracks.Select(1);
            Settle();
            Save(preview.Handle(), folder + L"\\preview.bmp");
            preview.lvTracks.Select(3);
            Settle();
            Save(preview.Handle(), folder + L"\\preview-temp.bmp");
            // The tracks by size, largest first; the items by size, largest first, filtered.
            preview.lvTracks.OnColumnClick(2);
            preview.lvTracks.OnColumnClick(2);
            preview.lvItems.OnColumnClick(1);
            preview.lvItems.OnColumnClick(1);
            preview.edFilter.SetText(L"setup1");
            Settle();
            Save(preview.Handle(), folder + L"\\preview-filtered.bmp");
            preview.Hide();
        }

        // The History: the cancelled run above from its log, then a few told by hand.
        {
            std::vector<RunRecord> runs = ReadRunHistory(RunLog::Folder());
            RunRecord sample;
            sample.started = L"2026-12-30 18:04:51";
            sample.kind = L"erase";
            sample.tracks = {L"Delete Windows Temporary Files", L"Delete Cookies", L"Delete Run History"};
            sample.finished = true;
            sample.items = 412;
            sample.space = L"38.2 MB";
            sample.stays = 3;
            runs.push_back(sample);
            sample.started = L"2026-12-29 09:12:07";
            sample.kind = L"all";
            sample.items = 1288;
            sample.space = L"112 MB";
            sample.stays = 0;
            runs.push_back(sample);
            sample.started = L"2026-12-28 22:40:13";
            sample.kind = L"erase";
            sample.tracks = {L"Delete Firefox Cookies"};
            sample.finished = false;
            runs.push_back(sample);
            TfrmHistory history(main.Handle());
            history.Fill(runs);
            history.Show();
            history.CenterOn(main.Handle());
            Settle();
            Save(history.Handle(), folder + L"\\history.bmp");
            history.Hide();
        }

        main.JunkScanRunning = false;
        program.frmAbout.Show();
        program.frmAbout.CenterOn(main.Handle());
        Settle();
        Save(program.frmAbout.Handle(), folder + L"\\about.bmp");
        program.frmAbout.Hide();
        program.frmOptions.Show();
        program.frmOptions.CenterOn(main.Handle());
        const wchar_t* pages[] = {L"options-general", L"options-security", L"options-schedule"};
        for (int page = 0; page < 3; ++page) {
            program.frmOptions.PageControl1.SetActivePageIndex(page);
            Settle();
            Save(program.frmOptions.Handle(), folder + L"\\" + pages[page] + L".bmp");
        }
        {
            // A weekly erase on two days, with the task's next run and last result as the service gives them.
            TfrmOptions& options = program.frmOptions;
            options.ReadScheduledErase = [] {
                TScheduledEraseTask task;
                task.nextRun = SYSTEMTIME{2027, 1, 3, 6, 21, 30, 0, 0};
                task.lastRun = SYSTEMTIME{2027, 1, 1, 4, 21, 30, 0, 0};
                return std::optional<TScheduledEraseTask>(task);
            };
            options.cmbSchedule.SetItemIndex(static_cast<int>(ScheduleKind::Weekly));
            options.ScheduleTime.SetText(L"21:30");
            options.chkDays[0].SetChecked(true);
            options.chkDays[2].SetChecked(true);
            options.chkScheduleBattery.SetChecked(true);
            options.cmbScheduleChange();
            options.ShowTaskState();
            Settle();
            Save(options.Handle(), folder + L"\\options-schedule-weekly.bmp");
            options.cmbSchedule.SetItemIndex(static_cast<int>(ScheduleKind::Idle));
            options.cmbScheduleChange();
            Settle();
            Save(options.Handle(), folder + L"\\options-schedule-idle.bmp");
        }
        program.frmOptions.Hide();

        // The keep-list editor with typed addresses, then with the cookie hosts of the Chromium-family
        // browsers, on the left and one of them kept, then with nothing kept and an address typed (the scratch
        // key is volatile and takes no keys below it, so the lists are filled here).
        struct KeepPicture {
            int source;
            std::vector<const wchar_t*> found;
            const wchar_t* kept;
            const wchar_t* file;
        };
        const KeepPicture keepPictures[] = {
            {2, {L"http://www.example.com", L"http://news.example.org", L"http://mail.example.net"},
             L"http://news.example.org", L"keep-items.bmp"},
            {3, {L".example.com", L"accounts.example.org", L".news.example.net"}, L".example.com",
             L"keep-items-chromium.bmp"},
            {2, {L"http://www.example.com", L"http://news.example.org"}, nullptr, L"keep-items-empty.bmp"},
        };
        for (const KeepPicture& picture : keepPictures) {
            TfrmCookies editor(main.Handle(), main.Dustvane1);
            editor.StartSource = picture.source;
            editor.Show();
            for (const wchar_t* item : picture.found) editor.lb1.AddItem(item);
            if (picture.kept) {
                editor.lb1.SetItemIndex(editor.lb1.IndexOf(picture.kept));
                editor.btnAddClick();
            } else {
                editor.txtTyped.SetText(L"http://mail.example.net/");
            }
            editor.lb1.SetItemIndex(1);
            Settle();
            Save(editor.Handle(), folder + L"\\" + picture.file);
        }

        // The startup manager with a list of the kinds of entries it shows (the scratch key takes no keys
        // below it, so the rows are put in here), and its add/edit dialog editing one of them.
        {
            main.GBar.Click(3, 1);  // "Tools", "Startup Manager"
            TframeStartup& frame = *program.frmStartup.frameStartup1;
            wchar_t system[MAX_PATH];
            GetSystemDirectoryW(system, MAX_PATH);
            std::wstring systemFolder = system;
            const TStartupState on = TStartupState::On, off = TStartupState::Off, aside = TStartupState::KeptAside;
            frame.List.Entries = {
                {L"Updater.lnk", L"C:\\Program Files\\Vendor\\updater.exe", L"StartUp (Common)", L"", true, -1, on},
                {L"notepad.lnk", systemFolder + L"\\notepad.exe", L"StartUp (User)", L"", true, -1, off},
                {L"Tray Helper", L"\"C:\\Program Files\\Tray Helper\\tray.exe\" /background", L"HKCU\\Run", L"", true, -1, on},
                {L"Control", L"rundll32.exe " + systemFolder + L"\\shell32.dll,Control_RunDLL", L"HKLM\\Run", L"", true, -1, off},
                {L"Old Agent", L"\"C:\\Program Files (x86)\\Old Vendor\\agent.exe\"", L"HKLM\\Run (32-bit)", L"", true, -1, on},
                {L"Tray Helper", L"\"C:\\Program Files\\Tray Helper\\tray.exe\" /background", L"HKCU\\Run", L"", false, -1, aside},
                {L"Load", L"first.exe second.exe", L"WININI (Load)", L"", true, -1, on},
                {L"Compliance", L"C:\\Corp\\check.exe", L"HKLM\\Policies\\Run", L"", true, -1, on, true},
                {L"Updater", L"\"C:\\Program Files\\Vendor\\update.exe\" /logon", L"Task: \\Vendor\\Updater", L"", true, -1, on,
                 true},
            };
            for (auto& entry : frame.List.Entries) {
                std::wstring file = entry.Path.find(L"notepad") != std::wstring::npos ? systemFolder + L"\\notepad.exe"
                                                                                     : systemFolder + L"\\shell32.dll";
                SHFILEINFOW info{};
                if (SHGetFileInfoW(file.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) && info.hIcon) {
                    entry.ImageIndex = frame.SmallImages.AddIcon(info.hIcon);
                    DestroyIcon(info.hIcon);
                }
            }
            frame.FillListView();
            frame.lv.Select(2);
            Settle();
            Save(main.Handle(), folder + L"\\startup.bmp");

            TfrmAddEdit dialog(main.Handle());
            dialog.GroupBox1.SetText(L"Edit startup item");
            dialog.cboLocation.SetItemIndex(2);
            dialog.txtName.SetText(L"Tray Helper");
            dialog.txtPath.SetText(L"\"C:\\Program Files\\Tray Helper\\tray.exe\" /background");
            dialog.Show();
            Settle();
            Save(dialog.Handle(), folder + L"\\startup-edit.bmp");
            dialog.Hide();
        }

        // Settings set by policy (the user's policy key, in the volatile scratch): a track always erased and
        // one never erased on the first panel, the shred passes and the erase at shutdown in the Options.
        {
            HKEY policyKey = nullptr;
            RegCreateKeyExW(HKEY_CURRENT_USER, kPolicyKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &policyKey, nullptr);
            const wchar_t always[] = L"ie.cookies\0", never[] = L"ie.history\0";
            RegSetValueExW(policyKey, policy::kAlwaysErased, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(always), sizeof always);
            RegSetValueExW(policyKey, policy::kNeverErased, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(never), sizeof never);
            const DWORD passes = 3, on = 1;
            RegSetValueExW(policyKey, L"ShredPasses", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&passes), sizeof passes);
            RegSetValueExW(policyKey, L"EraseOnShutdown", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
            RegCloseKey(policyKey);
            main.LoadPanelSelections();
            main.GBar.Click(1, 0);
            Settle();
            Save(main.Handle(), folder + L"\\policy-browsers.bmp");
            ReadOptionsInForce(program.Settings);
            program.frmOptions.ShowValues();
            program.frmOptions.Show();
            program.frmOptions.CenterOn(main.Handle());
            const wchar_t* policyPages[] = {L"policy-options-security", L"policy-options-schedule"};
            for (int page = 1; page < 3; ++page) {
                program.frmOptions.PageControl1.SetActivePageIndex(page);
                Settle();
                Save(program.frmOptions.Handle(), folder + L"\\" + policyPages[page - 1] + L".bmp");
            }
            program.frmOptions.Hide();
        }

        // What the program has at the top level, for a look at what a task bar may show.
        EnumWindows(
            [](HWND hwnd, LPARAM) -> BOOL {
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                if (pid == GetCurrentProcessId()) {
                    wchar_t name[64] = {};
                    GetClassNameW(hwnd, name, 64);
                    wprintf(L"%ls visible=%d style=%08lx ex=%08lx\n", name, IsWindowVisible(hwnd),
                            GetWindowLongW(hwnd, GWL_STYLE), GetWindowLongW(hwnd, GWL_EXSTYLE));
                }
                return TRUE;
            },
            0);
    }
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(scratch);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SweeporaViews");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\SweeporaViews");
    return 0;
}
