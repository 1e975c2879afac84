#pragma once
// Test seams of the user interface, each installed for the life of the object and restored afterwards:
// web pages and files opened through the shell, modal showings, and the message-processing hook; and a
// message pump for tests that wait for what another thread or process makes happen.
#include <functional>
#include <string>
#include <vector>

#include "ui/Modal.h"
#include "ui/ProcessMessages.h"
#include "ui/ShellOpen.h"

namespace sweepora::test {

// Records every ShellOpen target and every file whose Properties sheet is asked for, instead of starting
// a program or showing a sheet.
class ShellOpenRecorder {
public:
    ShellOpenRecorder() {
        previous_ = ui::SetShellOpenHandler([this](const std::wstring& target) { opened_.push_back(target); });
        previousProperties_ =
            ui::SetFilePropertiesHandler([this](const std::wstring& file) { properties_.push_back(file); });
    }
    ~ShellOpenRecorder() {
        ui::SetShellOpenHandler(std::move(previous_));
        ui::SetFilePropertiesHandler(std::move(previousProperties_));
    }
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    const std::vector<std::wstring>& Opened() const { return opened_; }
    const std::vector<std::wstring>& Properties() const { return properties_; }

private:
    std::vector<std::wstring> opened_, properties_;
    std::function<void(const std::wstring&)> previous_, previousProperties_;
};

// Records every window shown modally; runs onShow (if any) as if the user worked in the window, then
// answers with the window's modal result, or with result when the window set none.
class ModalRecorder {
public:
    explicit ModalRecorder(int result = ui::mrOk) : result_(result) {
        previous_ = ui::SetShowModalHandler([this](ui::ModalWindow& window) {
            shown_.push_back(&window);
            window.SetModalResult(ui::mrNone);
            if (onShow) onShow(window);
            return window.ModalResult() != ui::mrNone ? window.ModalResult() : result_;
        });
    }
    ~ModalRecorder() { ui::SetShowModalHandler(std::move(previous_)); }
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    const std::vector<ui::ModalWindow*>& Shown() const { return shown_; }
    std::function<void(ui::ModalWindow&)> onShow;

private:
    int result_;
    std::vector<ui::ModalWindow*> shown_;
    std::function<int(ui::ModalWindow&)> previous_;
};

// Runs hook each time the program lets pending messages be processed.
class ProcessMessagesHook {
public:
    explicit ProcessMessagesHook(std::function<void()> hook) {
        previous_ = ui::SetProcessMessagesHook(std::move(hook));
    }
    ~ProcessMessagesHook() { ui::SetProcessMessagesHook(std::move(previous_)); }
    ProcessMessagesHook(const ProcessMessagesHook&) = delete;
    ProcessMessagesHook& operator=(const ProcessMessagesHook&) = delete;

private:
    std::function<void()> previous_;
};

// Lets the calling (user-interface) thread handle what arrives, sent messages and timers included, until
// done() holds or a generous time has passed; false when it never held.
inline bool PumpMessagesUntil(const std::function<bool()>& done, DWORD milliseconds = 15000) {
    ULONGLONG end = GetTickCount64() + milliseconds;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
}

}  // namespace sweepora::test
