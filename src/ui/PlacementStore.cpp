#include "ui/PlacementStore.h"

#include <cwchar>
#include <vector>

#include "support/Registry.h"

namespace sweepora::ui {

namespace {

// Screens are never this far from the origin; larger numbers are not ours.
constexpr long kFarthest = 1'000'000;
constexpr long kHighestDpi = 96 * 8;

// Whole numbers separated by single spaces, each within kFarthest; nullopt for anything else.
std::optional<std::vector<long>> ParseNumbers(const std::wstring& text) {
    std::vector<long> numbers;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L' ', at);
        if (end == std::wstring::npos) end = text.size();
        std::wstring field = text.substr(at, end - at);
        size_t digits = !field.empty() && field[0] == L'-' ? 1 : 0;
        if (field.size() == digits || field.size() > digits + 7) return std::nullopt;
        for (size_t i = digits; i < field.size(); ++i)
            if (field[i] < L'0' || field[i] > L'9') return std::nullopt;
        long number = std::wcstol(field.c_str(), nullptr, 10);
        if (number < -kFarthest || number > kFarthest) return std::nullopt;
        numbers.push_back(number);
        at = end + 1;
        if (end + 1 == text.size()) return std::nullopt;  // a trailing space
    }
    return numbers;
}

bool Proper(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

std::wstring Numbers(std::initializer_list<long> numbers) {
    std::wstring text;
    for (long number : numbers) text += (text.empty() ? L"" : L" ") + std::to_wstring(number);
    return text;
}

}  // namespace

// Device names are short ("\\.\DISPLAY1"); a longer text is not one.
constexpr size_t kLongestMonitorName = 64;

std::wstring PlacementValueName(const std::wstring& stem, const std::wstring& monitor) {
    return stem + L"Placement " + monitor;
}
std::wstring MonitorValueName(const std::wstring& stem) { return stem + L"Monitor"; }

std::wstring ReadLastMonitor(const std::wstring& key, const std::wstring& stem) {
    TRegistry registry;
    std::wstring monitor;
    if (!registry.OpenKeyReadOnly(key) || !QueryStringValue(registry.CurrentKey(), MonitorValueName(stem), monitor) ||
        monitor.size() > kLongestMonitorName)
        return {};
    return monitor;
}

std::optional<WindowPlacement> ReadPlacement(const std::wstring& key, const std::wstring& stem,
                                             const std::wstring& monitor) {
    TRegistry registry;
    std::wstring text;
    if (monitor.empty() || monitor.size() > kLongestMonitorName || !registry.OpenKeyReadOnly(key) ||
        !QueryStringValue(registry.CurrentKey(), PlacementValueName(stem, monitor), text))
        return std::nullopt;
    auto numbers = ParseNumbers(text);
    if (!numbers || numbers->size() != 10) return std::nullopt;
    const std::vector<long>& n = *numbers;
    WindowPlacement placement;
    placement.bounds = {n[0], n[1], n[2], n[3]};
    placement.monitorRect = {n[6], n[7], n[8], n[9]};
    if (!Proper(placement.bounds) || !Proper(placement.monitorRect) || (n[4] != 0 && n[4] != 1) || n[5] < 48 ||
        n[5] > kHighestDpi)
        return std::nullopt;
    placement.maximized = n[4] == 1;
    placement.dpi = static_cast<UINT>(n[5]);
    placement.monitor = monitor;
    return placement;
}

std::vector<WindowPlacement> ReadPlacements(const std::wstring& key, const std::wstring& stem,
                                            const std::vector<MonitorArea>& monitors) {
    std::vector<std::wstring> names{ReadLastMonitor(key, stem)};
    for (const MonitorArea& monitor : monitors)
        if (monitor.name != names.front()) names.push_back(monitor.name);
    std::vector<WindowPlacement> placements;
    for (const std::wstring& name : names)
        if (auto placement = ReadPlacement(key, stem, name)) placements.push_back(*placement);
    return placements;
}

void StorePlacement(const std::wstring& key, const std::wstring& stem, const WindowPlacement& placement) {
    TRegistry registry;
    registry.OpenKey(key, true);  // when this fails, the first write raises the error
    const RECT& b = placement.bounds;
    const RECT& m = placement.monitorRect;
    registry.WriteString(PlacementValueName(stem, placement.monitor),
                         Numbers({b.left, b.top, b.right, b.bottom, placement.maximized ? 1 : 0,
                                  static_cast<long>(placement.dpi), m.left, m.top, m.right, m.bottom}));
    registry.WriteString(MonitorValueName(stem), placement.monitor);
}

}  // namespace sweepora::ui
