#include "startup/ScheduledTasks.h"

#include "support/TaskScheduler.h"

namespace sweepora {

namespace {

bool StartsAtLogOn(ITaskDefinition* definition) {
    ComPtr<ITriggerCollection> triggers;
    LONG count = 0;
    if (FAILED(definition->get_Triggers(triggers.put())) || FAILED(triggers->get_Count(&count))) return false;
    for (LONG i = 1; i <= count; ++i) {  // the collection counts from 1
        ComPtr<ITrigger> trigger;
        TASK_TRIGGER_TYPE2 type;
        if (SUCCEEDED(triggers->get_Item(i, trigger.put())) && SUCCEEDED(trigger->get_Type(&type)) &&
            type == TASK_TRIGGER_LOGON)
            return true;
    }
    return false;
}

std::wstring CommandLineOf(ITaskDefinition* definition) {
    ComPtr<IActionCollection> actions;
    LONG count = 0;
    if (FAILED(definition->get_Actions(actions.put())) || FAILED(actions->get_Count(&count))) return {};
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAction> action;
        ComPtr<IExecAction> exec;
        if (FAILED(actions->get_Item(i, action.put())) ||
            FAILED(action->QueryInterface(IID_IExecAction, exec.put_void())))
            continue;
        OwnedBstr path, arguments;
        exec->get_Path(path.put());
        exec->get_Arguments(arguments.put());
        std::wstring program = path.Text();
        if (program.find(L' ') != std::wstring::npos && program.front() != L'"') program = L"\"" + program + L"\"";
        std::wstring line = program;
        if (!arguments.Text().empty()) line += L" " + arguments.Text();
        return line;
    }
    return {};
}

void ReadFolder(ITaskFolder* folder, std::vector<TScheduledTask>& tasks, int depth) {
    ComPtr<IRegisteredTaskCollection> registered;
    LONG count = 0;
    if (SUCCEEDED(folder->GetTasks(TASK_ENUM_HIDDEN, registered.put())) && SUCCEEDED(registered->get_Count(&count))) {
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IRegisteredTask> task;
            ComPtr<ITaskDefinition> definition;
            if (FAILED(registered->get_Item(TaskIndex(i), task.put())) || FAILED(task->get_Definition(definition.put())))
                continue;
            TScheduledTask found;
            OwnedBstr path;
            task->get_Path(path.put());
            found.Path = path.Text();
            VARIANT_BOOL enabled = VARIANT_TRUE;
            task->get_Enabled(&enabled);
            found.Enabled = enabled != VARIANT_FALSE;
            found.StartsAtLogOn = StartsAtLogOn(definition.get());
            found.CommandLine = CommandLineOf(definition.get());
            tasks.push_back(std::move(found));
        }
    }
    if (depth >= 32) return;  // folders nest only a few levels; a deeper answer is not followed
    ComPtr<ITaskFolderCollection> folders;
    if (FAILED(folder->GetFolders(0, folders.put())) || FAILED(folders->get_Count(&count))) return;
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<ITaskFolder> child;
        if (SUCCEEDED(folders->get_Item(TaskIndex(i), child.put()))) ReadFolder(child.get(), tasks, depth + 1);
    }
}

}  // namespace

std::vector<TScheduledTask> ReadScheduledTasks() {
    std::vector<TScheduledTask> tasks;
    ComScope com;
    ComPtr<ITaskService> service = ConnectTaskService();
    ComPtr<ITaskFolder> root;
    InBstr rootPath(L"\\");
    if (!service || FAILED(service->GetFolder(rootPath, root.put()))) return tasks;
    ReadFolder(root.get(), tasks, 0);
    return tasks;
}

}  // namespace sweepora
