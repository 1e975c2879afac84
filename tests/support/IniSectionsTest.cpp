/*
 * Checks the removal of a named section from INI text with a table of inputs, each giving the text
 * left over and the number of lines dropped. The rows vary line ends, letter case, blanks,
 * repeated sections and look-alike headers.
 */
#include <gmock/gmock.h>

#include "support/IniSections.h"

using namespace sweepora;

TEST(IniSectionsTest, ASectionGoesFromItsHeaderToTheNextAndEveryOtherByteStays) {
    struct Case {
        const char* text;
        const char* section;
        const char* left;
        size_t dropped;
    };
    // The header counts as a dropped line: the first row loses [RecentsMRU], list and times, so 3,
    // and two sections of two lines make 4.
    const Case cases[] = {
        {"[A]\r\na=1\r\n[RecentsMRU]\r\nlist=x\r\ntimes=1\r\n[B]\r\nb=2\r\n", "RecentsMRU", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", 3},
        {"[A]\na=1\n[RecentsMRU]\nlist=x", "RecentsMRU", "[A]\na=1\n", 2},           // last, no final line end
        {"[RecentsMRU]\rlist=x\r[A]\ra=1\r", "recentsmru", "[A]\ra=1\r", 2},           // lone CRs, other case
        {"  [ RecentsMRU ]  \nlist=x\n[A]\n", "RecentsMRU", "[A]\n", 2},                // blanks around the name
        {"[RecentsMRU]\nx=1\n[A]\n[RecentsMRU]\ny=2\n", "RecentsMRU", "[A]\n", 4},     // every occurrence
        {"[RecentsMRUOld]\nx=1\nlist=[RecentsMRU]\n", "RecentsMRU", "[RecentsMRUOld]\nx=1\nlist=[RecentsMRU]\n", 0},
        {"; [RecentsMRU]\nx=1\n", "RecentsMRU", "; [RecentsMRU]\nx=1\n", 0},           // a comment is no header
        {"", "RecentsMRU", "", 0},
    };
    for (const Case& c : cases) {
        // Names the input of the failing row, since all rows share the same two checks.
        SCOPED_TRACE(c.text);
        const IniWithoutSection result = DropIniSection(c.text, c.section);
        EXPECT_EQ(result.text, c.left);
        EXPECT_EQ(result.linesDropped, c.dropped);
    }
}
