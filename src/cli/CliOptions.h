#pragma once
// What several commands share: the common options, reading their values, the JSON writer and the
// settings the commands take from the stored ones.
#include <windows.h>

#include <string>

#include <nlohmann/json.hpp>

#include "cli/CliCommand.h"
#include "shred/ShredSettings.h"

namespace sweepora::cli {

inline constexpr CliOption kJsonOption{L"--json", L"", false, L"one JSON document on standard output"};
inline constexpr CliOption kQuietOption{L"--quiet", L"", false,
                                        L"nothing on standard output or error, and no console window of\n"
                                        L"its own: the run's log is all it writes (the scheduled erase)"};
inline constexpr CliOption kMethodOption{
    L"--method", L"0|1|2", false,
    L"what the shred writes over each file: 0 random bytes; 1 random bytes, then other\n"
    L"random bytes; 2 random bytes, their complement, then new random bytes\n"
    L"(default: the Options' \"Shred Algorithm to use\")"};
inline constexpr CliOption kPassesOption{L"--passes", L"1-5", false,
                                         L"how many times the algorithm runs (default: the Options')"};
inline constexpr CliOption kNoWaitOption{L"--no-wait", L"", false,
                                         L"when another erase of this user runs, exit with 1 at once\n"
                                         L"instead of waiting for its end"};

// The Options' shred settings in force (stored by Sweepora, a policy's over them), with --method and
// --passes put over them; a value outside their ranges is a UsageError, and one for a setting a policy
// sets is refused.
ShredSettings ShredSettingsOf(const CliArguments& args);

// The key the main program keeps its Options under: the console program reads the main program's
// settings, not settings of its own name.
std::wstring MainProgramOptionsKey();

// A path operand or option value must name its place fully; raises a UsageError naming what otherwise.
void RequireFullPath(const std::wstring& path, const std::wstring& what);

// A text for a JSON document (UTF-8; a lone surrogate of a file name becomes U+FFFD).
nlohmann::json JsonText(const std::wstring& text);
// A file time (UTC) as ISO 8601 in UTC ("2026-12-15T13:05:07Z").
std::wstring IsoTime(const FILETIME& utc);
// A file time (UTC) as the local time in readable lines ("2026-12-15 14:05").
std::wstring LocalTimeText(const FILETIME& utc);

// The one shape of an item that failed, in every command: {"kind", place ("path" or "key"): where, "reason"}.
nlohmann::json JsonFailure(const char* kind, const char* place, const std::wstring& where, const std::wstring& reason);

// The shape of the documents, for scripts to check; raised when a field changes its meaning or goes.
inline constexpr int kJsonVersion = 1;
// The one writer of JSON documents: indented, UTF-8, ended by a line end, with "version" at the top level.
void WriteJson(CliOutput& out, const nlohmann::json& document);

}  // namespace sweepora::cli
