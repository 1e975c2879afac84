#pragma once
// Test seams of the user interface, each installed for the life of the object and restored afterwards:
// web pages and files opened through the shell, modal showings, and the message-processing hook.
#include <functional>
#include <string>
#include <vector>

#include "ui/Modal.h"
#include "ui/ProcessMessages.h"
#include "ui/ShellOpen.h"

namespace sweepora::test {

// Records every ShellOpen target instead of starting a program.
class ShellOpenRecorder {
public:
    ShellOpenRecorder() {
        previous_ = ui::SetShellOpenHandler([this](const std::wstring& target) { opened_.push_back(target); });
    }
    ~ShellOpenRecorder() { ui::SetShellOpenHandler(std::move(previous_)); }
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    const std::vector<std::wstring>& Opened() const { return opened_; }

private:
    std::vector<std::wstring> opened_;
    std::function<void(const std::wstring&)> previous_;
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

}  // namespace sweepora::test
