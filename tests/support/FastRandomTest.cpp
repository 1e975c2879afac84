// The generator of the overwriting data: fresh data from every system seed, every byte of any length
// filled, and no byte value favoured (a controller that compresses must find nothing to squeeze).
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "support/FastRandom.h"

namespace sweepora {
namespace {

TEST(FastRandom, SystemSeedsDifferAndAFixedSeedRepeats) {
    EXPECT_NE(FastRandom().Next(), FastRandom().Next());
    FastRandom a(42), b(42), zero(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Next(), b.Next());
    EXPECT_NE(zero.Next(), zero.Next());  // a seed of zero does not make a stuck generator
}

TEST(FastRandom, FillsExactlyTheBytesAskedAtAnyAddressAndLength) {
    for (size_t offset : {0, 1, 3}) {
        for (size_t length : {0, 1, 7, 8, 13, 64}) {
            SCOPED_TRACE(std::to_string(offset) + "+" + std::to_string(length));
            std::string buffer(96, '\x5A');
            FastRandom(offset * 100 + length).Fill(buffer.data() + offset, length);
            EXPECT_EQ(buffer.substr(0, offset), std::string(offset, '\x5A'));
            EXPECT_EQ(buffer.substr(offset + length), std::string(96 - offset - length, '\x5A'));
            // Filled: not left as it was (one in 2^(8 length) by chance).
            if (length >= 7) {
                EXPECT_NE(buffer.substr(offset, length), std::string(length, '\x5A'));
            }
        }
    }
}

TEST(FastRandom, EachFillGoesOnWhereTheLastEnded) {
    FastRandom random(7), steps(7);
    std::string first(64, '\0'), second(64, '\0');
    random.Fill(first.data(), first.size());
    random.Fill(second.data(), second.size());
    EXPECT_NE(first, second);
    for (int i = 0; i < 16; ++i) steps.Next();
    EXPECT_EQ(random.Next(), steps.Next());  // a fill takes from the same sequence as Next
}

TEST(FastRandom, EveryByteValueComesAboutEquallyOften) {
    std::string block(1 << 20, '\0');
    FastRandom().Fill(block.data(), block.size());
    std::array<int, 256> counts{};
    for (unsigned char c : block) ++counts[c];
    // 4096 expected each; the spread of a fair source is about 64.
    for (int value = 0; value < 256; ++value) {
        EXPECT_GT(counts[value], 3700) << value;
        EXPECT_LT(counts[value], 4500) << value;
    }
}

}  // namespace
}  // namespace sweepora
