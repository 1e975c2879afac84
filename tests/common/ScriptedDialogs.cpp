/*
 * Swaps the program's Dialogs for a Recorder that logs each box and takes its answer from a queue,
 * first in, first out. The Recorder and ScriptedDialogs share one State, so answers queued during
 * a test reach the next box.
 */
#include "common/ScriptedDialogs.h"

namespace sweepora::test {

namespace {

class Recorder final : public ui::Dialogs {
public:
    explicit Recorder(std::shared_ptr<ScriptedDialogs::State> state) : state_(std::move(state)) {}
    ui::MessageAnswer Show(const std::wstring& text, ui::MessageIcon icon, ui::MessageButtons buttons) override {
        state_->shown.push_back({text, icon, buttons});
        if (!state_->answers.empty()) {
            auto answer = state_->answers.front();
            state_->answers.pop_front();
            return answer;
        }
        // With no scripted answer left, the reply has to suit the buttons: OkCancel gives Ok, a
        // yes/no box Yes.
        return buttons == ui::MessageButtons::Ok || buttons == ui::MessageButtons::OkCancel ? ui::MessageAnswer::Ok
                                                                                            : ui::MessageAnswer::Yes;
    }

private:
    std::shared_ptr<ScriptedDialogs::State> state_;
};

}  // namespace

ScriptedDialogs::ScriptedDialogs() : state_(std::make_shared<State>()) {
    previous_ = ui::SetDialogs(std::make_unique<Recorder>(state_));
}

ScriptedDialogs::~ScriptedDialogs() { ui::SetDialogs(std::move(previous_)); }

}  // namespace sweepora::test
