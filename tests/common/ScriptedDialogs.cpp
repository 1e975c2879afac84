#include "common/ScriptedDialogs.h"

namespace sweepora::test {

namespace {

class Recorder final : public ui::Dialogs {
public:
    explicit Recorder(std::shared_ptr<ScriptedDialogs::State> state) : state_(std::move(state)) {}
    ui::MessageAnswer Show(const std::wstring& text, ui::MessageIcon icon, ui::MessageButtons buttons) override {
        return Answer({text, icon, buttons, false}, nullptr);
    }
    ui::MessageAnswer ShowQuestion(const std::wstring& text, ui::MessageIcon icon, ui::MessageButtons buttons,
                                   bool* dontAskAgain) override {
        return Answer({text, icon, buttons, dontAskAgain != nullptr}, dontAskAgain);
    }

private:
    ui::MessageAnswer Answer(ShownMessage shown, bool* dontAskAgain) {
        // Read before shown is moved into the record, since the fallback answer depends on it.
        const ui::MessageButtons buttons = shown.buttons;
        state_->shown.push_back(std::move(shown));
        if (dontAskAgain) *dontAskAgain = false;
        if (!state_->answers.empty()) {
            auto scripted = state_->answers.front();
            state_->answers.pop_front();
            // A scripted silence is dropped when the box offers no such choice.
            if (dontAskAgain) *dontAskAgain = scripted.silence;
            return scripted.answer;
        }
        return buttons == ui::MessageButtons::Ok || buttons == ui::MessageButtons::OkCancel ? ui::MessageAnswer::Ok
                                                                                            : ui::MessageAnswer::Yes;
    }

    std::shared_ptr<ScriptedDialogs::State> state_;
};

}  // namespace

ScriptedDialogs::ScriptedDialogs() : state_(std::make_shared<State>()) {
    previous_ = ui::SetDialogs(std::make_unique<Recorder>(state_));
}

// Nested instances must end in reverse order, as each reinstates the dialogs it found.
ScriptedDialogs::~ScriptedDialogs() { ui::SetDialogs(std::move(previous_)); }

}  // namespace sweepora::test
