#include <gtest/gtest.h>
#include <string.h>
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/xm_loader.h"
#ifdef _WIN32
#include "player/win32/resource_source.h"
#endif

namespace {

const uint8_t kImage[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

struct ReadCase {
    int32_t start;
    uint32_t count;
    int copied;
    int32_t positionAfter;
};

const ReadCase kReads[] = {
    {0, 4, 4, 4},     // inside
    {6, 4, 4, 10},    // up to the last byte
    {8, 4, 2, 12},    // runs past the end: copies what remains, moves by count
    {3, 10, 7, 13},
    {10, 1, 0, 11},   // at the end: nothing
    {12, 3, 0, 15},   // beyond the end: nothing, still moves
    {0, 0, 0, 0},
};

TEST(ModuleSource, ReadCopiesWhatRemainsAndMovesByCount)
{
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " count " << c.count);
        OpenMemorySource(kImage, sizeof kImage);
        Source.readPosition = c.start;
        uint8_t destination[16];
        memset(destination, 0xCC, sizeof destination);
        ReadSource(destination, c.count);
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(i < c.copied ? kImage[c.start + i] : 0xCC, destination[i]) << "byte " << i;
        EXPECT_EQ(c.positionAfter, Source.readPosition);
    }
}

struct SeekCase {
    int32_t start;
    int64_t distance;
    bool relative;
    int32_t positionAfter;
};

const SeekCase kSeeks[] = {
    {4, 10, false, 10},   // the end itself is a valid position
    {4, 0, false, 0},
    {4, 11, false, 4},    // beyond the end: ignored
    {4, -1, false, 4},
    {12, -3, true, 9},    // back from beyond the end into the image
    {12, -1, true, 12},   // still beyond: ignored
    {4, -5, true, 4},     // before the start: ignored
    {4, 6, true, 10},
    {4, int64_t(60) + 0xFFFFFFFFu, false, 4},   // a 32-bit header size that wraps
};

TEST(ModuleSource, SeekTakesOnlyTargetsInsideTheImage)
{
    for (const SeekCase& c : kSeeks) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " distance " << c.distance
                                        << (c.relative ? " relative" : " absolute"));
        OpenMemorySource(kImage, sizeof kImage);
        Source.readPosition = c.start;
        SeekSource(c.distance, c.relative);
        EXPECT_EQ(c.positionAfter, Source.readPosition);
    }
}

// Reads far past the end must not carry the cursor round to a negative
// position, from which the next read would copy from before the image.
TEST(ModuleSource, CursorFarPastTheEndStaysPastIt)
{
    OpenMemorySource(kImage, sizeof kImage);
    Source.readPosition = INT32_MAX - 2;
    uint8_t destination[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    for (int i = 0; i < 3; i++)
        ReadSource(destination, 0xFFFFFFFFu);
    EXPECT_EQ(INT32_MAX, Source.readPosition);
    ReadSource(destination, 4);
    EXPECT_EQ(0xCC, destination[0]);
    EXPECT_EQ(INT32_MAX, Source.readPosition);
}

TEST(ModuleSource, EmptyImageDeliversNothing)
{
    OpenMemorySource(nullptr, 0);
    uint8_t destination[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    ReadSource(destination, 4);
    EXPECT_EQ(0xCC, destination[0]);
    EXPECT_EQ(4, Source.readPosition);
    SeekSource(0, false);
    EXPECT_EQ(0, Source.readPosition);
}

}  // namespace

#ifdef _WIN32
namespace {

// The test program carries no module resource: the source is an empty image,
// and the load then fails on its song length.
TEST(ResourceSource, MissingResourceReadsAsEmptyImage)
{
    Source.readPosition = 5;
    OpenResourceSource(2, nullptr);
    EXPECT_EQ(0, Source.imageSize);
    EXPECT_EQ(0, Source.readPosition);
    uint8_t destination[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    ReadSource(destination, 4);
    EXPECT_EQ(0xCC, destination[0]);
    ASSERT_TRUE(CreatePlayerHeap());
    OpenResourceSource(2, nullptr);
    EXPECT_FALSE(LoadModule());
    DestroyPlayerHeap();
}

}  // namespace
#endif
