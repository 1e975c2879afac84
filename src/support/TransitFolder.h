#pragma once
// A folder of our own inside a folder that is being emptied, through which erased files leave: their last
// rename goes into it. Under Wine a rename to a new name reads the whole target folder, and this one never
// holds more than the files in work; on Windows such a rename costs what a rename in place costs.
#include <atomic>
#include <string>

namespace sweepora {

class TransitFolder {
public:
    // Makes a folder with a new random name directly in parent; none when that is refused.
    explicit TransitFolder(const std::wstring& parent);
    ~TransitFolder() { Remove(); }
    TransitFolder(const TransitFolder&) = delete;
    TransitFolder& operator=(const TransitFolder&) = delete;

    // A full path in the folder that no other call gave (any thread may ask); empty when there is no folder.
    std::wstring NextName();
    // Removes the folder. One that still holds something (a file left for the next start of Windows) is
    // marked for deletion at that start, after what it holds.
    void Remove();
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    std::atomic<unsigned> next_{0};
};

}  // namespace sweepora
