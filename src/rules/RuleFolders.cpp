#include "rules/RuleFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>

#include "engine/GuardedFolders.h"
#include "support/FolderEntries.h"
#include "support/MaskMatch.h"
#include "support/Paths.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora::rules {

namespace {

struct VariableFolders {
    const wchar_t* variable;
    std::vector<int> folders;
};

// Each variable and the known folders it stands for.
const std::vector<VariableFolders>& VariableTable() {
    static const std::vector<VariableFolders> table = {
        {L"AppData", {CSIDL_APPDATA}},
        {L"LocalAppData", {CSIDL_LOCAL_APPDATA}},
        {L"LocalLowAppData", {kLocalLowFolder}},
        {L"CommonAppData", {CSIDL_COMMON_APPDATA}},
        {L"ProgramData", {CSIDL_COMMON_APPDATA}},
        {L"ProgramFiles", {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}},
        {L"CommonProgramFiles", {CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86}},
        {L"UserProfile", {CSIDL_PROFILE}},
        {L"Documents", {CSIDL_PERSONAL}},
        {L"Pictures", {CSIDL_MYPICTURES}},
        {L"Music", {CSIDL_MYMUSIC}},
        {L"Video", {CSIDL_MYVIDEO}},
        {L"Public", {kPublicFolder}},
        {L"WinDir", {CSIDL_WINDOWS}},
        {L"Temp", {kTempFolder}},
        {L"Tmp", {kTempFolder}},
    };
    return table;
}

// The system's folder and the programs' folders: no rule takes a file there that could be program code.
constexpr int kCodeFolders[] = {CSIDL_WINDOWS, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
                                CSIDL_PROGRAM_FILES_COMMONX86};

// The endings of program code: programs, libraries, drivers, controls, screen savers, their language
// resources, installers, patches and the catalogs and manifests that vouch for them.
constexpr const wchar_t* kCodeEndings[] = {L".exe", L".dll", L".sys", L".drv", L".ocx", L".cpl", L".scr",
                                           L".mui", L".msi", L".msp", L".cat", L".inf", L".manifest"};

void AddOnce(std::vector<std::wstring>& list, const std::wstring& folder) {
    if (folder.empty()) return;
    if (std::none_of(list.begin(), list.end(), [&](const std::wstring& known) { return SameText(known, folder); }))
        list.push_back(folder);
}

// The key recurses or takes every file: it empties its folder.
bool IsWide(const FileKey& key) {
    const std::vector<std::wstring> masks = key.masks.Names();
    // A mask that names no character of a name ("*", "?*", "*.*", "*.???") takes every kind of file.
    return key.flag != FileKeyFlag::None ||
           std::any_of(masks.begin(), masks.end(), [](const std::wstring& m) { return TMask(RuleMask(m)).PicksByShapeAlone(); });
}

bool HasWildcards(const std::wstring& part) { return part.find_first_of(L"*?") != std::wstring::npos; }

// The folders below which the parts lead, part by part; the last part is taken as a folder too unless
// lastMayBeFile, when any entry fits. Asked of the file system as it is now, or of listings taken once.
// goOn, when given, is asked before each folder is looked into; false ends the walk with nothing found.
std::vector<std::wstring> Walk(std::vector<std::wstring> current, const std::vector<std::wstring>& parts,
                               bool lastMayBeFile, FolderListings* listings, const std::function<bool()>* goOn) {
    for (size_t at = 0; at < parts.size() && !current.empty(); ++at) {
        const bool foldersOnly = !(lastMayBeFile && at + 1 == parts.size());
        std::vector<std::wstring> next;
        for (const auto& folder : current) {
            if (goOn && !(*goOn)()) return {};
            if (HasWildcards(parts[at])) {
                auto matches = listings ? listings->Matching(folder, parts[at], foldersOnly)
                                        : MatchingEntries(folder, parts[at], foldersOnly);
                for (auto& match : matches) next.push_back(std::move(match));
                continue;
            }
            if (listings) {
                if (listings->Holds(folder, parts[at], foldersOnly)) next.push_back(JoinPath(folder, parts[at]));
                continue;
            }
            std::wstring path = JoinPath(folder, parts[at]);
            if (IsLink(path)) continue;
            if (foldersOnly ? IsExistingFolder(path) : PathExists(path)) next.push_back(std::move(path));
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace

std::vector<std::wstring> MatchingEntries(const std::wstring& folder, const std::wstring& mask, bool foldersOnly) {
    std::vector<std::wstring> found;
    TMask fits(RuleMask(mask));
    ListFolderEntries(LongPathForm(JoinPath(folder, L"*")), [&](const WIN32_FIND_DATAW& entry) {
        bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (fits.Matches(entry.cFileName) && !IsLinkEntry(entry) && (isFolder || !foldersOnly))
            found.push_back(JoinPath(folder, entry.cFileName));
        return true;
    });
    return found;
}

std::wstring RuleMask(const std::wstring& mask) { return mask == L"*.*" ? L"*" : mask; }

RuleFolders::RuleFolders() : RuleFolders(std::make_shared<const GuardedFolders>()) {}

RuleFolders::RuleFolders(std::shared_ptr<const GuardedFolders> guards) : guards_(std::move(guards)) {
    for (const auto& row : VariableTable()) {
        auto& folders = variables_[row.variable];
        for (int id : row.folders) {
            const std::wstring folder = SpecialFolderPath(id);
            // The temporary folder only where the Temp track would empty it: Windows names the profile or
            // the Windows folder when none is set.
            if (id == kTempFolder && !guards_->FolderToWorkIn(folder)) continue;
            AddOnce(folders, folder);
        }
    }
    // The system drive is the drive of the Windows folder.
    const auto& windows = variables_[L"WinDir"];
    auto& drive = variables_[L"SystemDrive"];
    if (!windows.empty() && windows.front().size() >= 2 && windows.front()[1] == L':')
        drive.push_back(windows.front().substr(0, 2));
    for (int id : kCodeFolders) {
        const std::wstring path = SpecialFolderPath(id);
        if (path.empty()) continue;
        AddOnce(codeFolders_, ComparableFolderPath(path));
        AddOnce(codeFolders_, FinalFolderPath(path));
    }
}

const std::vector<std::wstring>& RuleFolders::Of(std::wstring_view variable) const {
    static const std::vector<std::wstring> none;
    auto found = variables_.find(variable);
    return found == variables_.end() ? none : found->second;
}

std::vector<std::wstring> RuleFolders::Expand(const RulePath& path) const {
    std::vector<std::wstring> bases = path.variable.empty() ? std::vector<std::wstring>{path.drive} : Of(path.variable);
    for (auto& text : bases) {
        if (path.parts.empty() && text.size() == 2) text += L'\\';  // "C:" alone is the root, not the current folder
        for (const auto& part : path.parts.Names()) text = JoinPath(text, part);
    }
    return bases;
}

std::vector<std::wstring> RuleFolders::Resolve(const RulePath& path) const {
    std::vector<std::wstring> bases;
    for (const auto& base : path.variable.empty() ? std::vector<std::wstring>{path.drive} : Of(path.variable)) {
        std::wstring folder = base.size() == 2 ? base + L"\\" : base;
        if (IsExistingFolder(folder)) bases.push_back(folder);
    }
    return Walk(std::move(bases), path.parts.Names(), false, nullptr, nullptr);
}

bool RuleFolders::Exists(const RulePath& path, FolderListings& listings, const std::function<bool()>& goOn) const {
    std::vector<std::wstring> bases;
    for (const auto& base : path.variable.empty() ? std::vector<std::wstring>{path.drive} : Of(path.variable))
        bases.push_back(base.size() == 2 ? base + L"\\" : base);
    if (path.parts.empty())
        return std::any_of(bases.begin(), bases.end(), [&](const std::wstring& b) { return listings.IsFolder(b); });
    return !Walk(std::move(bases), path.parts.Names(), true, &listings, goOn ? &goOn : nullptr).empty();
}

std::wstring RuleFolders::CodeMaskRefusal(const std::wstring& folder, const FileKey& key) const {
    // The folder as written and, when it exists, as it leads on the disk (long names, links resolved).
    const std::wstring forms[] = {ComparableFolderPath(folder), FinalFolderPath(folder)};
    auto inCode = std::find_if(codeFolders_.begin(), codeFolders_.end(), [&](const std::wstring& code) {
        return std::any_of(std::begin(forms), std::end(forms), [&](const std::wstring& f) { return IsSameOrBelow(f, code); });
    });
    if (inCode == codeFolders_.end()) return {};
    for (const auto& mask : key.masks.Names()) {
        const TMask compiled(RuleMask(mask));
        for (const wchar_t* ending : kCodeEndings)
            if (compiled.CanMatchNameEndingWith(ending))
                return L"Refused: \"" + folder + L"\" is in or below \"" + *inCode + L"\", where the mask \"" + mask +
                       L"\" could take program code (" + ending + L" files).";
    }
    return {};
}

std::wstring RuleFolders::Refusal(const std::wstring& folder, const FileKey& key) const {
    if (std::wstring why = CodeMaskRefusal(folder, key); !why.empty()) return why;
    const FolderIdentity identity = FolderIdentity::Of(folder);
    if (std::wstring why = guards_->OtherProfileRefusal(identity); !why.empty()) return why;
    return IsWide(key) ? guards_->Refusal(identity) : std::wstring();
}

std::wstring RuleFolders::WrittenRefusal(const FileKey& key) const {
    const std::vector<std::wstring> parts = key.folder.parts.Names();
    auto wild = std::find_if(parts.begin(), parts.end(), HasWildcards);
    if (wild == parts.end()) {
        for (const auto& folder : Expand(key.folder))
            if (std::wstring why = Refusal(folder, key); !why.empty()) return why;
        return {};
    }
    RulePath fixed = key.folder;
    fixed.parts.resize(static_cast<size_t>(wild - parts.begin()));
    std::vector<TMask> levels;
    for (auto part = wild; part != parts.end(); ++part) levels.emplace_back(RuleMask(*part));
    const std::vector<std::wstring> written = Expand(key.folder);
    const std::vector<std::wstring> bases = Expand(fixed);
    for (size_t at = 0; at < bases.size(); ++at) {
        const FolderIdentity base = FolderIdentity::Of(bases[at]);
        if (std::wstring why = guards_->OtherProfileRefusal(base); !why.empty()) return why;
        // Whatever the wildcard levels match lies below the folder before them.
        if (std::wstring why = CodeMaskRefusal(bases[at], key); !why.empty()) return why;
        // That folder is never one the key works in: what counts is which folders the levels can match.
        const auto [guard, how] = guards_->ReachedBy(base, levels, IsWide(key));
        if (!guard) continue;
        const std::wstring refused = L"Refused: \"" + written[at] + L"\" can ";
        const std::wstring guarded = L"\"" + guard->folder.path + L"\"";
        if (guard->otherProfile) return refused + L"reach into " + guard->what + L", " + guarded + L".";
        if (how == GuardedFolders::Reach::Is) return refused + L"be " + guard->what + L", " + guarded + L".";
        return refused + L"lie above the guarded folder " + guarded + L" (" + guard->what + L").";
    }
    return {};
}

}  // namespace sweepora::rules
