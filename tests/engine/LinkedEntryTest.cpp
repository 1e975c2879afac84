// Links that show no mark of a link: a file link under Wine reads as a plain file, and on Windows an entry
// can be swapped for a link between its listing and its open. Whatever erases it, the place the link leads
// to is never changed, and the link is reported as staying.
#include <windows.h>

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "shred/WipeFile.h"
#include "support/FileErase.h"
#include "support/FileIdentity.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// The seam stands in for another program that swaps an entry between the listing and the open.
class BeforeOpenScope {
public:
    explicit BeforeOpenScope(BeforeOpenHook hook) : previous_(SetBeforeOpenHook(std::move(hook))) {}
    ~BeforeOpenScope() { SetBeforeOpenHook(std::move(previous_)); }
    BeforeOpenScope(const BeforeOpenScope&) = delete;
    BeforeOpenScope& operator=(const BeforeOpenScope&) = delete;

private:
    BeforeOpenHook previous_;
};

class LinkedEntryTest : public ::testing::Test {
protected:
    LinkedEntryTest() {
        engine.OnItemFailed = [this](const EraseItem& item, const std::wstring& reason) {
            failures[item.path] = reason;
        };
    }

    // The erasers a link can meet; each gives the reason it reported for the file staying (empty: it said
    // the file went).
    struct Eraser {
        const char* what;
        std::function<std::wstring(LinkedEntryTest&, const std::wstring& file)> erase;
    };
    static std::vector<Eraser> Erasers() {
        return {
            {"shred",
             [](LinkedEntryTest&, const std::wstring& file) {
                 std::wstring reason;
                 return WipeFile(file, {}, &reason) ? std::wstring() : reason;
             }},
            {"erase of one file",
             [](LinkedEntryTest& t, const std::wstring& file) {
                 return t.engine.EraseFile(file) ? std::wstring() : t.failures[file];
             }},
            {"erase of its folder",
             [](LinkedEntryTest& t, const std::wstring& file) {
                 t.engine.DeleteFolderTree(t.scratch / L"Temp", true);
                 return t.failures[file];
             }},
            {"preview of its folder",
             [](LinkedEntryTest& t, const std::wstring& file) {
                 t.engine.Mode = EraseMode::Plan;
                 t.engine.DeleteFolderTree(t.scratch / L"Temp", true);
                 t.engine.Mode = EraseMode::Do;
                 return t.failures[file];
             }},
        };
    }

    ScratchFolder scratch, outside;
    TDustvane engine;
    LogRecorder log{engine};
    std::map<std::wstring, std::wstring> failures;
};

}  // namespace

TEST_F(LinkedEntryTest, AFileLinkThatReadsAsAPlainFileLeavesWhatItLeadsToAsItWas) {
    const std::wstring thesis = outside / L"thesis.docx", link = scratch / L"Temp\\thesis.docx";
    for (const Eraser& eraser : Erasers()) {
        SCOPED_TRACE(eraser.what);
        WriteFileBytes(thesis, "chapter one");
        SetFileAttributesW(thesis.c_str(), FILE_ATTRIBUTE_READONLY);
        const DWORD marks = GetFileAttributesW(thesis.c_str());
        MakeFolder(scratch / L"Temp");
        ASSERT_TRUE(MakeHostSymlink(thesis, link));
        ASSERT_EQ(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);  // no mark of a link

        EXPECT_EQ(eraser.erase(*this, link), LeadsElsewhereReason());
        EXPECT_EQ(ReadFileBytes(thesis), "chapter one");
        EXPECT_EQ(GetFileAttributesW(thesis.c_str()), marks);
        EXPECT_TRUE(FileExists(link));
        RemoveHostSymlink(link);
        SetFileAttributesW(thesis.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveTree(scratch / L"Temp");
    }
}

TEST_F(LinkedEntryTest, AFileSwappedForALinkBetweenItsListingAndItsOpenIsNotTouched) {
    const std::wstring thesis = outside / L"thesis.docx", listed = scratch / L"Temp\\cache.tmp";
    for (const Eraser& eraser : Erasers()) {
        SCOPED_TRACE(eraser.what);
        WriteFileBytes(thesis, "chapter two");
        MakeFolder(scratch / L"Temp");
        WriteFileBytes(listed, "junk");
        bool swapped = false;
        BeforeOpenScope swap([&](const std::wstring& path) {
            if (path != listed || swapped) return;
            swapped = DeleteFileW(listed.c_str()) && MakeHostSymlink(thesis, listed);
        });
        EXPECT_EQ(eraser.erase(*this, listed), LeadsElsewhereReason());
        EXPECT_TRUE(swapped);
        EXPECT_EQ(ReadFileBytes(thesis), "chapter two");
        EXPECT_TRUE(FileExists(listed));
        RemoveHostSymlink(listed);
        RemoveTree(scratch / L"Temp");
    }
}

TEST_F(LinkedEntryTest, AnEmptyFolderALinkLeadsToStaysAndSoDoesTheLink) {
    MakeFolder(outside / L"Empty but mine");
    const std::wstring root = scratch / L"Temp", link = root + L"\\sub\\link";
    MakeFolder(root + L"\\sub");
    WriteFileBytes(root + L"\\sub\\junk.tmp", "junk");
    ASSERT_TRUE(MakeHostSymlink(outside / L"Empty but mine", link));
    for (uint8_t mode : {0, 1}) {
        engine.WipeMode = mode;
        engine.DeleteFolderTree(root, true);
        EXPECT_TRUE(FolderExists(outside / L"Empty but mine"));
        EXPECT_FALSE(FileExists(root + L"\\sub\\junk.tmp"));
    }
    EXPECT_THAT(log.Lines(), ::testing::Contains(L"[File] Link left in place: " + link));
    RemoveHostSymlink(link);
}

TEST_F(LinkedEntryTest, TheFileItselfIsShreddedWhateverSpellingOfItsPathIsGiven) {
    const std::wstring folder = scratch / L"Temp";
    MakeFolder(folder + L"\\sub");
    const std::wstring file = folder + L"\\A Long File Name.txt";
    auto shortForm = [](const std::wstring& path) {
        wchar_t buffer[MAX_PATH] = {};
        DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
        return length && length < MAX_PATH ? std::wstring(buffer) : path;
    };
    const std::vector<std::pair<const char*, std::function<std::wstring()>>> spellings = {
        {"as listed", [&] { return file; }},
        {"letter case", [&] { return folder + L"\\a LONG file NAME.TXT"; }},
        {"long form", [&] { return L"\\\\?\\" + file; }},
        {"through ..", [&] { return folder + L"\\sub\\..\\A Long File Name.txt"; }},
        {"8.3 name", [&] { return shortForm(file); }},
    };
    for (const auto& [what, spelling] : spellings) {
        SCOPED_TRACE(what);
        WriteFileBytes(file, "junk");
        std::wstring reason;
        EXPECT_TRUE(WipeFile(spelling(), {}, &reason)) << testing::PrintToString(reason);
        EXPECT_FALSE(FileExists(file));
        WriteFileBytes(file, "junk");
        EXPECT_TRUE(engine.EraseFile(spelling()));
        EXPECT_FALSE(FileExists(file));
    }
}
