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
};

class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Answer(ui::MessageAnswer answer) { state_->answers.push_back(answer); }
    const std::vector<ShownMessage>& Shown() const { return state_->shown; }
    void Clear() { state_->shown.clear(); }

    struct State {
        std::deque<ui::MessageAnswer> answers;
        std::vector<ShownMessage> shown;
    };

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<ui::Dialogs> previous_;
};

}  // namespace sweepora::test
