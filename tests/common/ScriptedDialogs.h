#pragma once
// Test seam for message boxes: installs itself as the program's Dialogs, records every box (text, icon,
// buttons) and answers from a script; an empty script answers Ok/Yes. Restores the previous Dialogs after.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/Dialogs.h"

namespace sweepora::test {

struct ShownMessage {
    std::wstring text;
    ui::MessageIcon icon;
    ui::MessageButtons buttons;
    bool offeredSilence;  // the box had "Don't ask again"
};

class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Answer(ui::MessageAnswer answer) { state_->answers.push_back({answer, false}); }
    // The same answer with "Don't ask again" ticked, when the box offers it.
    void AnswerAndSilence(ui::MessageAnswer answer) { state_->answers.push_back({answer, true}); }
    const std::vector<ShownMessage>& Shown() const { return state_->shown; }
    void Clear() { state_->shown.clear(); }

    struct State {
        struct Scripted {
            ui::MessageAnswer answer;
            bool silence;
        };
        std::deque<Scripted> answers;
        std::vector<ShownMessage> shown;
    };

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<ui::Dialogs> previous_;
};

}  // namespace sweepora::test
