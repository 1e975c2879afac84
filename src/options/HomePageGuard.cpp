#include "options/HomePageGuard.h"

#include "options/OptionsStorage.h"
#include "support/Error.h"
#include "support/Registry.h"
#include "support/TextCase.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

constexpr DWORD kAllChanges = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES | REG_NOTIFY_CHANGE_LAST_SET |
                              REG_NOTIFY_CHANGE_SECURITY;  // 15

// The present time in the user's long time format.
std::wstring LongTimeText() {
    wchar_t text[128] = {};
    if (!GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text, 128)) return {};
    return text;
}

// True when key no longer leads to a live key (it was deleted), or there is none.
bool KeyDeleted(HKEY key) {
    if (!key) return true;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_KEY_DELETED;
}

}  // namespace

std::wstring CurrentStartPage() {
    std::wstring page;
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kIEMainKeyPath) || !QueryStringValue(registry.CurrentKey(), kStartPageValue, page))
        return {};
    return page;
}

TRegMonitorThread::TRegMonitorThread() {
    // Without a name: the event is this watcher's alone, no other process can open, signal or reset it.
    stopEvent_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent_) throw AppError(L"Cannot create the watcher's stop event");
    thread_.reset(CreateThread(nullptr, 0, &TRegMonitorThread::ThreadProc, this, CREATE_SUSPENDED, nullptr));
    if (!thread_) throw AppError(L"Cannot create the watcher thread");
}

TRegMonitorThread::~TRegMonitorThread() { Terminate(); }

void TRegMonitorThread::Start() {
    if (started_) return;
    started_ = true;
    ResumeThread(thread_.get());
}

bool TRegMonitorThread::Finished() const { return WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0; }

void TRegMonitorThread::Terminate() {
    if (!thread_) return;
    SetEvent(stopEvent_.get());
    Start();  // a watcher never started must run to see the request
    HANDLE thread = thread_.get();
    for (;;) {
        // The watcher may be waiting for this thread to handle its report: let sent messages through,
        // also one that was already waiting (and seen) before this call.
        DWORD result = MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (result != WAIT_OBJECT_0 + 1) break;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

DWORD WINAPI TRegMonitorThread::ThreadProc(void* self) noexcept {
    auto& monitor = *static_cast<TRegMonitorThread*>(self);
    try {
        monitor.Execute();
    } catch (const std::exception& error) {
        monitor.fatalError_ = ErrorText(error);  // the watcher ends without showing anything
    } catch (...) {
        monitor.fatalError_ = L"Unknown error";
    }
    return 0;
}

void TRegMonitorThread::Execute() {
    TRegistry registry(RootKey);
    if (!registry.OpenKeyReadOnly(KeyPath)) throw AppError(L"Unable to open registry key " + KeyPath);
    UniqueKernelHandle changeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!changeEvent) throw AppError(L"Cannot create the change event");
    const DWORD filter = NotifyFilter ? NotifyFilter : kAllChanges;
    auto report = [this] {
        SendMessageW(TargetWindow, WM_HOMEPAGECHANGED, reinterpret_cast<WPARAM>(RootKey),
                     reinterpret_cast<LPARAM>(KeyPath.c_str()));
    };
    bool armed = registry.NotifyChange(changeEvent.get(), true, filter);

    const HANDLE events[2] = {stopEvent_.get(), changeEvent.get()};
    for (;;) {
        // The stop event comes first: a request to end wins over a change reported at the same time.
        DWORD result = WaitForMultipleObjects(2, events, FALSE, RecheckInterval);
        if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) break;
        if (result == WAIT_OBJECT_0 + 1) {
            report();
            // A notification is good for one signal: ask again only now that the handler has returned.
            ResetEvent(changeEvent.get());
            armed = registry.NotifyChange(changeEvent.get(), true, filter);
        }
        if (armed && !KeyDeleted(registry.CurrentKey())) continue;
        // The key was deleted, and may have been made anew by another program; a handle to the old one
        // hears nothing of the new. Watch the key that stands at the path now, once there is one, and
        // report what may have been written through it before it was watched.
        if (!registry.OpenKeyReadOnly(KeyPath)) {
            armed = false;
            continue;
        }
        report();
        ResetEvent(changeEvent.get());
        armed = registry.NotifyChange(changeEvent.get(), true, filter);
    }
}

void THomePageGuard::StartHomeGuard(HWND target) {
    if (monitor_ || terminating_ || !KeyExists(HKEY_CURRENT_USER, kIEMainKeyPath)) return;
    auto monitor = std::make_unique<TRegMonitorThread>();
    monitor->TargetWindow = target;
    monitor->KeyPath = kIEMainKeyPath;
    monitor->RootKey = HKEY_CURRENT_USER;
    monitor_ = std::move(monitor);
    monitor_->Start();
}

void THomePageGuard::WMHomePageChanged() {
    if (terminating_) return;
    const std::wstring& homePage = options_.homePage;
    if (SameText(TrimText(CurrentStartPage()), TrimText(homePage)) || !options_.protectHomePage) return;
    WriteRegString(HKEY_CURRENT_USER, kIEMainKeyPath, kStartPageValue, homePage);
    tell_(LongTimeText(), kHomePageBlockedText);
}

void THomePageGuard::Terminate() {
    terminating_ = true;
    if (monitor_) monitor_->Terminate();
}

}  // namespace sweepora
