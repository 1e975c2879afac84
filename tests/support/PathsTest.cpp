#include <gtest/gtest.h>

#include "support/Error.h"
#include "support/Paths.h"

using namespace sweepora;

// Only a path that names its place fully may be acted on; every other form is read against the current
// folder or drive, which may hold anything.
TEST(Paths, OnlyAPathThatNamesItsPlaceFullyIsFull) {
    struct Case {
        const wchar_t* path;
        bool full;
    } cases[] = {
        {L"", false},
        {L"Temp", false},
        {L"\\Temp", false},
        {L"C:Temp", false},
        {L"C:", false},
        {L"/tmp", false},
        {L"\\\\\\Temp", false},
        {L"C:\\", true},
        {L"c:\\Users\\Temp", true},
        {L"\\\\server\\share\\Temp", true},
        {L"\\\\?\\C:\\Temp", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFullPath(c.path), c.full) << ToUtf8(c.path);
}
