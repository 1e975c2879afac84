#include "startup/ScheduledTasks.h"

#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

#include "support/Handles.h"

namespace sweepora {

namespace {

// A BSTR the service hands over: copied out and freed.
class OwnedBstr {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(text_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR* put() { return &text_; }
    std::wstring Text() const { return text_ ? std::wstring(text_, SysStringLen(text_)) : std::wstring(); }

private:
    BSTR text_ = nullptr;
};

// A BSTR we hand to the service.
class InBstr {
public:
    explicit InBstr(const std::wstring& text) : text_(SysAllocStringLen(text.data(), UINT(text.size()))) {}
    ~InBstr() { SysFreeString(text_); }
    InBstr(const InBstr&) = delete;
    InBstr& operator=(const InBstr&) = delete;
    operator BSTR() const { return text_; }

private:
    BSTR text_;
};

// The collections of the service count from 1 and take the index as a VARIANT.
VARIANT Index(LONG i) {
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = i;
    return index;
}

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
            if (FAILED(registered->get_Item(Index(i), task.put())) || FAILED(task->get_Definition(definition.put())))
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
        if (SUCCEEDED(folders->get_Item(Index(i), child.put()))) ReadFolder(child.get(), tasks, depth + 1);
    }
}

}  // namespace

std::vector<TScheduledTask> ReadScheduledTasks() {
    std::vector<TScheduledTask> tasks;
    ComScope com;
    ComPtr<ITaskService> service;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                service.put_void())))
        return tasks;
    VARIANT none;
    VariantInit(&none);
    ComPtr<ITaskFolder> root;
    InBstr rootPath(L"\\");
    if (FAILED(service->Connect(none, none, none, none)) || FAILED(service->GetFolder(rootPath, root.put())))
        return tasks;
    ReadFolder(root.get(), tasks, 0);
    return tasks;
}

}  // namespace sweepora
