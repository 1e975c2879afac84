#pragma once
// The console program's command table and its dispatcher. A new command is one row of the table: its
// CliCommand, defined beside its work in a file of its own, and its address in CommandTable().
#include <span>
#include <string>

#include "cli/CliCommand.h"

namespace sweepora::cli {

extern const CliCommand kListCommand;
extern const CliCommand kPreviewCommand;
extern const CliCommand kEraseCommand;
extern const CliCommand kShredCommand;
extern const CliCommand kJunkScanCommand;
extern const CliCommand kJunkRemoveCommand;
extern const CliCommand kStartupListCommand;
extern const CliCommand kWipeFreeCommand;
extern const CliCommand kRulesCheckCommand;
extern const CliCommand kPolicyShowCommand;
extern const CliCommand kScheduleShowCommand;
extern const CliCommand kScheduleSetCommand;
extern const CliCommand kScheduleOffCommand;

// Every command, in the order the help lists them.
std::span<const CliCommand* const> CommandTable();

// Runs a whole command line (the words after the program's name) and answers the exit status. "--help",
// "help [COMMAND]" and "--version" are answered here; a usage error is named on standard error with a
// pointer to the command's help; an error that ends a command is named there too and answers SomeFailed.
int RunCli(std::span<const std::wstring> words, CliOutput& out);

// True when --quiet is among the options (before a "--").
bool AsksForQuiet(std::span<const std::wstring> words);

// The help texts, as --help shows them.
std::wstring ProgramHelp();
std::wstring CommandHelp(const CliCommand& command);

}  // namespace sweepora::cli
