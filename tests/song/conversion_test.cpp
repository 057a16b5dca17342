// The mix block's 32-bit sums as 16-bit samples: 8160 units a step, rounded
// to nearest, clipped symmetrically.
#include <gtest/gtest.h>
#include <string.h>
#include "player/block_render.h"
#include "song_fixture.h"

namespace {

struct ConversionCase {
    int32_t sum;
    int16_t sample;
};

const ConversionCase kConversions[] = {
    {0, 0}, {4079, 0}, {4080, 1}, {-4079, 0}, {-4080, -1}, {12239, 1}, {12240, 2},
    {-12240, -2}, {8160 * 1000, 1000}, {267382799, 32767}, {267382800, 32767},
    {-267382799, -32767}, {INT32_MAX, 32767}, {INT32_MIN, -32767},
};

TEST(Conversion, SumsToSamples)
{
    const size_t count = sizeof kConversions / sizeof kConversions[0];
    for (size_t i = 0; i < OutputBlockSamples; i++) {
        MixBlock[i] = kConversions[i % count].sum;
    }
    int16_t out[OutputBlockSamples];
    ConvertMixBlock(out);
    for (size_t i = 0; i < OutputBlockSamples; i++) {
        ASSERT_EQ(kConversions[i % count].sample, out[i]) << "sum " << kConversions[i % count].sum;
    }
}

TEST(Conversion, FillBlockClearsMixesConvertsAndMovesOn)
{
    BuildSong(1, 3, 125);
    RingWriteIndex = 15;
    memset(OutputRing, 0x55, sizeof OutputRing);
    for (int32_t& sum : MixBlock) {
        sum = 8160 * 100;
    }
    // No note yet: a silent block, whatever MixBlock held before.
    FillBlock();
    EXPECT_EQ(0, RingWriteIndex);
    for (int16_t s : OutputRing[15]) {
        ASSERT_EQ(0, s);
    }

    SetCell(0, 1, 0, NoteC4, InstrumentA, 0x50);
    for (int b = 0; b < 4; b++) {
        FillBlock();
    }
    EXPECT_EQ(4, RingWriteIndex);
    int16_t expected[OutputBlockSamples];
    ConvertMixBlock(expected);
    EXPECT_EQ(0, memcmp(expected, OutputRing[3], sizeof expected));
    int peak = 0;
    for (int16_t s : OutputRing[3]) {
        peak = s > peak ? s : peak;
    }
    EXPECT_GT(peak, 1000);
    EXPECT_EQ(0x5555, static_cast<uint16_t>(OutputRing[4][0]));
}

}  // namespace
