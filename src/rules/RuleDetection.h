#pragma once
// Whether an entry of the rules file applies to this computer: one of its detect lines holds (an entry
// without any applies everywhere).
#include <windows.h>

#include <functional>
#include <string>

#include "rules/RuleFolders.h"
#include "rules/RulesFile.h"

namespace sweepora::rules {

struct DetectionContext {
    WindowsVersion windows;  // the running Windows, as the kernel reports it
    // SpecialDetect names ("DET_CHROME"): true when the program it names is found.
    std::function<bool(const std::wstring& name)> special;
};

// The running Windows, and the browsers we find for DET_CHROME (Google Chrome's profiles) and DET_MOZILLA
// (Firefox's profiles); every other name is not detected.
DetectionContext ThisComputer();

bool Applies(const RuleEntry& entry, const RuleFolders& folders, const DetectionContext& context);

// The predefined key of a root in short form ("HKCU"); nullptr for none.
HKEY RootKeyOf(const std::wstring& root);

}  // namespace sweepora::rules
