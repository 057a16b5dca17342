// The mix block's 32-bit sums as 16-bit samples: 8160 units a step, rounded
// to nearest, clipped symmetrically.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <vector>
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
    int16_t block[OutputBlockSamples];
    ConvertMixBlock(block);
    int16_t scalar[OutputBlockSamples];
    ConvertSumsScalar(MixBlock, scalar, OutputBlockSamples);
    for (size_t i = 0; i < OutputBlockSamples; i++) {
        ASSERT_EQ(kConversions[i % count].sample, block[i]) << "sum " << kConversions[i % count].sum;
        ASSERT_EQ(kConversions[i % count].sample, scalar[i]) << "scalar, sum " << kConversions[i % count].sum;
    }
}

#ifdef __SSE2__
// The vector path against the scalar one (the only one the i686 build has):
// every rounding edge of the 16-bit range, the clip edges and a spread of
// pseudo-random sums over the whole 32-bit range.
TEST(Conversion, Sse2PathGivesTheScalarPathsSamples)
{
    std::vector<int32_t> sums;
    for (int64_t step = -32768; step <= 32768; step++) {
        const int64_t edge = step * 8160 + 4080;
        for (int64_t sum = edge - 1; sum <= edge; sum++) {
            sums.push_back(int32_t(sum));
        }
    }
    for (int32_t sum : {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX}) {
        sums.push_back(sum);
    }
    uint32_t x = 2463534242u;
    while (sums.size() % 8 != 0 || sums.size() < 200000) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        sums.push_back(int32_t(x));
    }
    std::vector<int16_t> vector(sums.size()), scalar(sums.size());
    ConvertSumsSse2(sums.data(), vector.data(), uint32_t(sums.size()));
    ConvertSumsScalar(sums.data(), scalar.data(), uint32_t(sums.size()));
    for (size_t i = 0; i < sums.size(); i++) {
        ASSERT_EQ(scalar[i], vector[i]) << "sum " << sums[i];
    }
}
#endif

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
    // MixBlock still holds the last block's sums: each sample is its sum over
    // 8160, rounded half away from zero, within +-32767.
    for (size_t i = 0; i < OutputBlockSamples; i++) {
        const long expected = lround(MixBlock[i] / 8160.0);
        ASSERT_EQ(expected > 32767 ? 32767 : expected < -32767 ? -32767 : expected, OutputRing[3][i]) << i;
    }
    int peak = 0;
    for (int16_t s : OutputRing[3]) {
        peak = s > peak ? s : peak;
    }
    EXPECT_GT(peak, 1000);
    EXPECT_EQ(0x5555, static_cast<uint16_t>(OutputRing[4][0]));
}

}  // namespace
