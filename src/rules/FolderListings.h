#pragma once
// Detection's view of the file system: each folder listed once for a whole run. The entries of a rules file
// name the same few folders again and again, and asking for a name a folder lacks costs about as much as
// listing the folder (the file system searches it for the name in any letter case).
#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sweepora::rules {

class FolderListings {
public:
    // The entries of the folder whose names fit the mask, as full paths; links left out, and files too
    // when foldersOnly.
    std::vector<std::wstring> Matching(const std::wstring& folder, const std::wstring& mask, bool foldersOnly);

    // Whether folder\name is there and no link (and a folder, when foldersOnly).
    bool Holds(const std::wstring& folder, const std::wstring& name, bool foldersOnly);

    // Whether the path is an existing folder.
    bool IsFolder(const std::wstring& path);

private:
    struct Item {
        std::wstring name;
        bool folder = false;
        bool link = false;
    };
    // Listed: its entries by upper-cased name, long and short. Missing: no folder there. Unlistable: it
    // is there but cannot be listed, so its names are asked for one by one.
    struct Listing {
        enum State { Listed, Missing, Unlistable } state = Missing;
        std::vector<Item> items;
        std::unordered_map<std::wstring, size_t> byName;
        bool otherThanAscii = false;  // a name the lookup cannot settle
    };
    const Listing& Of(const std::wstring& folder);

    std::unordered_map<std::wstring, Listing> listings_;
    std::unordered_map<std::wstring, bool> folders_;
};

// Names are compared here as the file system and the registry compare them for ASCII letters; a name with
// any other letter is left to the system's own answer, whose rules for them are its own.
bool IsAsciiOnly(std::wstring_view name);
// The name with its ASCII letters in upper case.
std::wstring AsciiFolded(std::wstring_view name);

}  // namespace sweepora::rules
