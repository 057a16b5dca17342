// The mixer: ramps, interpolation, loops and the guards that keep a voice inside
// its sample and its time, on voices and samples built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/mixer.h"
#include "engine/sample_loop.h"
#include "engine/song_state.h"
#include "module/xm_module.h"

namespace {

// Values planted around a sample's room: a read outside the room that is not
// turned into 0 shows up in the sums.
const int16_t Canary = 30000;
const size_t CanaryValues = 64;

// A sample with its room (length + guard + 2) inside a larger buffer of canaries.
struct TestSample {
    XmSample head{};
    std::vector<int16_t> buffer;
};

void MakeSample(TestSample* sample, const std::vector<int16_t>& values, uint8_t loopType,
                uint32_t loopStart, uint32_t loopLength)
{
    const uint32_t length = (uint32_t)values.size();
    sample->buffer.assign(CanaryValues + length + SampleGuardValues + CanaryValues, Canary);
    int16_t* data = &sample->buffer[CanaryValues];
    for (uint32_t i = 0; i < length + SampleGuardValues; i++)
        data[i] = i < length ? values[i] : 0;
    if (loopType == LoopNone) {
        loopStart = 0;
        loopLength = length;
    }
    const uint32_t loopEnd = loopStart + loopLength;
    if (loopType == LoopForward)
        data[loopEnd] = data[loopStart];
    if (loopType == LoopPingPong)
        data[loopEnd] = data[loopEnd - 1];
    sample->head.length = length;
    sample->head.loopStart = loopStart;
    sample->head.loopLength = loopLength;
    sample->head.loopType = loopType;
    sample->head.data = data;
}

std::vector<int16_t> Constant(size_t count, int16_t value) { return std::vector<int16_t>(count, value); }

const uint64_t One = 1ull << 32;  // one sample value in 32.32

// What a settled voice adds for a constant sample value: 32 x value x target x 64 / 64.
int32_t Settled(int32_t value, int32_t target) { return value * 32 * target; }

class MixerTest : public ::testing::Test {
protected:
    MixerVoice voices[4]{};

    void SetUp() override
    {
        Module.channelCount = 2;
        Song.voices = voices;
        for (int32_t& sum : MixBlock)
            sum = 0;
    }

    // A voice playing forward from a position, its volumes settled at target.
    MixerVoice* Voice(TestSample* sample, uint64_t position, uint64_t step, int32_t target)
    {
        MixerVoice* voice = &voices[0];
        voice->sample = &sample->head;
        voice->position = (uint32_t)(position >> 32);
        voice->positionFraction = (uint32_t)position;
        voice->stepInteger = (uint32_t)(step >> 32);
        voice->stepFraction = (uint32_t)step;
        voice->rightTarget = voice->leftTarget = target;
        voice->rightRampTarget = voice->leftRampTarget = (uint16_t)target;
        voice->rightCurrent = voice->leftCurrent = target * 64;
        return voice;
    }

