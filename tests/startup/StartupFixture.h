#pragma once
// Startup manager tests: both registry roots redirected, the two Startup folders and the program's folder
// (which holds the store folders) pointed at scratch folders, and real shortcuts written through the
// shell's link interface.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "startup/StartupList.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

namespace sweepora::test {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kWinIniKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr const wchar_t* kRunOnceKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const wchar_t* kStoredRunKey = L"Software\\Sweepora\\User\\Run";
constexpr const wchar_t* kMarksKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// What a shortcut holds beyond its target.
struct ShortcutDetails {
    std::wstring target{}, arguments{}, workingFolder{}, description{}, iconFile{};
    int iconIndex = 0;
    WORD hotKey = 0;
};

inline bool WriteShortcut(const std::wstring& file, const ShortcutDetails& details) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> persist;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, persist.put_void())))
        return false;
    link->SetPath(details.target.c_str());
    link->SetArguments(details.arguments.c_str());
    link->SetWorkingDirectory(details.workingFolder.c_str());
    link->SetDescription(details.description.c_str());
    if (!details.iconFile.empty()) link->SetIconLocation(details.iconFile.c_str(), details.iconIndex);
    link->SetHotkey(details.hotKey);
    return SUCCEEDED(persist->Save(file.c_str(), TRUE));
}

inline ShortcutDetails ReadShortcut(const std::wstring& file) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ShortcutDetails details;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> persist;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, persist.put_void())) || FAILED(persist->Load(file.c_str(), STGM_READ)))
        return details;
    wchar_t text[MAX_PATH * 4];
    if (SUCCEEDED(link->GetPath(text, MAX_PATH * 4, nullptr, SLGP_RAWPATH))) details.target = text;
    if (SUCCEEDED(link->GetArguments(text, MAX_PATH * 4))) details.arguments = text;
    if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 4))) details.workingFolder = text;
    if (SUCCEEDED(link->GetDescription(text, MAX_PATH * 4))) details.description = text;
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH * 4, &details.iconIndex))) details.iconFile = text;
    link->GetHotkey(&details.hotKey);
    return details;
}

inline void SetString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    TRegistry registry(root);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, text);
}

inline void SetTyped(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text,
                     DWORD type) {
    TRegistry registry(root);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteText(name, text, type);
}

inline DWORD TypeOf(HKEY root, const std::wstring& key, const std::wstring& name) {
    TRegistry registry(root);
    return registry.OpenKeyReadOnly(key) ? registry.ValueType(name) : REG_NONE;
}

inline std::vector<BYTE> BytesOf(HKEY root, const std::wstring& key, const std::wstring& name) {
    TRegistry registry(root);
    return registry.OpenKeyReadOnly(key) ? registry.ReadBinaryData(name) : std::vector<BYTE>{};
}

inline bool HasValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    TRegistry registry(root);
    return registry.OpenKeyReadOnly(key) && registry.ValueExists(name);
}

inline std::wstring StringOf(HKEY root, const std::wstring& key, const std::wstring& name) {
    TRegistry registry(root);
    return registry.OpenKeyReadOnly(key) ? registry.ReadString(name) : L"<no key>";
}

class StartupTest : public SandboxTest {
protected:
    void SetUp() override {
        commonFolder = scratch / L"All Users Startup";
        userFolder = scratch / L"User Startup";
        programFolder = scratch / L"Program\\";
        binFolder = scratch / L"bin";
        for (const auto& folder : {commonFolder, userFolder, programFolder, binFolder}) MakeFolder(folder);
        OverrideSpecialFolder(CSIDL_COMMON_STARTUP, commonFolder);
        OverrideSpecialFolder(CSIDL_STARTUP, userFolder);
        program = binFolder + L"\\tool.exe";
        WriteFileBytes(program, "MZ");
    }
    void TearDown() override { ClearSpecialFolderOverrides(); }

    // The first listed entry of that name, live or kept aside.
    TStartupObj Listed(const std::wstring& name, bool live = true) {
        TStartupList list;
        list.ProgramFolder = programFolder;
        list.ScheduledTasks = {};
        list.Refresh();
        for (const TStartupObj& entry : list.Entries)
            if (entry.Name == name && entry.Enabled == live) return entry;
        ADD_FAILURE() << "not listed: " << testing::PrintToString(name);
        return {};
    }

    // A shortcut to the scratch program.
    void MakeShortcut(const std::wstring& file, const std::wstring& target = {}) {
        ASSERT_TRUE(WriteShortcut(file, {target.empty() ? program : target}));
    }

    std::wstring commonFolder, userFolder, programFolder, binFolder, program;
};

}  // namespace sweepora::test
