/*
 * Checks the player heap's rules. Allocations need a created heap, and each comes back
 * zero-filled, 8-byte aligned and apart from the others. LimitPlayerHeap caps both the number of
 * allocations and the bytes granted, and a newly created heap has no limit. DestroyPlayerHeap may
 * be called when no heap exists.
 */
#include <gtest/gtest.h>
#include <string.h>
#include "player/player_heap.h"

namespace {

class PlayerHeap : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreatePlayerHeap()); }
    void TearDown() override { DestroyPlayerHeap(); }
};

TEST_F(PlayerHeap, AllocationsAreZeroFilledAlignedAndSeparate)
{
    const uint32_t sizes[] = {1, 7, 64, 4096, 100000};
    uint8_t* blocks[5];
    for (int i = 0; i < 5; i++) {
        blocks[i] = static_cast<uint8_t*>(PlayerAlloc(sizes[i]));
        ASSERT_NE(nullptr, blocks[i]);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[i]) % 8) << "size " << sizes[i];
        // A block overlapping one filled earlier would show that block's 0xA5 here instead of
        // zeros.
        for (uint32_t j = 0; j < sizes[i]; j++)
            ASSERT_EQ(0, blocks[i][j]) << "size " << sizes[i] << " byte " << j;
        memset(blocks[i], 0xA5, sizes[i]);
    }
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(0xA5, blocks[i][sizes[i] - 1]) << "size " << sizes[i];
}

TEST_F(PlayerHeap, LimitRefusesAllocationsAndBytesBeyondIt)
{
    // The first argument caps the number of allocations, the second the total bytes.
    LimitPlayerHeap(2, UINT32_MAX);
    EXPECT_NE(nullptr, PlayerAlloc(16));
    EXPECT_NE(nullptr, PlayerAlloc(16));
    EXPECT_EQ(nullptr, PlayerAlloc(16));
    EXPECT_EQ(nullptr, PlayerAlloc(1));

    LimitPlayerHeap(UINT32_MAX, 100);
    EXPECT_NE(nullptr, PlayerAlloc(60));
    // With 100 bytes: 60 is granted, 50 would reach 110 and is refused, 40 brings the total to
    // exactly 100, and then even 1 byte is refused.
    EXPECT_EQ(nullptr, PlayerAlloc(50));   // a refused request takes nothing from the budget
    EXPECT_NE(nullptr, PlayerAlloc(40));
    EXPECT_EQ(nullptr, PlayerAlloc(1));
}

TEST_F(PlayerHeap, NewHeapHasNoLimit)
{
    LimitPlayerHeap(0, 0);
    EXPECT_EQ(nullptr, PlayerAlloc(1));
    DestroyPlayerHeap();
    ASSERT_TRUE(CreatePlayerHeap());
    EXPECT_NE(nullptr, PlayerAlloc(1 << 20));
}

TEST(PlayerHeapLifetime, NothingIsAllocatedWithoutAHeapAndDestroyingNoneIsHarmless)
{
    DestroyPlayerHeap();
    DestroyPlayerHeap();
    EXPECT_EQ(nullptr, PlayerAlloc(16));
}

}  // namespace
