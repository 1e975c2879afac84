#pragma once
// What a test can see of a place: every file with its content and every folder below a root, every key
// and value below a registry key. Two snapshots compared show what a run removed, added or changed.
#include <windows.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace sweepora::test {

// Entry name -> content. Names: "D <relative folder>", "F <relative file>" (content: the bytes),
// "K <key path>", "V <key path>|<value name>" (content: type and data).
using Snapshot = std::map<std::wstring, std::string>;

// How much of each entry a snapshot holds: by default files' content and values' type and data; in
// detail also each file's and folder's attributes, size, creation and last-write times, and each key's
// last-write time and security (owner and access list).
enum class SnapshotDetail { Content, Everything };

// Everything below folder (not the folder itself); names relative to it. Links are listed, not entered.
Snapshot SnapshotFolder(const std::wstring& folder, SnapshotDetail detail = SnapshotDetail::Content);
// Every key and value below key (its own values included, not the key itself), names relative to root.
Snapshot SnapshotKey(HKEY root, const std::wstring& key, SnapshotDetail detail = SnapshotDetail::Content);
// Both into one.
void Merge(Snapshot& into, const Snapshot& from);

struct SnapshotDifference {
    std::vector<std::wstring> removed;  // in before only
    std::vector<std::wstring> added;    // in after only
    std::vector<std::wstring> changed;  // in both, different content
};
SnapshotDifference Compare(const Snapshot& before, const Snapshot& after);

// The snapshot names of a key and of a value of it.
std::wstring KeyEntry(const std::wstring& key);
std::wstring ValueEntry(const std::wstring& key, const std::wstring& name);
// Writes string values (the data names key and value) to a key below HKEY_CURRENT_USER, made if missing.
void SeedValues(const std::wstring& key, std::initializer_list<const wchar_t*> names);

}  // namespace sweepora::test
