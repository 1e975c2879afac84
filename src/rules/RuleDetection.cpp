#include "rules/RuleDetection.h"

#include <windows.h>

#include "engine/ChromiumProfiles.h"
#include "engine/Dustvane.h"
#include "support/Handles.h"

namespace sweepora::rules {

namespace {

// Programs of 32 bits keep their keys in the registry's 32-bit view: a key in either view is found.
bool KeyIsThere(const RuleRegistryKey& key) {
    HKEY root = RootKeyOf(key.root);
    if (!root) return false;
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) {
        UniqueRegKey opened;
        if (RegOpenKeyExW(root, key.path.c_str(), 0, KEY_READ | view, opened.put()) == ERROR_SUCCESS) return true;
    }
    return false;
}

WindowsVersion KernelVersion() {
    // GetVersionEx answers what the program's manifest allows it to know; the kernel answers the truth.
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"))
        if (auto call = reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))))
            if (call(&info) == 0)
                return {static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
                        static_cast<int>(info.dwBuildNumber)};
    return {};
}

}  // namespace

HKEY RootKeyOf(const std::wstring& root) {
    if (root == L"HKCU") return HKEY_CURRENT_USER;
    if (root == L"HKLM") return HKEY_LOCAL_MACHINE;
    if (root == L"HKU") return HKEY_USERS;
    if (root == L"HKCR") return HKEY_CLASSES_ROOT;
    if (root == L"HKCC") return HKEY_CURRENT_CONFIG;
    return nullptr;
}

DetectionContext ThisComputer() {
    return {KernelVersion(), [](const std::wstring& name) {
                if (name == L"DET_CHROME") return !FindChromiumProfiles(ChromiumBrowsers()[0]).empty();
                if (name == L"DET_MOZILLA") return !TDustvane::FindFirefoxProfiles().empty();
                return false;
            }};
}

bool Applies(const RuleEntry& entry, const RuleFolders& folders, const DetectionContext& context) {
    if (entry.DetectsNothing()) return true;
    // DetectOS narrows: outside its range no other detect line counts.
    if (entry.detectOs && !entry.detectOs->Holds(context.windows)) return false;
    if (entry.detectKeys.empty() && entry.detectFiles.empty() && entry.specialDetects.empty()) return true;
    for (const auto& key : entry.detectKeys)
        if (KeyIsThere(key)) return true;
    for (const auto& path : entry.detectFiles)
        if (folders.Exists(path)) return true;
    for (const auto& name : entry.specialDetects)
        if (context.special && context.special(name)) return true;
    return false;
}

}  // namespace sweepora::rules
