#include "startup/CommandLinePath.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <unordered_map>
#include <utility>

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
    ResolvedCharacters += path.size();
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

// A drive path that the system resolves to itself: no ".", "..", empty name or name ending in a dot or a
// blank. A name appended to it resolves as it would after the text it came from.
bool ResolvesToItself(const std::wstring& full) {
    if (!IsDrivePath(full) || full.find(L'/') != std::wstring::npos) return false;
    for (size_t at = 3; at <= full.size(); ++at)
        if (at == full.size() || full[at] == L'\\') {
            wchar_t last = full[at - 1];
            if (at < full.size() && last == L'\\') return false;  // an empty name
            if (at > 3 && (last == L'.' || last == L' ')) return false;
        }
    return true;
}

// What a folder text resolves to.
struct Place {
    const Listing* listing = nullptr;  // nullptr: no drive folder (a share, a device), whose candidates are asked
    std::wstring full;                 // its full path ending in a separator, when it resolves to itself
    // For a missing folder: how many of its last names are missing, and the folder above them that is there.
    size_t missingLevels = 0;
    const Listing* above = nullptr;
    std::wstring aboveFull;
};

class CandidateMatcher {
public:
    explicit CandidateMatcher(TFileSystemProbe& probe) : probe_(probe) {}

    // The same answer as GetFileAttributesW(candidate) naming a file that is no folder.
    bool IsFile(const std::wstring& candidate) {
        // Other starts come to the same short text ("..", a name after its folder's full path).
        if (candidate.size() > MAX_PATH) return FileNow(candidate);
        if (auto known = files_.find(candidate); known != files_.end()) return known->second;
        return files_.emplace(candidate, FileNow(candidate)).first->second;
    }

private:
    bool FileNow(const std::wstring& candidate) {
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

public:
    // What folderText (ending in a separator, or empty for the current folder) resolves to. The same
    // folder text comes again from other starts (a line names the same folders often).
    const Place& FolderNamed(const std::wstring& folderText) {
        if (auto known = named_.find(folderText); known != named_.end()) return known->second;
        return named_.emplace(folderText, Resolve(folderText)).first->second;
    }

private:
    Place Resolve(const std::wstring& folderText) {
        std::wstring full = probe_.FullPath(folderText.empty() ? L"." : folderText);
        Place place;
        if (!IsDrivePath(full)) return place;
        full = WithoutTrailingSeparator(std::move(full));
        place.listing = &FolderAt(full);
        if (ResolvesToItself(full)) place.full = IsDriveRoot(full) ? full : full + L'\\';
        // A colon inside a folder name: no such folder, nor any below it.
        const bool colon = full.find(L':', 2) != std::wstring::npos;
        if (colon) place.listing = &missing_;
        if (!colon && place.listing->state != Listing::Missing) return place;
        std::wstring up = full;
        while (!IsDriveRoot(up)) {
            ++place.missingLevels;
            size_t slash = up.rfind(L'\\');
            up.resize(slash == 2 ? 3 : slash);
            if (up.find(L':', 2) == std::wstring::npos && FolderAt(up).state != Listing::Missing) break;
        }
        place.above = &FolderAt(up);
        if (!place.full.empty()) place.aboveFull = IsDriveRoot(up) ? up : up + L'\\';
        return place;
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
    std::unordered_map<std::wstring, Place> named_;
    std::unordered_map<std::wstring, bool> files_;
    std::vector<WIN32_FIND_DATAW> found_;
    const Listing missing_;
};

// For each position of the line, where the next character of a kind lies (the line's length when none).
std::vector<size_t> NextWhere(const std::wstring& line, bool (*is)(const std::wstring&, size_t)) {
    std::vector<size_t> next(line.size() + 1, line.size());
    for (size_t i = line.size(); i-- > 0;) next[i] = is(line, i) ? i : next[i + 1];
    return next;
}

bool OnlyDotsAndBlanks(std::wstring_view name) { return name.find_first_not_of(L". ") == std::wstring_view::npos; }

// How a name between separators moves the folder the text names: one down, one up (".."), or not at all
// ("."); Unsure for a name the system may trim into something else, whose text is then resolved whole.
enum class Step { Down, Up, Stay, Unsure };

// The search from every start of one line, earliest first. From a start, the text up to each separator is
// resolved as the folder it names, the name after it matched against that folder's listing. The text is
// resolved from the folder before it (when that resolves to itself), so a step costs the length of one
// name, not of the text from the start. A missing folder holds nothing but devices until enough ".." lead
// back out, which the levels of the separators tell at once. A start that reaches a separator in a folder
// where an earlier start has been, at the same place, finds what that one found there: nothing.
class ProgramFileSearch {
public:
    ProgramFileSearch(const std::wstring& line, TFileSystemProbe& probe)
        : line_(line), n_(line.size()), matcher_(probe),
          nextNever_(NextWhere(line, [](const std::wstring& l, size_t i) { return NeverInAPath(l[i]); })),
          nextSeparator_(NextWhere(line, [](const std::wstring& l, size_t i) { return IsSeparator(l[i]); })),
          nextColon_(NextWhere(line, [](const std::wstring& l, size_t i) { return l[i] == L':'; })),
          nextDeviceName_(NextWhere(line, [](const std::wstring& l, size_t i) {
              if (i > 0 && !IsSeparator(l[i - 1])) return false;
              size_t length = std::min<size_t>(l.find_first_of(L"\\/", i), l.size()) - i;
              for (size_t k = 3; k <= std::min<size_t>(length, 8); ++k)
                  if (MayNameADevice(std::wstring_view(l).substr(i, k))) return true;
              return false;
          })),
          solidBefore_(n_ + 1, 0), levels_(n_ + 1, 0), unsureSteps_(n_ + 1, 0) {
        for (size_t i = 0; i < n_; ++i) solidBefore_[i + 1] = line[i] == L'.' || line[i] == L' ' ? solidBefore_[i] : i + 1;
        // The level after each separator, and how many steps up to it are unsure.
        int level = 0;
        size_t unsure = 0, nameStart = 0;
        std::unordered_map<std::wstring, Step> steps;  // of names that are no plain step, as the system takes them
        for (size_t i = 0; i < n_; ++i) {
            if (!IsSeparator(line[i])) continue;
            std::wstring_view name(line.data() + nameStart, i - nameStart);
            Step step = PlainStep(name);
            if (step == Step::Unsure) {
                auto known = steps.find(std::wstring(name));
                step = known != steps.end() ? known->second : steps.emplace(name, StepOf(name, probe)).first->second;
            }
            // An unsure name goes down unless it is only dots and blanks with "..": the level is then a
            // guess, checked by resolving the text.
            level += step == Step::Down ? 1 : step == Step::Up ? -1 : step == Step::Stay ? 0
                     : !OnlyDotsAndBlanks(name) ? 1 : name.find(L"..") != std::wstring_view::npos ? -1 : 0;
            unsure += step == Step::Unsure;
            levels_[i] = level;
            unsureSteps_[i] = unsure;
            atLevel_[level].push_back(i);
            nameStart = i + 1;
        }
        for (size_t i = 0; i < n_; ++i)
            if (nextDeviceName_[i] == i) devices_.push_back(i);
        deviceAnswers_.assign(devices_.size(), kUnknown);
        nextUnsettledDevice_.resize(devices_.size() + 1);
        for (size_t i = 0; i <= devices_.size(); ++i) nextUnsettledDevice_[i] = i;
        if (n_) current_ = matcher_.FolderNamed(L"");
    }

    std::wstring Run() {
        for (size_t start = 0; start < n_; ++start)
            if (size_t end = FromStart(start); end != std::wstring::npos) return line_.substr(start, end - start + 1);
        return line_;
    }

private:
    static constexpr size_t kUnknown = std::wstring::npos - 1;

    // A name whose step is plain: "..", ".", none, or a name that ends in no dot or blank.
    static Step PlainStep(std::wstring_view name) {
        if (name.empty() || name == L".") return Step::Stay;
        if (name == L"..") return Step::Up;
        return !OnlyDotsAndBlanks(name) && name.back() != L'.' && name.back() != L' ' ? Step::Down : Step::Unsure;
    }

    // What the system makes of any other name as a step: its text after a folder, resolved (text work).
    static Step StepOf(std::wstring_view name, TFileSystemProbe& probe) {
        const std::wstring base = L"C:\\a\\b";
        std::wstring full = WithoutTrailingSeparator(probe.FullPath(base + L"\\" + std::wstring(name) + L"\\"));
        if (full == L"C:\\a") return Step::Up;
        if (full == base) return Step::Stay;
        // One name more, whatever the system made of its dots and blanks: ".." after it leads back.
        if (full.starts_with(base + L"\\") && full.find(L'\\', base.size() + 1) == std::wstring::npos) return Step::Down;
        return Step::Unsure;
    }

    // Where one start's candidates are: in folder, and the text so far is base + the line from baseFrom.
    struct Walk {
        size_t start = 0, stop = 0;
        const Listing* folder = nullptr;
        // The folder's full path when it resolves to itself; both views into the matcher's places.
        std::wstring_view folderFull;
        std::wstring_view base;
        size_t baseFrom = 0;
    };

    std::wstring Text(const Walk& walk, size_t end) const {
        std::wstring text(walk.base);
        text.append(line_, walk.baseFrom, end - walk.baseFrom + 1);
        return text;
    }

    // The end of the first candidate from start that is a file; npos for none.
    size_t FromStart(size_t start) {
        Walk walk{start, std::min({nextNever_[start], n_, start + kLongestPath}), current_.listing, current_.full, {}, start};
        size_t nameStart = start;  // the name begins after the last separator
        bool nameCanGrow = true;   // some entry of the folder begins with the name so far
        for (size_t end = start; end < walk.stop; ++end) {
            if (IsSeparator(line_[end])) {
                end = AfterSeparator(walk, nameStart, nameCanGrow, end);
                if (end >= walk.stop) return end == kHit ? hit_ : std::wstring::npos;
                nameStart = end + 1;
                nameCanGrow = true;
                continue;
            }
            if (!nameCanGrow) {
                size_t separator = nextSeparator_[end];
                if (separator >= walk.stop) break;
                end = separator - 1;
                continue;
            }
            const Listing* folder = walk.folder;
            std::wstring_view name(line_.data() + nameStart, end - nameStart + 1);
            const bool driveQualified = nameStart == start && name.size() >= 2 && name[1] == L':';
            if (!folder || folder->state == Listing::Unlistable || driveQualified || MayNameADevice(name)) {
                if (matcher_.IsFile(Text(walk, end))) return end;
                nameCanGrow = name.size() <= kLongestName;
                continue;
            }
            if (nextColon_[nameStart] <= end) {
                // A stream of a file: the file, a shorter candidate, was no hit, so no stream of it is.
                nameCanGrow = false;
                continue;
            }
            std::wstring upper = UpperCaseText(name);
            std::wstring trimmed = upper.substr(0, upper.find_last_not_of(L". ") + 1);
            if ((trimmed.empty() || folder->entries.count(trimmed)) && matcher_.IsFile(Text(walk, end))) return end;
            nameCanGrow = folder->HasEntryBeginningWith(upper) || MayBecomeADevice(upper);
        }
        return std::wstring::npos;
    }

    static constexpr size_t kHit = std::wstring::npos;
    static constexpr size_t kDone = std::wstring::npos - 1;

    // The walk past the separator at end: the folder the text up to it names, and if that is missing,
    // past the ".." that lead back out. Returns the separator from which names are matched again, kHit
    // (the hit's end in hit_) or kDone when nothing more from this start can be a file.
    size_t AfterSeparator(Walk& walk, size_t nameStart, bool nameCanGrow, size_t end) {
        std::wstring_view name(line_.data() + nameStart, end - nameStart);
        const Listing* folder = walk.folder;
        const bool firstName = nameStart == walk.start;
        // A name no folder can have: a plain name that no entry of a listed folder begins with (a name
        // ending in a dot or a blank may be trimmed by the system), one longer than a name can be, one with
        // a colon. A first name with a drive ("C:tools") is taken from that drive's own current folder.
        const bool driveName = firstName && nextColon_[nameStart] == nameStart + 1;
        const bool colon = nextColon_[nameStart] < end;
        const bool plainMissing = !name.empty() && !nameCanGrow && folder && folder->state == Listing::Listed && name.back() != L'.' &&
                                  name.back() != L' ' && !colon;
        const bool noFolder = folder && folder->state != Listing::Missing && !name.empty() && !driveName &&
                              (plainMissing || colon || solidBefore_[end] > nameStart + kLongestName);
        const Listing* above = folder;
        std::wstring_view aboveFull = walk.folderFull;
        size_t missingLevels = 1;
        if (!noFolder && !Settle(walk, matcher_.FolderNamed(Text(walk, end)), end, above, aboveFull, missingLevels))
            return Remembered(walk, end);
        while (true) {
            // Below a missing folder nothing is a file but a device, until ".." lead back to the folder above.
            size_t back = ClimbBack(end, missingLevels, walk.stop);
            if (size_t hit = FirstDeviceHit(walk, end + 1, back == std::wstring::npos ? walk.stop : back);
                hit != std::wstring::npos) {
                hit_ = hit;
                return kHit;
            }
            if (back == std::wstring::npos) return kDone;
            const bool plainWayBack = unsureSteps_[back] == unsureSteps_[end] && !aboveFull.empty() &&
                                      above->state != Listing::Missing;
            end = back;
            if (plainWayBack) {
                walk.folder = above;
                walk.folderFull = walk.base = aboveFull;
                walk.baseFrom = end + 1;
                return Remembered(walk, end);
            }
            if (!Settle(walk, matcher_.FolderNamed(Text(walk, end)), end, above, aboveFull, missingLevels))
                return Remembered(walk, end);
        }
    }

    // Takes place as the walk's folder; false when it is there. For a missing one, what lies above it.
    bool Settle(Walk& walk, const Place& place, size_t end, const Listing*& above, std::wstring_view& aboveFull,
                size_t& missingLevels) {
        if (place.listing && place.listing->state == Listing::Missing) {
            above = place.above;
            aboveFull = place.aboveFull;
            missingLevels = std::max<size_t>(place.missingLevels, 1);
            return true;
        }
        walk.folder = place.listing;
        walk.folderFull = place.full;
        // A separator that begins the text ("\") may begin a share's name with the next one: the text
        // stays as it is written.
        if (!walk.folderFull.empty() && end != walk.start) walk.base = walk.folderFull, walk.baseFrom = end + 1;
        return false;
    }

    // end, or kDone when an earlier start has been in the same folder after the same separator.
    size_t Remembered(const Walk& walk, size_t end) {
        if (!walk.folder || walk.folderFull.empty() || end == walk.start) return end;
        auto [known, added] = visited_.try_emplace({end, walk.folder}, walk.stop);
        if (added || known->second < walk.stop) {
            known->second = walk.stop;
            return end;
        }
        return kDone;
    }

    // The separator after from where the level is missingLevels lower; npos when none comes before stop.
    size_t ClimbBack(size_t from, size_t missingLevels, size_t stop) const {
        auto row = atLevel_.find(levels_[from] - static_cast<int>(missingLevels));
        if (row == atLevel_.end()) return std::wstring::npos;
        auto at = std::upper_bound(row->second.begin(), row->second.end(), from);
        return at == row->second.end() || *at >= stop ? std::wstring::npos : *at;
    }

    // The end of the first device name at or after from (and before to) that is a file, below a missing
    // folder; npos for none. The system's answer for a device name does not depend on which missing folder
    // it follows, so each is asked once for all starts.
    size_t FirstDeviceHit(const Walk& walk, size_t from, size_t to) {
        const size_t natural = std::min(nextNever_[from], n_);  // the stop of every start that reaches from
        size_t i = std::lower_bound(devices_.begin(), devices_.end(), from) - devices_.begin();
        for (i = Unsettled(i); i < devices_.size() && devices_[i] < to; i = Unsettled(i + 1)) {
            if (walk.stop != natural) {
                if (size_t end = DeviceHitAt(walk, devices_[i]); end != std::wstring::npos) return end;
                continue;
            }
            if (deviceAnswers_[i] == kUnknown) deviceAnswers_[i] = DeviceHitAt(walk, devices_[i]);
            if (deviceAnswers_[i] != std::wstring::npos) return deviceAnswers_[i];
            nextUnsettledDevice_[i] = i + 1;
        }
        return std::wstring::npos;
    }

    // The first device at or after index i that is not known to be no file.
    size_t Unsettled(size_t i) {
        size_t root = i;
        while (nextUnsettledDevice_[root] != root) root = nextUnsettledDevice_[root];
        while (nextUnsettledDevice_[i] != root) i = std::exchange(nextUnsettledDevice_[i], root);
        return root;
    }

    size_t DeviceHitAt(const Walk& walk, size_t from) {
        for (size_t end = from; end < walk.stop && !IsSeparator(line_[end]); ++end) {
            std::wstring_view name(line_.data() + from, end - from + 1);
            if (MayNameADevice(name)) {
                if (matcher_.IsFile(Text(walk, end))) return end;
            } else if (!MayBecomeADevice(UpperCaseText(name))) {
                break;
            }
        }
        return std::wstring::npos;
    }

    struct PlaceHash {
        size_t operator()(const std::pair<size_t, const Listing*>& key) const {
            return std::hash<size_t>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };

    const std::wstring& line_;
    const size_t n_;
    CandidateMatcher matcher_;
    const std::vector<size_t> nextNever_, nextSeparator_, nextColon_, nextDeviceName_;
    std::vector<size_t> solidBefore_;  // for each position, 1 + the last one before it that is no dot or blank
    std::vector<int> levels_;
    std::vector<size_t> unsureSteps_;
    std::unordered_map<int, std::vector<size_t>> atLevel_;  // the separators after which each level holds
    std::vector<size_t> devices_;  // where a name begins that may be a device's
    std::vector<size_t> deviceAnswers_;
    std::vector<size_t> nextUnsettledDevice_;
    Place current_;
    std::unordered_map<std::pair<size_t, const Listing*>, size_t, PlaceHash> visited_;  // the stop it was left with
    size_t hit_ = 0;
};

}  // namespace

std::wstring KorekcijaPutanje(const std::wstring& commandLine, TFileSystemProbe& probe) {
    return ProgramFileSearch(commandLine, probe).Run();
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
