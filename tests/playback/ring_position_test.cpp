#include <gtest/gtest.h>
#include <stdint.h>
#include "player/ring_position.h"

namespace {

// Ring passes n = 65536 lies just past the wrap of the 32-bit byte count, so
// the counts of n = 65535 and 65536 sit on either side of it.
const uint64_t kPasses[] = {0, 1, 2, 1000, 65534, 65535, 65536, 65537, 131071, 131072, 4000000};
const uint32_t kOffsets[] = {0, 1, 2, 4, 2047, 4092, 4095};

TEST(RingPosition, EveryByteOfBlockKNamesBlockKWhateverThePass)
{
    for (uint64_t n : kPasses)
        for (uint32_t k = 0; k < 16; k++)
            for (uint32_t j : kOffsets) {
                uint32_t count = uint32_t(65536 * n + 4096 * k + j);
                ASSERT_EQ(int32_t(k), RingBlockAt(count)) << "n " << n << " k " << k << " j " << j;
            }
}

// A device counting on through the wrap: every 4096 bytes the block moves on
// by exactly one, 15 going to 0, with no jump where the count restarts at 0.
TEST(RingPosition, BlocksFollowInOrderAcrossTheWrap)
{
    uint32_t count = 0xFFFFFFFFu - 20 * 4096 + 1;  // block 12, 20 blocks before the wrap
    int32_t block = RingBlockAt(count);
    EXPECT_EQ(12, block);
    for (int step = 0; step < 40; step++) {
        uint32_t next = count + 4096;  // wraps on the 20th step
        EXPECT_EQ((block + 1) % 16, RingBlockAt(next)) << "from count " << count;
        count = next;
        block = RingBlockAt(count);
    }
    EXPECT_LT(count, 0x100000u);  // it did wrap
}

TEST(RingPosition, LastBytesBeforeTheWrapAndFirstAfterIt)
{
    struct Case { uint32_t count; int32_t block; };
    const Case cases[] = {
        {0xFFFFFFFFu, 15}, {0xFFFFF000u, 15}, {0xFFFFEFFFu, 14},
        {0x00000000u, 0},  {0x00000FFFu, 0},  {0x00001000u, 1},
        {0x0000FFFFu, 15}, {0x00010000u, 0},  {0x7FFFF000u, 15}, {0x80000000u, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.block, RingBlockAt(c.count)) << std::hex << c.count;
}

}  // namespace
