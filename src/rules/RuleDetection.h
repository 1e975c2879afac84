#pragma once
// Whether an entry of the rules file applies to this computer: one of its detect lines holds (an entry
// without any applies everywhere).
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "rules/FolderListings.h"
#include "rules/RuleFolders.h"
#include "rules/RulesFile.h"
#include "support/Handles.h"

namespace sweepora::rules {

// How long one detection run may take in all. A rules file is outside data: no start of the program waits
// long on one. Asked before each entry and each folder a DetectFile pattern looks into.
class DetectionBudget {
public:
    virtual ~DetectionBudget() = default;
    // True once the run's time is spent.
    virtual bool Spent() = 0;
};

constexpr int kDetectionSeconds = 2;
// The most folders one DetectFile pattern may look into ("*\*\*\*" over a large tree); past them it counts
// as not found, and the rest of the run's time is left to the other entries.
constexpr int kMostFoldersOfAPattern = 10000;

// kDetectionSeconds from when it is made, by the system's tick count.
class TimedDetectionBudget final : public DetectionBudget {
public:
    TimedDetectionBudget();
    bool Spent() override;

private:
    ULONGLONG deadline_;
};

struct DetectionContext {
    WindowsVersion windows;  // the running Windows, as the kernel reports it
    // SpecialDetect names ("DET_CHROME"): true when the program it names is found.
    std::function<bool(const std::wstring& name)> special;
    // The budget of each run; empty: a TimedDetectionBudget.
    std::function<std::unique_ptr<DetectionBudget>()> budget{};
    int mostFoldersOfAPattern = kMostFoldersOfAPattern;
};

struct DetectionAnswer {
    bool applies = false;
    // Why the entry was not looked for in full (it then does not apply); empty when it was.
    std::wstring passedOver{};
};

// The running Windows, and the browsers we find for DET_CHROME (Google Chrome's profiles) and DET_MOZILLA
// (Firefox's profiles); every other name is not detected.
DetectionContext ThisComputer();

// One run of detection over the entries of the rules files: each folder is listed once and each registry
// key opened once, however many entries ask (thousands of entries name the same few places), and each
// special name is looked for once.
class Detection {
public:
    explicit Detection(DetectionContext context);
    ~Detection();
    Detection(const Detection&) = delete;
    Detection& operator=(const Detection&) = delete;

    DetectionAnswer Detect(const RuleEntry& entry);
    bool Applies(const RuleEntry& entry) { return Detect(entry).applies; }

private:
    enum class Found { No, Yes, TooManyFolders };
    // Whether a DetectFile pattern names something, within its folders and the run's budget.
    Found FileIsThere(const RulePath& path, const std::wstring& text);
    bool BudgetSpent() { return spent_ || (spent_ = budget_->Spent()); }

    // A registry key is found in either view: programs of 32 bits keep theirs in the 32-bit view.
    bool KeyIsThere(const RuleRegistryKey& key);
    // The key opened from its parent, itself opened once; no handle when it is not there.
    // Whether a key may hold a subkey of that name; a parent asked about many of its names lists them once.
    bool MayHold(HKEY parent, const std::wstring& parentId, const std::wstring& name);

    struct OpenedKey {
        UniqueRegKey handle;
        LONG status = ERROR_FILE_NOT_FOUND;
    };
    // The names of a key's subkeys, once it has been asked about as many names as it holds.
    struct Subkeys {
        DWORD asked = 0;
        DWORD count = 0;  // 0: not yet asked for
        bool listed = false;
        bool otherThanAscii = false;  // a listed name the lookup cannot settle
        std::unordered_set<std::wstring> names;  // upper-cased
    };
    const OpenedKey& Opened(HKEY root, REGSAM view, const std::wstring& path);
    DetectionContext context_;
    RuleFolders folders_;
    FolderListings listings_;
    std::unordered_map<std::wstring, OpenedKey> keys_;  // by root, view and path as written
    std::unordered_map<std::wstring, Subkeys> subkeys_;
    std::unordered_map<std::wstring, bool> special_;
    std::unordered_map<std::wstring, Found> patterns_;  // by the pattern's text: entries repeat them
    std::unique_ptr<DetectionBudget> budget_;
    bool spent_ = false;
};

// The predefined key of a root in short form ("HKCU"); nullptr for none.
HKEY RootKeyOf(const std::wstring& root);

}  // namespace sweepora::rules
