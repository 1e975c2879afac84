/*
 * Passes requests to the Windows shell unless a replacement handler is set. Each of the two
 * operations has its own handler slot, which its setter swaps and its function checks first; an
 * empty slot means the shell is used.
 */
#include "ui/ShellOpen.h"

#include <windows.h>
#include <shellapi.h>

namespace sweepora::ui {

namespace {
std::function<void(const std::wstring&)>& Handler() {
    // Built at the first call, so the slot is usable even from another file's static
    // initialisation.
    static std::function<void(const std::wstring&)> handler;
    return handler;
}
std::function<void(const std::wstring&)>& PropertiesHandler() {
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
    // A moved-from std::function has an unspecified state, so the slot is assigned at once, even
    // when the new handler is empty.
    Handler() = std::move(handler);
    return previous;
}

void ShowFileProperties(const std::wstring& file) {
    if (auto& handler = PropertiesHandler()) return handler(file);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The Properties sheet is a context-menu command rather than a verb registered for the file
    // type; without this flag the shell would not find it.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.lpVerb = L"properties";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
}

std::function<void(const std::wstring&)> SetFilePropertiesHandler(std::function<void(const std::wstring&)> handler) {
    auto previous = std::move(PropertiesHandler());
    PropertiesHandler() = std::move(handler);
    return previous;
}

}  // namespace sweepora::ui
