#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "startup/CommandLinePath.h"

using namespace sweepora;
using namespace sweepora::test;

TEST(CommandLinePathTest, GivesTheLiteralSearchsResultWithAFractionOfTheFileSystemCalls) {
    ScratchFolder scratch;
    const std::wstring& s = scratch.Path();
    MakeFolder(scratch / L"Program Files\\Vendor App");
    MakeFolder(scratch / L"Windows\\system32");
    MakeFolder(scratch / L"work");
    WriteFileBytes(scratch / L"Program Files\\Vendor App\\app.exe", "MZ");
    WriteFileBytes(scratch / L"Windows\\system32\\shell32.dll", "MZ");
    WriteFileBytes(scratch / L"Windows\\system32\\rundll32.exe", "MZ");
    WriteFileBytes(scratch / L"Windows\\tray tool.exe", "MZ");
    WriteFileBytes(scratch / L"Programs", "not a folder");  // an earlier, shorter file than what follows
    WriteFileBytes(scratch / L"work\\helper.exe", "MZ");
    CurrentFolderScope current(scratch / L"work");

    struct Case {
        std::wstring line;
        std::wstring expected;
    } cases[] = {
        {L"\"" + s + L"\\Program Files\\Vendor App\\app.exe\" /background", s + L"\\Program Files\\Vendor App\\app.exe"},
        {L"\"" + s + L"\\Program Files\\Vendor App\\app.exe\"", s + L"\\Program Files\\Vendor App\\app.exe"},
        {s + L"\\Program Files\\Vendor App\\app.exe -minimized", s + L"\\Program Files\\Vendor App\\app.exe"},
        {s + L"\\Windows\\tray tool.exe", s + L"\\Windows\\tray tool.exe"},
        {L"rundll32.exe " + s + L"\\Windows\\system32\\shell32.dll,Control_RunDLL",
         s + L"\\Windows\\system32\\shell32.dll"},
        {s + L"\\Windows\\system32\\rundll32.exe " + s + L"\\Windows\\system32\\shell32.dll,Options_RunDLL 1",
         s + L"\\Windows\\system32\\rundll32.exe"},
        {s + L"/Program Files/Vendor App/app.exe /s", s + L"/Program Files/Vendor App/app.exe"},
        {s + L"\\Program Files\\..\\Program Files\\Vendor App\\app.exe", s + L"\\Program Files\\..\\Program Files\\Vendor App\\app.exe"},
        {s + L"\\Programs\\Tool\\tool.exe /x", s + L"\\Programs"},
        {L"helper.exe /autorun", L"helper.exe"},
        {L"\"helper.exe\" -tray", L"helper.exe"},
        {L"C:\\nowhere\\missing.exe /quiet", L"C:\\nowhere\\missing.exe /quiet"},
        {L"%ProgramFiles%\\Vendor App\\app.exe", L"%ProgramFiles%\\Vendor App\\app.exe"},
        {L"\"C:\\Program Files\\Gone Vendor\\gone.exe\" --start-minimized", L"\"C:\\Program Files\\Gone Vendor\\gone.exe\" --start-minimized"},
        {L"", L""},
    };
    TFileSystemProbe literal, fast;
    for (const auto& c : cases) {
        unsigned long before = fast.Calls;
        EXPECT_EQ(LiteralCommandLinePath(c.line, literal), c.expected) << testing::PrintToString(c.line);
        EXPECT_EQ(KorekcijaPutanje(c.line, fast), c.expected) << testing::PrintToString(c.line);
        EXPECT_LT(fast.Calls - before, 20u) << testing::PrintToString(c.line);
    }
    EXPECT_GE(literal.Calls, 10 * fast.Calls) << literal.Calls << " literal, " << fast.Calls << " listed";
}
