#pragma once
// The tasks of Task Scheduler, as the startup list needs them: where each lies, what it runs, whether it is
// enabled and whether one of its triggers is the log-on of a user.
#include <string>
#include <vector>

namespace sweepora {

struct TScheduledTask {
    std::wstring Path;         // "\Folder\Name"
    std::wstring CommandLine;  // its first program action: the program (quoted when it holds a blank) and arguments
    bool Enabled = true;
    bool StartsAtLogOn = false;
};

// Every registered task of every folder, hidden ones too, through the Task Scheduler service; empty when
// the service cannot be reached. Folders and tasks that cannot be read are left out.
std::vector<TScheduledTask> ReadScheduledTasks();

}  // namespace sweepora
