#include "ui/ShellOpen.h"

#include <windows.h>
#include <shellapi.h>

namespace sweepora::ui {

namespace {
std::function<void(const std::wstring&)>& Handler() {
    static std::function<void(const std::wstring&)> handler;
    return handler;
}
}  // namespace

void ShellOpen(const std::wstring& target) {
    if (auto& handler = Handler()) return handler(target);
    ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::function<void(const std::wstring&)> SetShellOpenHandler(std::function<void(const std::wstring&)> handler) {
    auto previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace sweepora::ui
