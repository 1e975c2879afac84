#pragma once
// What the console program refuses because a policy sets it (options/Policy.h): each raises an AppError
// that says so, which ends the command with exit status 1.
#include "cli/CliCommand.h"

namespace sweepora::cli {

// A command of a tool the policy hides (junk remover, startup manager, wipe free space).
void RefusePolicyTool(const CliCommand& command);
// An option given for a setting the policy sets.
void RefusePolicySetting(const CliArguments& args, const CliOption& option, bool setByPolicy);

}  // namespace sweepora::cli
