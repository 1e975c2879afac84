#include <gtest/gtest.h>

#include <functional>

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

// Lines that repeat folders, "..", missing folders and names no folder can have, as a hostile entry may:
// each gives the literal walk's result, and four times the length costs at most about four times the work
// (the text from each start resolved anew at each of its separators made it grow with the cube).
TEST(CommandLinePathTest, ARepeatingLineGivesTheLiteralResultWithWorkThatGrowsWithItsLength) {
    ScratchFolder scratch;
    const std::wstring& s = scratch.Path();
    MakeFolder(scratch / L"Program Files\\Vendor App");
    MakeFolder(scratch / L"work");
    WriteFileBytes(scratch / L"Program Files\\Vendor App\\app.exe", "MZ");
    CurrentFolderScope current(scratch / L"work");
    const std::wstring app = s + L"\\Program Files\\Vendor App\\app.exe";
    const std::wstring drive = s.substr(0, 3), leaf = s.substr(s.rfind(L'\\') + 1);
    auto repeating = [&](std::wstring head, std::wstring unit) {
        return [=](size_t length) { return RepeatingCommandLine(head, unit, length, app); };
    };
    // Missing folders one below the other, then as many ".." back out.
    auto deep = [&](size_t length) {
        std::wstring down = RepeatingCommandLine(s + L"\\", L"d\\", length / 2, L"");
        return down + RepeatingCommandLine(L"", L"..\\", length - down.size(), app);
    };
    struct Case {
        const char* what;
        std::function<std::wstring(size_t)> line;
    } cases[] = {
        {"a folder and its parent", repeating(drive, L"windows\\..\\")},
        {"the same path again", repeating(L"", drive + L"windows\\..\\")},
        {"the scratch folder through its parent", repeating(s + L"\\", L"..\\" + leaf + L"\\")},
        {"relative folders, missing, and back", repeating(L"", L"work\\nowhere\\..\\..\\")},
        {"a name longer than a name can be", repeating(s + L"\\", std::wstring(300, L'x') + L".\\..\\")},
        {"a name with a colon", repeating(s + L"\\", L"a:b\\..\\")},
        {"names the system may trim", repeating(s + L"\\", L"nowhere. \\. .\\..\\")},
        {"missing folders deep down, then back", deep},
    };
    for (const Case& c : cases) {
        TFileSystemProbe literal, fast;
        EXPECT_EQ(LiteralCommandLinePath(c.line(160), literal), app) << c.what;
        EXPECT_EQ(KorekcijaPutanje(c.line(160), fast), app) << c.what;
        unsigned long long work[2] = {};
        const size_t lengths[2] = {1250, 5000};
        for (int i = 0; i < 2; ++i) {
            TFileSystemProbe probe;
            EXPECT_EQ(KorekcijaPutanje(c.line(lengths[i]), probe), app) << c.what << " " << lengths[i];
            work[i] = probe.Calls + probe.Resolutions + probe.ResolvedCharacters;
        }
        EXPECT_LE(work[1], 5 * work[0]) << c.what << ": " << work[0] << " " << work[1];
    }
}
