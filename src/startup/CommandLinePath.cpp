#include "startup/CommandLinePath.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <unordered_map>

#include "support/FolderEntries.h"
#include "support/Paths.h"
#include "support/TextCase.h"

namespace sweepora {

DWORD TFileSystemProbe::Attributes(const std::wstring& path) {
    ++Calls;
    return GetFileAttributesW(path.c_str());
}

bool TFileSystemProbe::List(const std::wstring& folder, std::vector<WIN32_FIND_DATAW>& entries, DWORD& error) {
    ++Calls;
    entries.clear();
    std::wstring pattern = folder.back() == L'\\' ? folder + L"*" : folder + L"\\*";
    auto add = [&](const WIN32_FIND_DATAW& entry) {
        ++EntriesRead;
        entries.push_back(entry);
        return true;
    };
    error = ListFolderEntries(pattern, add, {}, FindExInfoStandard);
    // An empty drive root lists nothing; what was listed before a failure is what the folder showed.
    return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND || !entries.empty();
}

std::wstring TFileSystemProbe::FullPath(const std::wstring& path) {
    ++Resolutions;
    wchar_t buffer[MAX_PATH];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    if (length < MAX_PATH) return std::wstring(buffer, length);
    std::wstring longer(length, L'\0');  // the size it asked for, its terminating zero included
    length = GetFullPathNameW(path.c_str(), DWORD(longer.size()), longer.data(), nullptr);
    longer.resize(length < longer.size() ? length : 0);
    return longer;
}

namespace {

// No path is longer (the limit of the system's own path strings); no file name is longer than 255.
constexpr size_t kLongestName = 255;

// What is known of one folder: its entries by upper-cased name (long and short), or that it is missing, or
// that it exists but cannot be listed (its files are then asked for one by one).
struct Listing {
    enum State { Listed, Missing, Unlistable } state = Missing;
    std::map<std::wstring, DWORD> entries;

    // Whether some entry's name begins with prefix (upper-cased).
    bool HasEntryBeginningWith(const std::wstring& prefix) const {
        auto at = entries.lower_bound(prefix);
        return at != entries.end() && at->first.compare(0, prefix.size(), prefix) == 0;
    }
};

// A character that no file name holds: a candidate that contains one names no file, nor does any longer
// candidate from the same start.
bool NeverInAPath(wchar_t c) {
    return c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'*' || c == L'?';
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveRoot(const std::wstring& folder) {
    return folder.size() == 3 && folder[1] == L':' && folder[2] == L'\\';
}

bool IsDrivePath(const std::wstring& full) { return full.size() >= 3 && full[1] == L':' && full[2] == L'\\'; }

// A name the system may take for a device (NUL, CON, COM1.txt, ...), whatever folder it is in: such
// candidates are left to the file system's own answer.
bool MayNameADevice(std::wstring_view name) {
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    if (name.size() < 3 || name.size() > 7) return false;
    std::wstring upper = UpperCaseText(name);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (upper == device) return true;
    return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
           (iswdigit(upper[3]) || upper[3] == L'\u00B9' || upper[3] == L'\u00B2' || upper[3] == L'\u00B3');
}

// A name that more characters can turn into a device name ("CO" of "CON", "LPT" of "LPT1").
bool MayBecomeADevice(std::wstring_view upper) {
    if (upper.find_first_of(L".:") != std::wstring_view::npos) return false;  // its device part is complete
    while (!upper.empty() && upper.back() == L' ') upper.remove_suffix(1);
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"COM", L"LPT"})
        if (device.starts_with(upper)) return true;
    return false;
}

class CandidateMatcher {
public:
    explicit CandidateMatcher(TFileSystemProbe& probe) : probe_(probe) {}

