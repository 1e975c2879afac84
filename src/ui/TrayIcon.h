#pragma once
// The program's icon in the notification area, with a context menu on the right button, click events and
// balloons. The object remembers the balloon it shows and the last one it showed, whether or not the shell
// took the icon (without a notification area the calls fail and the program goes on).
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sweepora::ui {

class PopupMenu;

enum class BalloonIcon { None, Information, Warning, Error };

struct Balloon {
    std::wstring title;
    std::wstring text;
    BalloonIcon icon = BalloonIcon::None;
    unsigned timeout = 0;  // display time in milliseconds

    bool operator==(const Balloon&) const = default;
};

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon();  // removes the icon
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Puts the icon into the notification area; it comes back by itself when the shell restarts.
    void Create(HICON icon, const std::wstring& tip);
    // The menu shown on a right click; not owned.
    void SetPopupMenu(const PopupMenu* menu) noexcept { menu_ = menu; }
    // Whether the shell has taken the icon.
    bool Added() const noexcept { return added_; }

    // Replaces any balloon shown.
    void ShowBalloon(const Balloon& balloon);
    void HideBalloon();
    const std::optional<Balloon>& CurrentBalloon() const noexcept { return current_; }
    const std::optional<Balloon>& LastBalloon() const noexcept { return last_; }

    // A click; a double click reports its first click and then OnDblClick, never a second click.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    // Each balloon as it is shown.
    std::function<void(const Balloon&)> OnBalloonShow;

    // The message the shell sends; exposed so that a click can be simulated.
    static constexpr UINT kCallbackMessage = WM_APP + 1;
    HWND MessageWindow() const noexcept;

private:
    class Receiver;
    void Add();
    void HandleCallback(UINT mouseMessage);

    std::unique_ptr<Receiver> receiver_;
    HICON icon_ = nullptr;
    std::wstring tip_;
    const PopupMenu* menu_ = nullptr;
    bool added_ = false;
    bool afterDoubleClick_ = false;
    std::optional<Balloon> current_, last_;
};

}  // namespace sweepora::ui
