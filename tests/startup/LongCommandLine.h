#pragma once
// A long command line as installers write them, for the test and the bench of the program-file search: a
// missing program, then switches that name files and folders (real ones, missing ones, relative ones, "..",
// a stream; no device name such as "con" or "nul", which the system finds in any folder) up to the length asked for, and at its end root's "Program Files\Vendor
// App\app.exe", the one file that exists.
#include <iterator>
#include <string>

namespace sweepora::test {

inline std::wstring LongCommandLine(const std::wstring& root, size_t length) {
    std::wstring line = L"C:\\nowhere\\missing.exe";
    const std::wstring parts[] = {
        L" --settings=" + root + L"\\Program Files\\Vendor App\\settings.ini",
        L" --data=" + root + L"\\Program Files\\..\\Program Files\\Vendor App\\data\\cache",
        L" -log work\\logs\\today.log",
        L" -out=" + root + L"\\Windows\\nowhere\\deeper\\..\\result.txt",
        L" --stream=" + root + L"\\Windows\\notes.txt:extra",
        L" --plugins=" + root + L"\\Windows\\system32\\plug-in folder\\one.dll;two.dll;three.dll",
        L" -x 0123456789abcdef0123456789abcdef0123456789abcdef",
    };
    for (size_t i = 0; line.size() + 60 < length; ++i) line += parts[i % std::size(parts)];
    return line + L" " + root + L"\\Program Files\\Vendor App\\app.exe";
}

// A line written to wear the search out: head, then unit again and again up to about the length asked for,
// then " " and tail (the file the line should find).
inline std::wstring RepeatingCommandLine(const std::wstring& head, const std::wstring& unit, size_t length,
                                         const std::wstring& tail) {
    std::wstring line = head;
    while (line.size() + unit.size() + tail.size() + 1 <= length) line += unit;
    return line + L" " + tail;
}

}  // namespace sweepora::test