    // The same answer as GetFileAttributesW(candidate) naming a file that is no folder.
    bool IsFile(const std::wstring& candidate) {
        wchar_t last = candidate.back();
        if (IsSeparator(last)) return false;  // names a folder, if anything
        if (candidate.find_first_not_of(L' ') == std::wstring::npos) return false;  // blanks name nothing
        // The full path is what the file system itself resolves the candidate to (current folder, "..",
        // trailing dots and blanks); it is plain text work, no file-system call.
        std::wstring full = probe_.FullPath(candidate);
        if (full.empty()) return Asked(candidate);
        // Only drive paths are matched in memory; devices and shares are asked.
        if (!IsDrivePath(full)) return Asked(candidate);
        size_t slash = full.rfind(L'\\');
        size_t colon = full.find(L':', 2);
        if (colon < slash) return false;  // a colon inside a folder name: no such path
        std::wstring name = full.substr(slash + 1);
        // "file:stream" names a stream of a file; only an existing file can have one.
        std::wstring fileName = colon == std::wstring::npos ? name : full.substr(slash + 1, colon - slash - 1);
        if (fileName.empty()) return false;
        const Listing& folder = FolderAt(full.substr(0, slash == 2 ? 3 : slash));
        if (folder.state == Listing::Unlistable) return Asked(candidate);
        auto found = folder.entries.find(UpperCaseText(fileName));
        bool isFile = found != folder.entries.end() && !(found->second & FILE_ATTRIBUTE_DIRECTORY);
        return isFile && colon != std::wstring::npos ? Asked(candidate) : isFile;
    }

    // The listing of the folder that folderText (ending in a separator, or empty for the current folder)
    // resolves to; nullptr when it is no drive folder (a share, a device), whose candidates are asked. For
    // a missing folder, missingLevels tells how many of its last names are missing (how many ".." lead
    // back to a folder that is there).
    const Listing* FolderNamed(const std::wstring& folderText, size_t& missingLevels) {
        // The same folder text comes again from other starts (a line names the same folders often).
        if (auto known = named_.find(folderText); known != named_.end()) {
            missingLevels = known->second.second;
            return known->second.first;
        }
        const Listing* listing = Resolve(folderText, missingLevels);
        named_.emplace(folderText, std::make_pair(listing, missingLevels));
        return listing;
    }

private:
    const Listing* Resolve(const std::wstring& folderText, size_t& missingLevels) {
        std::wstring full = probe_.FullPath(folderText.empty() ? L"." : folderText);
        missingLevels = 0;
        if (!IsDrivePath(full)) return nullptr;
        full = WithoutTrailingSeparator(std::move(full));
        const Listing* listing = &FolderAt(full);
        // A colon inside a folder name: no such folder, nor any below it.
        const bool colon = full.find(L':', 2) != std::wstring::npos;
        if (colon) listing = &missing_;
        for (std::wstring up = full; (colon || FolderAt(up).state == Listing::Missing) && !IsDriveRoot(up);) {
            ++missingLevels;
            size_t slash = up.rfind(L'\\');
            up.resize(slash == 2 ? 3 : slash);
            if (up.find(L':', 2) == std::wstring::npos && FolderAt(up).state != Listing::Missing) break;
        }
        return listing;
    }