    static uint64_t Position(const MixerVoice* voice) { return (uint64_t)voice->position << 32 | voice->positionFraction; }
};

// Sums of one interpolated frame: 32 x s0 plus the difference scaled by the top
// 31 bits of the fraction, times the side's current volume, rounded as mixed.
struct InterpolationCase {
    int16_t s0, s1;
    uint32_t fraction;
    int32_t current;
    int32_t sum;
};

const InterpolationCase InterpolationCases[] = {
    {1000, 2000, 0x80000000, 4096, 3072000},
    {-1000, -3000, 0x40000000, 4096, -3072000},
    {0, 1, 0xFFFFFFFF, 8128, 3937},
    {0, -1, 0x00000002, 64, -1},
    {0, -1, 0x00000002, 96, -1},           // a negative product rounds up before the last halving
    {-7, -8, 0xC0000000, 3000, -11625},
    {500, -500, 0x55555555, -28, -2333},   // a current left below 0 by a ramp
    {32767, -32768, 0xFFFFFFFF, 8128, -133169152},
    {12345, -23456, 0x9E3779B9, 1728, -8451000},
};

TEST_F(MixerTest, InterpolatesAndScalesExactly)
{
    for (const InterpolationCase& c : InterpolationCases) {
        SCOPED_TRACE(::testing::Message() << c.s0 << " " << c.s1 << " " << c.fraction << " " << c.current);
        SetUp();
        TestSample sample;
        MakeSample(&sample, {c.s0, c.s1, 0, 0}, LoopNone, 0, 0);
        MixerVoice* voice = Voice(&sample, c.fraction, 64, 0);
        // The first frame uses the current volume as it stands, whatever ramp follows.
        voice->leftCurrent = voice->rightCurrent = c.current;
        MixChannels(0, 1);
        EXPECT_EQ(MixBlock[0], c.sum);
        EXPECT_EQ(MixBlock[1], c.sum);
    }
}

struct RampCase {
    const char* name;
    int32_t fromRight, fromLeft;
    int32_t toRight, toLeft;
    uint32_t frames;
    int32_t rightAfter, leftAfter;
    int32_t rightStepAfter, leftStepAfter;
    uint16_t framesLeftAfter;
};

const RampCase RampCases[] = {
    {"fresh voice", 0, 0, 100, 27, 64, 6400, 1728, 0, 0, 0},
    {"fresh voice, half way", 0, 0, 100, 27, 32, 3200, 864, 100, 27, 32},
    {"ramp ends inside the call", 0, 0, 100, 27, 100, 6400, 1728, 0, 0, 0},
    {"fade out", 6400, 6400, 0, 0, 64, 0, 0, 0, 0, 0},
    {"from 100 towards 0 misses by 28", 100, 100, 0, 0, 64, -28, -28, 0, 0, 0},
    {"and then stays", 100, 100, 0, 0, 200, -28, -28, 0, 0, 0},
    {"settled", 6400, 1728, 100, 27, 64, 6400, 1728, 0, 0, 0},
};

TEST_F(MixerTest, RampsVolumesOver64Frames)
{
    for (const RampCase& c : RampCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TestSample sample;
        MakeSample(&sample, Constant(2000, 1000), LoopNone, 0, 0);
        MixerVoice* voice = Voice(&sample, 0, One, 0);
        voice->rightCurrent = c.fromRight;
        voice->leftCurrent = c.fromLeft;
        voice->rightTarget = c.toRight;
        voice->leftTarget = c.toLeft;
        MixChannels(0, c.frames);
        EXPECT_EQ(voice->rightCurrent, c.rightAfter);
        EXPECT_EQ(voice->leftCurrent, c.leftAfter);
        EXPECT_EQ(voice->rightRampStep, c.rightStepAfter);
        EXPECT_EQ(voice->leftRampStep, c.leftStepAfter);
        EXPECT_EQ(voice->rampFramesLeft, c.framesLeftAfter);
        EXPECT_EQ(Position(voice), c.frames * One);
    }
}

TEST_F(MixerTest, EachFrameUsesTheRampedVolumeBeforeItsStep)
{
    TestSample sample;
    MakeSample(&sample, Constant(2000, 1000), LoopNone, 0, 0);
    MixerVoice* voice = Voice(&sample, 0, One, 0);
    voice->rightTarget = 100;
    voice->leftTarget = 27;
    MixChannels(10, 100);
    // A value of 1000 carries 32000 with its fraction bits; 32000 x 100 x k / 64 = 50000 k.
    for (uint32_t k = 0; k < 100; k++) {
        const int32_t settled = (int32_t)std::min<uint32_t>(k, 64);
        EXPECT_EQ(MixBlock[2 * (10 + k)], 13500 * settled) << k;
        EXPECT_EQ(MixBlock[2 * (10 + k) + 1], 50000 * settled) << k;
    }
    EXPECT_EQ(MixBlock[2 * 9], 0);
    EXPECT_EQ(MixBlock[2 * 110], 0);
}

TEST_F(MixerTest, ATargetThatChangesMidRampStartsANewRamp)
{
    TestSample sample;
    MakeSample(&sample, Constant(2000, 1000), LoopNone, 0, 0);
    MixerVoice* voice = Voice(&sample, 0, One, 0);
    voice->rightTarget = voice->leftTarget = 100;
    MixChannels(0, 32);
    ASSERT_EQ(voice->rightCurrent, 3200);
    voice->rightTarget = 0;
    MixChannels(0, 1);
    EXPECT_EQ(voice->rightRampStep, -50);
    EXPECT_EQ(voice->leftRampStep, 50);  // the unchanged side is planned anew from where it stands
    EXPECT_EQ(voice->rampFramesLeft, 63);
    MixChannels(0, 63);
    EXPECT_EQ(voice->rightCurrent, 0);
    EXPECT_EQ(voice->leftCurrent, 6400);
    EXPECT_EQ(voice->rampFramesLeft, 0);
}

struct ForwardLoopCase {
    uint64_t start;
    uint64_t step;
    uint64_t after;  // one frame later
};

// Loop from 100, length 10 (end 110), in a sample of 120 values.
const ForwardLoopCase ForwardLoopCases[] = {
    {109 * One + 0x1234, 4 * One, 103 * One + 0x1234},  // overshoot by 3
    {109 * One, 21 * One, 100 * One},                   // by 20: modulo the loop length
    {108 * One + 0x80000000, 2 * One, 100 * One + 0x80000000},  // exactly on the end
};

TEST_F(MixerTest, ForwardLoopWrapsByTheOvershoot)
{
    for (const ForwardLoopCase& c : ForwardLoopCases) {
        SetUp();
        TestSample sample;
        MakeSample(&sample, Constant(120, 100), LoopForward, 100, 10);
        MixerVoice* voice = Voice(&sample, c.start, c.step, 64);
        MixChannels(0, 1);
        EXPECT_EQ(Position(voice), c.after) << std::hex << c.start;
        EXPECT_EQ(voice->sample, &sample.head);
    }
}

TEST_F(MixerTest, PingPongLoopMirrorsAtBothEnds)
{
    TestSample sample;
    MakeSample(&sample, Constant(120, 100), LoopPingPong, 100, 10);
    MixerVoice* voice = Voice(&sample, 109 * One, One, 64);
    MixChannels(0, 1);
    EXPECT_EQ(Position(voice), 109 * One + 0xFFFFFFFF);
    EXPECT_EQ(voice->backward, 1);
    MixChannels(1, 9);
    EXPECT_EQ(Position(voice), 100 * One + 0xFFFFFFFF);
    MixChannels(10, 1);
    EXPECT_EQ(Position(voice), 100 * One);
    EXPECT_EQ(voice->backward, 0);
    for (uint32_t frame = 0; frame < 11; frame++)
        EXPECT_EQ(MixBlock[2 * frame], Settled(100, 64));  // constant sample: no seam
}

// The mirrors as the loop's description reads, one at a time, with the 32-bit
// unsigned position: the closed form must agree with it everywhere.
uint64_t MirrorOneByOne(uint64_t position, uint32_t loopStart, uint32_t loopLength, uint8_t* backward)
{
    const uint32_t loopEnd = loopStart + loopLength;
    for (;;) {
        if (!*backward) {
            position = ((uint64_t)loopEnd << 33) - 1 - position;
            *backward = 1;
            if (!((uint32_t)(position >> 32) < loopStart))
                return position;
        } else {
            position = ((uint64_t)loopStart << 33) - 1 - position;
            *backward = 0;
            if (!((uint32_t)(position >> 32) - loopStart >= loopLength))
                return position;
        }
    }
}

TEST(SampleLoop, PingPongMirrorsAgreeWithOneByOne)
{
    struct Loop { uint32_t start, length; };
    const Loop loops[] = {{0, 1}, {0, 10}, {1, 1}, {5, 3}, {100, 10}, {100, 1}, {3000, 7}};
    uint64_t seed = 12345;
    auto next = [&seed] { seed = seed * 6364136223846793005ull + 1442695040888963407ull; return seed; };
    int checked = 0;
    for (const Loop& loop : loops) {
        XmSample sample{};
        sample.loopStart = loop.start;
        sample.loopLength = loop.length;
        sample.length = loop.start + loop.length;
        sample.loopType = LoopPingPong;
        const uint64_t bases[] = {0, (uint64_t)loop.start << 32, (uint64_t)(loop.start + loop.length) << 32};
        for (uint64_t base : bases)
            for (int i = 0; i < 400; i++) {
                // Offsets up to 2^44 units either way: near and far, wrapped below 0 too.
                const uint64_t random = next();
                const uint64_t offset = (random >> 20) >> (random & 31);
                const uint64_t position = random & 0x80000 ? base + offset : base - offset;
                for (uint8_t direction = 0; direction < 2; direction++) {
                    uint8_t expectedBackward = direction, backward = direction;
                    const uint64_t expected = MirrorOneByOne(position, loop.start, loop.length, &expectedBackward);
                    const uint64_t actual = BouncePingPongLoop(position, &sample, &backward);
                    ASSERT_EQ(actual, expected) << std::hex << position << " loop " << std::dec << loop.start
                                                << "+" << loop.length << " dir " << int(direction);
                    ASSERT_EQ(backward, expectedBackward);
                    checked++;
                }
            }
    }
    EXPECT_EQ(checked, 7 * 3 * 400 * 2);
}

TEST(SampleLoop, PingPongMirrorsAtTheLoopEnds)
{
    XmSample sample{};
    sample.loopStart = 100;
    sample.loopLength = 10;
    sample.length = 120;
    uint8_t backward = 0;
    EXPECT_EQ(BouncePingPongLoop(110 * One, &sample, &backward), 109 * One + 0xFFFFFFFF);
    EXPECT_EQ(backward, 1);
    // Far past the end: mirrored back and forth until inside, 133.5 to 86.5 to 113.5 to 106.5
    // (each mirror less one unit of fraction).
    backward = 0;
    EXPECT_EQ(BouncePingPongLoop(133 * One + 0x80000000, &sample, &backward), 106 * One + 0x7FFFFFFF);
    EXPECT_EQ(backward, 1);
}

TEST(SampleLoop, PingPongComparesTheUnsigned32BitPosition)
{
    XmSample sample{};
    sample.loopStart = 100;
    sample.loopLength = 10;
    sample.length = 120;
    // Backwards exactly onto the start: mirrored to 99 + 0xFFFFFFFF, whose distance
    // from the start, as an unsigned number, is not below the loop length, so it
    // is mirrored again about the end.
    uint8_t backward = 1;
    EXPECT_EQ(BouncePingPongLoop(100 * One, &sample, &backward), 120 * One);
    EXPECT_EQ(backward, 1);
    // A loop at 0 overshot by far more than its length: the first mirror wraps
    // below 0, which unsigned is not below the start, and there it stays.
    sample.loopStart = 0;
    backward = 0;
    EXPECT_EQ(BouncePingPongLoop(307 * One, &sample, &backward), 0xFFFFFEE0ull * One + 0xFFFFFFFF);
    EXPECT_EQ(backward, 1);
}

TEST_F(MixerTest, SampleWithoutLoopEndsItsVoice)
{
    TestSample sample;
    MakeSample(&sample, Constant(10, 500), LoopNone, 0, 0);
    MixerVoice* voice = Voice(&sample, 0, One, 64);
    MixChannels(0, 100);
    EXPECT_EQ(voice->sample, nullptr);
    EXPECT_EQ(Position(voice), 0u);
    for (uint32_t frame = 0; frame < 100; frame++)
        EXPECT_EQ(MixBlock[2 * frame], frame < 10 ? Settled(500, 64) : 0) << frame;
}

TEST_F(MixerTest, EmptySampleStopsAtTheFirstCall)
{
    XmSample empty{};
    MixerVoice* voice = &voices[0];
    voice->sample = &empty;
    voice->rightTarget = voice->leftTarget = 64;
    MixChannels(0, 64);
    EXPECT_EQ(voice->sample, nullptr);
    for (int32_t sum : MixBlock)
        ASSERT_EQ(sum, 0);
}

TEST_F(MixerTest, NoSoundingVoiceLeavesTheBlockAlone)
{
    for (uint32_t i = 0; i < MixBlockFrames * 2; i++)
        MixBlock[i] = (int32_t)i - 7;
    MixChannels(0, MixBlockFrames);
    for (uint32_t i = 0; i < MixBlockFrames * 2; i++)
        ASSERT_EQ(MixBlock[i], (int32_t)i - 7);
}

TEST_F(MixerTest, APositionPastTheEndIsSilentAndKept)
{
    TestSample sample;
    MakeSample(&sample, Constant(10, 500), LoopNone, 0, 0);
    MixerVoice* voice = Voice(&sample, 20 * One + 5, One, 64);
    MixChannels(0, 16);
    EXPECT_EQ(voice->sample, &sample.head);
    EXPECT_EQ(Position(voice), 20 * One + 5);
    for (int32_t sum : MixBlock)
        ASSERT_EQ(sum, 0);
}

TEST_F(MixerTest, VoicesAddUpInTheBlock)
{
    TestSample low, high;
    MakeSample(&low, Constant(100, 100), LoopNone, 0, 0);
    MakeSample(&high, Constant(100, -300), LoopNone, 0, 0);
    Voice(&low, 0, One, 64);
    voices[3] = voices[0];
    voices[3].sample = &high.head;
    MixChannels(0, 8);
    for (uint32_t frame = 0; frame < 8; frame++)
        EXPECT_EQ(MixBlock[2 * frame], Settled(100 - 300, 64));
}

TEST_F(MixerTest, ZeroStepPlaysAt40Hz)
{
    const uint64_t steps[] = {0, 31};  // both too small to count frames with
    for (uint64_t step : steps) {
        SetUp();
        TestSample sample;
        MakeSample(&sample, Constant(100, 1), LoopNone, 0, 0);
        MixerVoice* voice = Voice(&sample, 0, step, 64);
        MixChannels(0, 1000);
        EXPECT_EQ(voice->stepFraction, 3579136u);
        EXPECT_EQ(Position(voice), 1000ull * 3579136);
    }
    // 32 units per frame is slow but countable: kept as it is.
    TestSample sample;
    MakeSample(&sample, Constant(100, 1), LoopNone, 0, 0);
    MixerVoice* voice = Voice(&sample, 0, 32, 64);
    MixChannels(0, 1000);
    EXPECT_EQ(voice->stepFraction, 32u);
    EXPECT_EQ(Position(voice), 32000u);
}

TEST_F(MixerTest, FarBoundaryAtSlowStepDoesNotOverflowTheFrameCount)
{
    // 32 units a frame to a boundary 32 values away: 2^32 frames, which in 32
    // bits would read as 0 and end the voice at once.
    TestSample sample;
    MakeSample(&sample, Constant(32, 1000), LoopNone, 0, 0);
    MixerVoice* voice = Voice(&sample, 0, 32, 64);
    MixChannels(0, 1024);
    EXPECT_EQ(voice->sample, &sample.head);
    EXPECT_EQ(Position(voice), 1024u * 32);
    EXPECT_EQ(MixBlock[2 * 1023], Settled(1000, 64));
}

TEST_F(MixerTest, FastVoiceStopsAtTheEndOfItsSample)
{
    // About 298 values a frame (the Amiga period floor of 1): the frame count must
    // use the whole shifted step, or the voice reads far past its 1000 values.
    TestSample sample;
    MakeSample(&sample, Constant(1000, 1000), LoopNone, 0, 0);
    MixerVoice* voice = Voice(&sample, 0, 298 * One + 1204022498, 64);
    MixChannels(0, 64);
    EXPECT_EQ(voice->sample, nullptr);
    for (uint32_t frame = 0; frame < 64; frame++)
        EXPECT_EQ(MixBlock[2 * frame], frame < 4 ? Settled(1000, 64) : 0) << frame;
}

TEST_F(MixerTest, OneValueLoopNearItsEndKeepsPlaying)
{
    // The fraction 10 units short of the loop end: the shifted distance is 0, and
    // without a frame the boundary would put the voice back where it was, for ever.
    TestSample sample;
    MakeSample(&sample, {700}, LoopForward, 0, 1);
    MixerVoice* voice = Voice(&sample, 0xFFFFFFF6, 0x100000, 64);
    MixChannels(0, 16);
    EXPECT_EQ(Position(voice), 0xFFFFF6u);
    for (uint32_t frame = 0; frame < 16; frame++)
        EXPECT_EQ(MixBlock[2 * frame], Settled(700, 64)) << frame;
}

TEST_F(MixerTest, BackwardVoiceBelowALoopAtZeroReadsNothingOutside)
{
    // A step of 63 units counted as 32: the segment to the loop start at 0 runs
    // about 50 frames past it, at index 0xFFFFFFFF. Those reads must be 0.
    TestSample sample;
    MakeSample(&sample, Constant(8, 0), LoopPingPong, 0, 8);
    MixerVoice* voice = Voice(&sample, 3200, 63, 64);
    voice->backward = 1;
    MixChannels(0, 200);
    for (uint32_t frame = 0; frame < 200; frame++)
        ASSERT_EQ(MixBlock[2 * frame], 0) << frame;
    EXPECT_EQ(voice->sample, &sample.head);
}

TEST_F(MixerTest, BackwardVoiceFarOutsideItsSampleReadsZeros)
{
    // A position left from a longer sample, playing backwards towards a loop of 8.
    TestSample sample;
    MakeSample(&sample, Constant(8, 0), LoopPingPong, 0, 8);
    MixerVoice* voice = Voice(&sample, 60 * One, 3 * One, 64);
    voice->backward = 1;
    MixChannels(0, 1024);
    for (int32_t sum : MixBlock)
        ASSERT_EQ(sum, 0);
}

TEST_F(MixerTest, RandomVoicesReadNothingOutsideTheirSample)
{
    // Silent samples amid canaries: whatever state a voice is left in (any
    // position, fraction, direction, step and loop), the sums must stay 0 and
    // every call must end.
    uint64_t seed = 99;
    auto next = [&seed] { seed = seed * 6364136223846793005ull + 1442695040888963407ull; return (uint32_t)(seed >> 32); };
    for (int round = 0; round < 3000; round++) {
        SetUp();
        TestSample sample;
        const uint32_t length = next() % 40;
        const uint8_t loopType = (uint8_t)(next() % 4);
        const uint32_t loopStart = length ? next() % length : 0;
        const uint32_t loopLength = length - loopStart ? 1 + next() % (length - loopStart) : 0;
        MakeSample(&sample, Constant(length, 0), loopLength ? loopType : (uint8_t)LoopNone, loopStart, loopLength);
        MixerVoice* voice = &voices[next() % 4];
        voice->sample = &sample.head;
        const uint32_t reach = next() % 3;  // near the sample, anywhere, or wrapped just below 0
        voice->position = reach == 0 ? next() % (length + 8) : reach == 1 ? next() : 0u - next() % 8;
        voice->positionFraction = next();
        voice->stepInteger = next() % 4 == 0 ? next() : next() % 4;
        voice->stepFraction = next();
        voice->backward = (uint8_t)(next() % 2);
        voice->rightTarget = (int32_t)(next() % 128);
        voice->leftTarget = (int32_t)(next() % 128);
        voice->rightCurrent = (int32_t)(next() % 16384) - 8192;
        voice->leftCurrent = (int32_t)(next() % 16384) - 8192;
        const uint32_t first = next() % MixBlockFrames;
        MixChannels(first, 1 + next() % (MixBlockFrames - first));
        for (uint32_t i = 0; i < MixBlockFrames * 2; i++)
            ASSERT_EQ(MixBlock[i], 0) << "round " << round << " frame " << i / 2;
    }
}

}  // namespace
