#include "startup/CommandLinePath.h"

#include "support/Handles.h"
#include "support/TextCase.h"

namespace sweepora {

DWORD TFileSystemProbe::Attributes(const std::wstring& path) {
    ++Calls;
    return GetFileAttributesW(path.c_str());
}

bool TFileSystemProbe::List(const std::wstring& folder, std::vector<WIN32_FIND_DATAW>& entries, DWORD& error) {
    ++Calls;
    entries.clear();
    WIN32_FIND_DATAW entry;
    std::wstring pattern = folder.back() == L'\\' ? folder + L"*" : folder + L"\\*";
    UniqueFind find(FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &entry, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND;  // an empty drive root
    }
    do {
        ++EntriesRead;
        entries.push_back(entry);
    } while (FindNextFileW(find.get(), &entry));
    return true;
}

namespace {

// What is known of one folder: its entries by upper-cased name (long and short), or that it is missing, or
// that it exists but cannot be listed (its files are then asked for one by one).
struct Listing {
    enum State { Listed, Missing, Unlistable } state = Missing;
    std::map<std::wstring, DWORD> entries;
};

// A character that no file name holds: a candidate that contains one names no file, nor does any longer
// candidate from the same start.
bool NeverInAPath(wchar_t c) {
    return c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'*' || c == L'?';
}

bool IsDriveRoot(const std::wstring& folder) {
    return folder.size() == 3 && folder[1] == L':' && folder[2] == L'\\';
}

class CandidateMatcher {
public:
    explicit CandidateMatcher(TFileSystemProbe& probe) : probe_(probe) {}

    // The same answer as GetFileAttributesW(candidate) naming a file that is no folder.
    bool IsFile(const std::wstring& candidate) {
        wchar_t last = candidate.back();
        if (last == L'\\' || last == L'/') return false;  // names a folder, if anything
        // The full path is what the file system itself resolves the candidate to (current folder, "..",
        // trailing dots and blanks); it is plain text work, no file-system call.
        wchar_t buffer[MAX_PATH];
        DWORD length = GetFullPathNameW(candidate.c_str(), MAX_PATH, buffer, nullptr);
        if (length == 0 || length >= MAX_PATH - 1) return Asked(candidate);
        std::wstring full(buffer, length);
        // Only drive paths are matched in memory; devices and shares are asked.
        if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return Asked(candidate);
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

private:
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
    std::vector<WIN32_FIND_DATAW> found_;
};

}  // namespace

std::wstring KorekcijaPutanje(const std::wstring& commandLine, TFileSystemProbe& probe) {
    CandidateMatcher matcher(probe);
    for (size_t start = 0; start < commandLine.size(); ++start) {
        for (size_t end = start; end < commandLine.size(); ++end) {
            if (NeverInAPath(commandLine[end])) break;
            std::wstring candidate = commandLine.substr(start, end - start + 1);
            if (matcher.IsFile(candidate)) return candidate;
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
