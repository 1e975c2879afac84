#pragma once
// Every message box of the program goes through one Dialogs object, so tests can script the answers and
// read the texts.
#include <memory>
#include <string>

namespace sweepora::ui {

enum class MessageIcon { None, Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer Show(const std::wstring& text, MessageIcon icon, MessageButtons buttons) = 0;
    // A question in a task dialog, whose text is laid out whole; with dontAskAgain, a "Don't ask again" box
    // below the text, and dontAskAgain tells whether it was ticked.
    virtual MessageAnswer ShowQuestion(const std::wstring& text, MessageIcon icon, MessageButtons buttons,
                                       bool* dontAskAgain = nullptr) = 0;
};

// The real message boxes (MessageBoxW, owned by the active window, captioned with the application title).
class MessageBoxDialogs final : public Dialogs {
public:
    MessageAnswer Show(const std::wstring& text, MessageIcon icon, MessageButtons buttons) override;
    // Where the system has no task dialog, the plain box (never ticked).
    MessageAnswer ShowQuestion(const std::wstring& text, MessageIcon icon, MessageButtons buttons,
                               bool* dontAskAgain = nullptr) override;
};

// The program-wide dialogs; tests install their own and get the previous one back.
Dialogs& CurrentDialogs();
std::unique_ptr<Dialogs> SetDialogs(std::unique_ptr<Dialogs> dialogs);

// Shortcuts for the common boxes.
inline MessageAnswer ShowMessage(const std::wstring& text, MessageIcon icon,
                                 MessageButtons buttons = MessageButtons::Ok) {
    return CurrentDialogs().Show(text, icon, buttons);
}

// The application's title, used as the caption of message boxes.
extern const wchar_t* const ApplicationTitle;

}  // namespace sweepora::ui
