#pragma once
// A process environment as a list of named values, converted from and to the Windows environment block
// (zero-terminated "name=value" texts ended by an empty one; UTF-16 here, so sizes count characters).
// ProcessEnvironment is the snapshot of the environment the process started with.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace sweepora {

class TEnvironment {
public:
    // An empty list.
    TEnvironment() = default;
    // The variables of block, in block order.
    explicit TEnvironment(const wchar_t* block);
    virtual ~TEnvironment() = default;
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

    // Copies the other's variables; the content counts as modified.
    void Assign(const TEnvironment& other);
    // Empties the list and loads block. Entries of per-drive folders (beginning with "=") are left out; an
    // entry without "=" is a name with an empty value.
    void SetBlock(const wchar_t* block);
    // A new block of exactly BlockSize characters, allocated from the process heap: the caller frees it
    // with HeapFree. Raises std::bad_alloc when there is no memory.
    wchar_t* GetBlock() const;
    // Detaches every value from its name (the names stay).
    void FreeValues();
    // Removes one variable; a position outside the list does nothing. On ProcessEnvironment the variable
    // is removed from the running process's environment as well.
    void DeleteAt(int position);

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::wstring& NameAt(int position) const { return entries_.at(position).name; }
    // The value of the first variable of that name (letter case ignored); empty when there is none.
    std::wstring Values(const std::wstring& name) const;
    std::wstring ValueAt(int position) const;
    // Attaches value to the position; replacing a value by a different text counts as a change.
    void SetValueAt(int position, const std::wstring& value);

    // Set when the content changes after loading; never cleared.
    bool Modified() const { return modified_; }
    // Characters the block needs: 1 + for each variable the lengths of name and value + 2.
    int BlockSize() const { return blockSize_; }

private:
    struct Entry {
        std::wstring name;
        std::optional<std::wstring> value;  // none once detached
    };
    static int SizeOf(const Entry& entry) {
        return static_cast<int>(entry.name.size() + (entry.value ? entry.value->size() : 0) + 2);
    }

    std::vector<Entry> entries_;
    bool modified_ = false;
    int blockSize_ = 1;
};

// The environment the process started with, taken at the first call (the program makes it before any
// window exists) and kept until exit.
TEnvironment& ProcessEnvironment();

// Gives the named privilege of the process token the attributes asked for (the others stay) and returns
// its previous attributes, or the attributes asked for when the token already had them; 0 when the token
// cannot be opened. A privilege that cannot be looked up or adjusted raises an AppError.
DWORD SetTokenPrivilege(const std::wstring& privilege, DWORD attributes);

}  // namespace sweepora
