#pragma once
// The one option parser of the console program: the words after a command's name, against its table row.
#include <span>
#include <string>

#include "cli/CliCommand.h"

namespace sweepora::cli {

// Options start with "--" and take their value as the next word or after "=" ("--method 2",
// "--method=2"); "--" ends the options, every word after it is an operand. Raises UsageError for an
// unknown option, a missing value, a value given to a switch, a second value of an option that takes one,
// a required option that is missing, and too few or too many operands.
CliArguments ParseArguments(const CliCommand& command, std::span<const std::wstring> words);

}  // namespace sweepora::cli
