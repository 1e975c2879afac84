#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/Handles.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;

namespace {

class FileContentsTest : public SandboxTest {
protected:
    // Names in the scratch folder other than the one given.
    std::vector<std::wstring> OtherNames(const std::wstring& name) const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW entry;
        UniqueFind find(FindFirstFileW((scratch / L"*").c_str(), &entry));
        if (find) {
            do {
                std::wstring found = entry.cFileName;
                if (found != L"." && found != L".." && found != name) names.push_back(found);
            } while (FindNextFileW(find.get(), &entry));
        }
        return names;
    }
};

TEST_F(FileContentsTest, ReplacingPutsTheNewContentsInPlaceAndKeepsTheFilesMarks) {
    const std::wstring path = scratch / L"cookies.txt";
    WriteFileBytes(path, std::string(100000, 'o'));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    ReplaceFileContents(path, "new\r\n");
    EXPECT_EQ(ReadFileBytes(path), "new\r\n");
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    ReplaceFileContents(path, "");
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_TRUE(OtherNames(L"cookies.txt").empty());
}

// Another program holds the new file when it is to be put in place: the replace fails and the original is
// as it was, complete and unchanged.
TEST_F(FileContentsTest, AFailedReplaceLeavesTheOriginalAsItWas) {
    const std::wstring path = scratch / L"cookies.txt";
    const std::string original = "# cookies\r\n.a.com\tTRUE\t/\tFALSE\t0\tn\tv\r\n";
    WriteFileBytes(path, original);
    UniqueFile holder;
    std::wstring newPath;
    auto previous = SetBeforeReplaceHook([&](const std::wstring& ready) {
        newPath = ready;
        EXPECT_EQ(ReadFileBytes(ready), "# cookies\r\n");
        EXPECT_EQ(ReadFileBytes(path), original);
        holder.reset(CreateFileW(ready.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    });
    EXPECT_THROW(ReplaceFileContents(path, "# cookies\r\n"), AppError);
    SetBeforeReplaceHook(previous);
    EXPECT_TRUE(holder);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(newPath.rfind(path + L".", 0), 0u);  // beside the original
    // The old contents' second name went again (only the held new file stays, until its holder lets go).
    for (const std::wstring& name : OtherNames(L"cookies.txt")) EXPECT_FALSE(name.ends_with(L".old")) << ToUtf8(name);
}

TEST_F(FileContentsTest, ReadingAMissingOrLockedFileIsAnErrorNamingIt) {
    const std::wstring path = scratch / L"locked.txt";
    try {
        ReadWholeFile(path);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_NE(error.Text().find(path), std::wstring::npos);
    }
    WriteFileBytes(path, "x");
    UniqueFile holder(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_THROW(ReadWholeFile(path), AppError);
}

TEST(SplitLinesTest, EveryLineEndKindEndsALine) {
    EXPECT_TRUE(SplitLines("").empty());
    EXPECT_THAT(SplitLines("a"), ElementsAre("a"));
    EXPECT_THAT(SplitLines("a\r\n"), ElementsAre("a"));
    EXPECT_THAT(SplitLines("a\r\n\r\nb\nc\rd\n\re"), ElementsAre("a", "", "b", "c", "d", "", "e"));
    EXPECT_THAT(SplitLines(std::string("a\0b\n", 4)), ElementsAre(std::string("a\0b", 3)));
}

}  // namespace

// A read-only file: replaced with its mark carried over, or (where the system refuses to replace it)
// left as it was; either way nothing is left beside it.
TEST_F(FileContentsTest, AReadOnlyFileLeavesNothingBesideIt) {
    const std::wstring path = scratch / L"vlc-qt-interface.ini";
    WriteFileBytes(path, "[RecentsMRU]\r\nlist=a\r\n");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    try {
        ReplaceFileContents(path, "");
        EXPECT_EQ(ReadFileBytes(path), "");
    } catch (const AppError&) {
        EXPECT_EQ(ReadFileBytes(path), "[RecentsMRU]\r\nlist=a\r\n");
    }
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(OtherNames(L"vlc-qt-interface.ini").empty());
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}
