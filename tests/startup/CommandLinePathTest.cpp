#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "startup/CommandLinePath.h"
#include "startup/LongCommandLine.h"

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


TEST(CommandLinePathTest, ALongLineGivesTheLiteralResultWithWorkThatGrowsWithItsLength) {
    ScratchFolder scratch;
    const std::wstring& s = scratch.Path();
    MakeFolder(scratch / L"Program Files\\Vendor App");
    MakeFolder(scratch / L"Windows\\system32\\plug-in folder");
    MakeFolder(scratch / L"work\\logs");
    WriteFileBytes(scratch / L"Program Files\\Vendor App\\app.exe", "MZ");
    WriteFileBytes(scratch / L"Program Files\\Vendor App\\settings.ini.bak", "a longer name than the switch gives");
    for (int i = 0; i < 50; ++i) WriteFileBytes(scratch / (L"Windows\\system32\\lib" + std::to_wstring(i) + L".dll"), "MZ");
    CurrentFolderScope current(scratch / L"work");

    // A short line is checked against the literal walk; it gives what the long ones must give.
    const std::wstring expected = s + L"\\Program Files\\Vendor App\\app.exe";
    TFileSystemProbe literal;
    EXPECT_EQ(LiteralCommandLinePath(LongCommandLine(s, 200), literal), expected);

    // Device names are the system's in any folder, a missing one too: the answer is the literal one,
    // whatever the platform gives for them.
    for (const std::wstring& line : {std::wstring(L"tool.exe /config:x /out:NUL"), std::wstring(L"copy C:\\nowhere\\deep\\nul.txt x"),
                                     L"\"" + s + L"\\missing\\a\\b\\..\\con\" /x"}) {
        TFileSystemProbe one, other;
        EXPECT_EQ(KorekcijaPutanje(line, one), LiteralCommandLinePath(line, other)) << testing::PrintToString(line);
    }

    unsigned long work[3] = {};
    const size_t lengths[3] = {1250, 2500, 5000};
    for (int i = 0; i < 3; ++i) {
        TFileSystemProbe probe;
        EXPECT_EQ(KorekcijaPutanje(LongCommandLine(s, lengths[i]), probe), expected) << lengths[i];
        work[i] = probe.Calls + probe.Resolutions;
        EXPECT_LT(probe.Calls, 40u) << lengths[i];  // each folder listed once; nothing asked one by one
    }
    // Four times the length, at most about four times the work (a square would be sixteen).
    EXPECT_LE(work[2], 5 * work[0]) << work[0] << " " << work[1] << " " << work[2];
    EXPECT_LE(work[1], 3 * work[0]) << work[0] << " " << work[1] << " " << work[2];
}
