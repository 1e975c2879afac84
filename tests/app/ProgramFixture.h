#pragma once
// The whole program's windows, created as the program creates them, in a registry sandbox, with message
// boxes scripted, modal showings and shell opening recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Program.h"
#include "common/ProfileSandbox.h"
#include "common/ScriptedDialogs.h"
#include "common/UiSeams.h"
#include "support/ProgramFlags.h"
#include "support/Registry.h"

namespace sweepora::test {

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() { CancelRequested = false; }

    // Without cleaners unless asked: the flows of the runs do not need them, and the cleaners reach beyond
    // the profile sandbox (clipboard, Recycle Bin, browser windows). The runs themselves go as they do.
    // As a program that has run here before and shows every program: no first-start ticks, and the tracks
    // of the programs this empty profile lacks can be ticked. StartFresh starts as the very first time.
    TProgram& Start(bool withParameters = false, bool withCleaners = false) {
        if (!HasStoredSelection()) StoreSelection({});
        if (!KeyExists(HKEY_CURRENT_USER, OptionsKeyPath()))
            WriteRegString(HKEY_CURRENT_USER, OptionsKeyPath(), L"ShowAllPrograms", L"True");
        return StartFresh(withParameters, withCleaners);
    }
    TProgram& StartFresh(bool withParameters = false, bool withCleaners = false) {
        program = std::make_unique<TProgram>(withParameters);
        if (!withCleaners) program->Eraser.Targets().engine = nullptr;
        return *program;
    }
    TfrmMain& Main() { return program->frmMain; }

    void Store(const std::wstring& name, const std::wstring& text) {
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Sweepora", name, text);
    }
    // The stored text of a value; nullopt when it is missing.
    std::optional<std::wstring> Stored(const std::wstring& name) {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(L"Software\\Sweepora\\Sweepora") || !registry.ValueExists(name)) return {};
        return registry.ReadString(name);
    }
    std::vector<std::wstring> Listed() {
        std::vector<std::wstring> captions;
        for (int item = 0; item < program->frmStart.JLV.Count(); ++item)
            captions.push_back(program->frmStart.JLV.ItemText(item));
        return captions;
    }

    ProfileSandbox profile;  // the program erases for real: only inside this profile
    ScriptedDialogs dialogs;
    ShellOpenRecorder shell;
    ModalRecorder modal;
    std::unique_ptr<TProgram> program;
};

}  // namespace sweepora::test