    bool Asked(const std::wstring& candidate) {
        DWORD attributes = probe_.Attributes(candidate);
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // folder: a drive root ("C:\") or a full path without a trailing separator.
    const Listing& FolderAt(const std::wstring& folder) {
        std::wstring key = UpperCaseText(folder);
        if (auto known = folders_.find(key); known != folders_.end()) return known->second;
        Listing listing;
        bool worthListing = true;
        if (!IsDriveRoot(folder)) {
            // A folder that its parent's listing does not show as a folder is missing: no call is made.
            size_t slash = folder.rfind(L'\\');
            const Listing& parent = FolderAt(folder.substr(0, slash == 2 ? 3 : slash));
            if (parent.state == Listing::Missing) {
                worthListing = false;
            } else if (parent.state == Listing::Listed) {
                auto entry = parent.entries.find(UpperCaseText(folder.substr(slash + 1)));
                worthListing = entry != parent.entries.end() && (entry->second & FILE_ATTRIBUTE_DIRECTORY);
            }
        }
        if (worthListing) {
            DWORD error = 0;
            if (probe_.List(folder, found_, error)) {
                listing.state = Listing::Listed;
                for (const WIN32_FIND_DATAW& entry : found_) {
                    listing.entries.emplace(UpperCaseText(entry.cFileName), entry.dwFileAttributes);
                    if (entry.cAlternateFileName[0])
                        listing.entries.emplace(UpperCaseText(entry.cAlternateFileName), entry.dwFileAttributes);
                }
            } else if (error == ERROR_ACCESS_DENIED) {
                listing.state = Listing::Unlistable;
            }
        }
        return folders_.emplace(std::move(key), std::move(listing)).first->second;
    }

    TFileSystemProbe& probe_;
    std::map<std::wstring, Listing> folders_;
    std::unordered_map<std::wstring, std::pair<const Listing*, size_t>> named_;
    std::vector<WIN32_FIND_DATAW> found_;
    const Listing missing_;
};

// For each position of the line, where the next character of a kind lies (the line's length when none).
std::vector<size_t> NextWhere(const std::wstring& line, bool (*is)(const std::wstring&, size_t)) {
    std::vector<size_t> next(line.size() + 1, line.size());
    for (size_t i = line.size(); i-- > 0;) next[i] = is(line, i) ? i : next[i + 1];
    return next;
}

}  // namespace

// From each start the candidates grow one character at a time. The text after the last separator is the
// name, the text up to it the folder, resolved and listed once. Only a name that some entry of a listed
// folder begins with can grow into a file there; a missing folder holds nothing until a ".." leads out of
// it. Names with a colon, device names, and folders that are no listed drive folders are left to IsFile.
std::wstring KorekcijaPutanje(const std::wstring& commandLine, TFileSystemProbe& probe) {
    const std::wstring& line = commandLine;
    const size_t n = line.size();
    const auto nextNever = NextWhere(line, [](const std::wstring& l, size_t i) { return NeverInAPath(l[i]); });
    const auto nextSeparator = NextWhere(line, [](const std::wstring& l, size_t i) { return IsSeparator(l[i]); });
    // How many ".." lie at or after each position: a missing folder cannot be left by more.
    std::vector<size_t> climbsFrom(n + 2, 0);
    for (size_t i = n; i-- > 0;) climbsFrom[i] = climbsFrom[i + 1] + (line[i] == L'.' && i + 1 < n && line[i + 1] == L'.');
    // Where a name begins that may be a device's (NUL, CON.txt): the system takes it for the device in any
    // folder, a missing one too, so such names are always asked.
    const auto nextDeviceName = NextWhere(line, [](const std::wstring& l, size_t i) {
        if (i > 0 && !IsSeparator(l[i - 1])) return false;
        size_t length = std::min<size_t>(l.find_first_of(L"\\/", i), l.size()) - i;
        for (size_t k = 3; k <= std::min<size_t>(length, 8); ++k)
            if (MayNameADevice(std::wstring_view(l).substr(i, k))) return true;
        return false;
    });
    CandidateMatcher matcher(probe);
    // The device names among the candidates from start that end in the name beginning at from.
    auto deviceHit = [&](size_t start, size_t from, size_t stop) -> std::wstring {
        for (size_t end = from; end < stop && !IsSeparator(line[end]); ++end) {
            std::wstring_view name(line.data() + from, end - from + 1);
            if (MayNameADevice(name)) {
                std::wstring candidate = line.substr(start, end - start + 1);
                if (matcher.IsFile(candidate)) return candidate;
            } else if (!MayBecomeADevice(UpperCaseText(name))) {
                break;
            }
        }
        return {};
    };
    size_t levels = 0;
    const Listing* currentFolder = n ? matcher.FolderNamed(L"", levels) : nullptr;
    for (size_t start = 0; start < n; ++start) {
        const size_t stop = std::min({nextNever[start], n, start + kLongestPath});  // no candidate reaches it
        size_t nameStart = start;  // the name begins after the last separator
        const Listing* folder = currentFolder;
        bool nameCanGrow = true;   // some entry of the folder begins with the name so far
        size_t missingLevels = 0;  // inside a missing folder: how many names down from one that is there
        bool onlyDevices = false;  // too deep in missing folders for the ".." left: only devices remain
        for (size_t end = start; end < stop; ++end) {
            if (onlyDevices) {
                size_t at = nextDeviceName[end];
                if (at >= stop) break;
                if (std::wstring hit = deviceHit(start, at, stop); !hit.empty()) return hit;
                end = at;
                continue;
            }
            if (IsSeparator(line[end])) {
                if (missingLevels > 0) {
                    // Below a missing folder nothing is a file but a device; only ".." names lead back up.
                    if (nextDeviceName[nameStart] == nameStart)
                        if (std::wstring hit = deviceHit(start, nameStart, end); !hit.empty()) return hit;
                    std::wstring_view name(line.data() + nameStart, end - nameStart);
                    bool dotsAndBlanks = name.find_first_not_of(L". ") == std::wstring_view::npos;
                    if (dotsAndBlanks && name.find(L"..") != std::wstring_view::npos)
                        --missingLevels;
                    else if (!dotsAndBlanks)
                        ++missingLevels;
                    nameStart = end + 1;
                    if (missingLevels > 0) {
                        onlyDevices = missingLevels > climbsFrom[end + 1];
                        size_t separator = nextSeparator[end + 1];
                        if (!onlyDevices && separator < stop) end = separator - 1;
                        else if (!onlyDevices) onlyDevices = true;  // the last name: a device at most
                        continue;
                    }
                }
                // A plain name that no entry of a listed folder begins with is a missing folder: no need to
                // resolve the path (a name ending in a dot or a blank may be trimmed by the system).
                std::wstring_view name(line.data() + nameStart, end - nameStart);
                const bool plainMissingName = !nameCanGrow && folder && folder->state == Listing::Listed &&
                                              !name.empty() && name.back() != L'.' && name.back() != L' ' &&
                                              name.find(L':') == std::wstring_view::npos;
                if (plainMissingName) {
                    missingLevels = 1;
                    folder = nullptr;
                } else {
                    folder = matcher.FolderNamed(line.substr(start, end - start + 1), missingLevels);
                }
                nameStart = end + 1;
                nameCanGrow = true;
                if (plainMissingName || (folder && folder->state == Listing::Missing)) {
                    if (missingLevels == 0) missingLevels = 1;
                    onlyDevices = missingLevels > climbsFrom[end + 1];
                    size_t separator = nextSeparator[end + 1];
                    if (!onlyDevices && separator < stop) end = separator - 1;
                    else if (!onlyDevices) onlyDevices = true;
                }
                continue;
            }
            if (!nameCanGrow) {
                size_t separator = nextSeparator[end];
                if (separator >= stop) break;
                end = separator - 1;
                continue;
            }
            std::wstring_view name(line.data() + nameStart, end - nameStart + 1);
            const bool driveQualified = nameStart == start && name.size() >= 2 && name[1] == L':';
            if (!folder || folder->state == Listing::Unlistable || driveQualified || MayNameADevice(name)) {
                std::wstring candidate = line.substr(start, end - start + 1);
                if (matcher.IsFile(candidate)) return candidate;
                nameCanGrow = name.size() <= kLongestName;
                continue;
            }
            if (name.find(L':') != std::wstring_view::npos) {
                // A stream of a file: the file, a shorter candidate, was no hit, so no stream of it is.
                nameCanGrow = false;
                continue;
            }
            std::wstring upper = UpperCaseText(name);
            std::wstring trimmed = upper.substr(0, upper.find_last_not_of(L". ") + 1);
            if (trimmed.empty() || folder->entries.count(trimmed)) {
                std::wstring candidate = line.substr(start, end - start + 1);
                if (matcher.IsFile(candidate)) return candidate;
            }
            nameCanGrow = folder->HasEntryBeginningWith(upper) || MayBecomeADevice(upper);
        }
    }
    return commandLine;
}

std::wstring KorekcijaPutanje(const std::wstring& commandLine) {
    TFileSystemProbe probe;
    return KorekcijaPutanje(commandLine, probe);
}

std::wstring LiteralCommandLinePath(const std::wstring& commandLine, TFileSystemProbe& probe) {
    for (size_t start = 0; start < commandLine.size(); ++start)
        for (size_t end = start; end < commandLine.size(); ++end) {
            std::wstring candidate = commandLine.substr(start, end - start + 1);
            DWORD attributes = probe.Attributes(candidate);
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return candidate;
        }
    return commandLine;
}

}  // namespace sweepora
