#pragma once
// The Options as a value, and where it is kept: string values, each named by the control that shows
// it and its property joined by "_" ("chkLoad_Checked"), and "FormVersion" = "0", under HKEY_CURRENT_USER
// "Software\" + the base name of the program's file + "\Settings". Every setting is one row of a table
// (member, stored name, default); loading and storing are loops over it.
#include <string>

#include "shred/ShredSettings.h"

namespace sweepora {

enum class ScheduleKind { Off = 0, Daily = 1, Weekly = 2, Idle = 3 };
enum class CloseBrowsersChoice { Ask = 0, Always = 1, Never = 2 };

struct Options {
    Options();  // every setting at its default

    bool loadOnWindowsStart;    // "Load Application on Windows Start"
    bool protectHomePage;       // "Protect Internet Explorer Home Page "
    std::wstring homePage;      // the page the guard enforces, as typed
    int shredMethod;            // "Shred Algorithm to use": 0..2, a ShredMethodKind
    int shredPasses;            // "How many times to shred files": 1..5
    bool eraseOnWindowsStart;   // "Erase when Windows starts"
    bool eraseOnShutdown;       // "Erase when Windows shuts down"
    bool eraseOnBrowserClose;   // "Erase when Browser is closed"
    // "Erase on a schedule": a ScheduleKind; the time of day in minutes after midnight (daily and weekly);
    // the days of a weekly erase as bits, Sunday first (1 = Sunday, 2 = Monday, ... 64 = Saturday); the
    // idle minutes before an idle erase; whether it also runs on battery.
    int scheduleKind;
    int scheduleTime;
    int scheduleDays;
    int scheduleIdleMinutes;
    bool scheduleOnBattery;
    // What an erase does with the browsers that hold their stores: a CloseBrowsersChoice.
    int closeBrowsers;
    // Ask before "START ERASING" takes saved passwords, sessions or cookies; "Don't ask again" clears it.
    bool askBeforeErase;
    // The eraser panels' "Show all programs": also the tracks of programs not found, as ones to tick.
    bool showAllPrograms;

    ShredSettings Shred() const { return {static_cast<ShredMethodKind>(shredMethod), shredPasses}; }
    bool operator==(const Options&) const = default;
};

// "Software\<base name>\Settings" for a program file ("C:\x\Sweepora.exe" gives Software\Sweepora\Settings).
std::wstring OptionsKeyPathFor(const std::wstring& programFile);
// The key of the running program.
std::wstring OptionsKeyPath();

// Sets each setting whose stored value converts (a shred method 0..2; passes kept inside 1..5); a missing,
// unreadable or unconvertible value leaves its setting as it is.
void ReadStoredOptions(Options& options);
// The same from the Options key of another program file (the console program reads the main program's).
void ReadStoredOptions(Options& options, const std::wstring& keyPath);

// Writes every value and "FormVersion" ("True"/"False", decimal numbers, the home page without blanks
// around it); raises an AppError when the key cannot be created or a value cannot be set.
void StoreOptions(const Options& options);
// The same under the Options key of another program file (the console program writes the main program's).
void StoreOptions(const Options& options, const std::wstring& keyPath);

}  // namespace sweepora
