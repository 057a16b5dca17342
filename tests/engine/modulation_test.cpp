// Envelopes, oscillators, periods, steps and final volumes, with the numbers
// that the player's sound depends on.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "engine/channel_state.h"
#include "engine/mixer.h"
#include "engine/modulation.h"
#include "engine/song_state.h"
#include "module/xm_module.h"

namespace {

const double Pi = 3.14159265358979323846;

// Rebuilds both sine tables from their formulas and compares them entry by entry. The vibrato
// table's 32 entries span half a sine of height 127, so entry 16 is 127. The automatic vibrato
// table's 65 entries span a quarter sine up to its peak, so entry 64 is 64.
TEST(ModulationTables, SinesAreRoundedFromTheirFormulas)
{
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(VibratoSineTable[i], lround(127 * sin(Pi * i / 32))) << i;
    for (int i = 0; i < 65; i++)
        EXPECT_EQ(AutoVibratoSineTable[i], lround(64 * sin(Pi * i / 128))) << i;
}

// ---- Envelopes --------------------------------------------------------------

struct Point { uint16_t x, y; };

// Copies at most XmEnvelopePoints points but stores the caller's count as given. A test can
// therefore set a count above the points that were copied.
XmInstrument VolumeEnvelopeOf(const std::vector<Point>& points, uint8_t type,
                              uint8_t sustain = 0, uint8_t loopStart = 0, uint8_t loopEnd = 0)
{
    XmInstrument instrument{};
    for (size_t i = 0; i < points.size() && i < XmEnvelopePoints; i++)
        instrument.volumeEnvelope[i] = {points[i].x, points[i].y};
    instrument.volumePointCount = (uint8_t)points.size();
    instrument.volumeType = type;
    instrument.volumeSustainPoint = sustain;
    instrument.volumeLoopStart = loopStart;
    instrument.volumeLoopEnd = loopEnd;
    return instrument;
}

// A channel just after an instrument reset.
ChannelState ResetChannel()
{
    // A channel as an instrument reset leaves it: volume envelope output 64, panning envelope
    // output 32, and fadeout 65536. In the final-volume cases, 32768 halves the result.
    ChannelState channel{};
    channel.volumeEnvelopeOutput = 64;
    channel.panningEnvelopeOutput = 32;
    channel.fadeoutVolume = 65536;
    return channel;
}

// Steps the volume envelope once per tick and records the output after each step. The first
// recorded value is therefore the output after one step, which in every case equals the first
// point's y.
std::vector<int32_t> VolumeOutputs(ChannelState* channel, const XmInstrument& instrument, int ticks)
{
    std::vector<int32_t> outputs;
    for (int t = 0; t < ticks; t++) {
        StepEnvelope(channel, &instrument, VolumeEnvelope);
        outputs.push_back(channel->volumeEnvelopeOutput);
    }
    return outputs;
}

// Describes one envelope: the points with their x in ticks, the type flags, the sustain and loop
// point indices, the expected output for each tick, and whether the envelope should have ended
// afterwards.
struct EnvelopeCase {
    const char* name;
    std::vector<Point> points;
    uint8_t type, sustain, loopStart, loopEnd;
    std::vector<int32_t> outputs;
    uint8_t endedAfter;
};

// In the first case the value falls 6.4 per tick and is rounded down: 57.6 gives 57 and 44.8 gives
// 44. In the loop case, reaching point 3 at x 6 outputs the loop start's value 20, not 60. With
// equal x values, the output holds 40 from x 5 on, and the envelope has not ended after these
// ticks.
const EnvelopeCase EnvelopeCases[] = {
    {"falls linearly to its last point and holds", {{0, 64}, {10, 0}}, EnvelopeOn, 0, 0, 0,
     {64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0, 0, 0}, 1},
    {"loop from point 1 to point 3", {{0, 0}, {2, 20}, {4, 40}, {6, 60}}, EnvelopeOn | EnvelopeLoop, 0, 1, 3,
     {0, 10, 20, 30, 40, 50, 20, 30, 40, 50, 20, 30}, 0},
    {"sustain holds while the key is down", {{0, 0}, {4, 64}, {8, 32}}, EnvelopeOn | EnvelopeSustain, 1, 0, 0,
     {0, 16, 32, 48, 64, 64, 64, 64, 64, 64}, 0},
    {"equal x values hold the value", {{0, 10}, {5, 40}, {5, 0}, {9, 64}}, EnvelopeOn, 0, 0, 0,
     {10, 16, 22, 28, 34, 40, 40, 40, 40, 40, 40, 40}, 0},
    {"a falling x ends the envelope at the point reached", {{0, 64}, {10, 32}, {5, 0}}, EnvelopeOn, 0, 0, 0,
     {64, 60, 57, 54, 51, 48, 44, 41, 38, 35, 32, 32, 32, 32, 32, 32}, 1},
    {"values above 64 act as 64", {{0, 1000}, {4, 0}}, EnvelopeOn, 0, 0, 0, {64, 48, 32, 16, 0, 0}, 1},
    {"a loop start beyond the points is not taken", {{0, 0}, {2, 20}, {4, 40}}, EnvelopeOn | EnvelopeLoop, 0, 20, 1,
     {0, 10, 20, 30, 40, 40, 40}, 1},
};

// The flags are compared whole. Stepping the volume envelope must set UpdateVolume and nothing
// else on a channel whose flags start at 0.
TEST(StepEnvelope, FollowsItsPointsTickByTick)
{
    for (const EnvelopeCase& c : EnvelopeCases) {
        SCOPED_TRACE(c.name);
        const XmInstrument instrument = VolumeEnvelopeOf(c.points, c.type, c.sustain, c.loopStart, c.loopEnd);
        ChannelState channel = ResetChannel();
        EXPECT_EQ(VolumeOutputs(&channel, instrument, (int)c.outputs.size()), c.outputs);
        EXPECT_EQ(channel.volumeEnvelopeEnded, c.endedAfter);
        EXPECT_EQ(channel.updateFlags, UpdateVolume);
    }
}

// Seven ticks leave the envelope held at the sustain point, x 4 with value 64. After key-off, the
// first tick still outputs 64. The value then falls 8 a tick to 32 at x 8, where the envelope
// ends.
TEST(StepEnvelope, KeyOffReleasesTheSustainPoint)
{
    const XmInstrument instrument = VolumeEnvelopeOf({{0, 0}, {4, 64}, {8, 32}}, EnvelopeOn | EnvelopeSustain, 1);
    ChannelState channel = ResetChannel();
    VolumeOutputs(&channel, instrument, 7);
    channel.keyOff = 1;
    EXPECT_EQ(VolumeOutputs(&channel, instrument, 6), (std::vector<int32_t>{64, 56, 48, 40, 32, 32}));
    EXPECT_EQ(channel.volumeEnvelopeEnded, 1);
}

// The twelve points run from x 0 to x 22, where the value is 55, so outputs[22] is the last point.
// If the 13th point {30, 0} were used, the value would fall after tick 22. Output 29 staying at 55
// shows that the count is cut to 12.
TEST(StepEnvelope, ThirteenPointsActAsTwelve)
{
    // Twelve rising points, a stored count of 13. The 13th point would be read
    // from whatever follows the twelve (here the panning envelope).
    std::vector<Point> points;
    for (uint16_t i = 0; i < 12; i++)
        points.push_back({(uint16_t)(2 * i), (uint16_t)(5 * i)});
    XmInstrument instrument = VolumeEnvelopeOf(points, EnvelopeOn);
    instrument.volumePointCount = 13;
    instrument.panningEnvelope[0] = {30, 0};
    ChannelState channel = ResetChannel();
    const std::vector<int32_t> outputs = VolumeOutputs(&channel, instrument, 30);
    EXPECT_EQ(outputs[22], 55);
    EXPECT_EQ(outputs[29], 55);
    EXPECT_EQ(channel.volumeEnvelopeEnded, 1);
    EXPECT_EQ(EnvelopePointLimit(13), 12);
    EXPECT_EQ(EnvelopePointLimit(255), 12);
    EXPECT_EQ(EnvelopePointLimit(7), 7);
}

// A loop start at or past the point count reads the stored points there. Three
// centre points, the loop closing at point 0, and a stored hard-left point at
// the loop start: taken, the panning sits hard left from the first tick.
TEST(StepEnvelope, LoopStartPastThePointCountReadsTheStoredPoints)
{
    // Each case gives the loop start, the stored point count, and the panning expected on every
    // one of the twelve ticks.
    struct Case { uint8_t loopStart, pointCount; int32_t output; };
    const Case cases[] = {
        {3, 3, 0}, {7, 3, 0}, {10, 3, 0},   // taken
        {11, 3, 32}, {20, 3, 32},           // its successor would be a 13th point
        {11, 12, 0},                        // below the count: an ordinary loop
    };
    // All twelve stored points are centre points 4 ticks apart, except the one at the loop start,
    // which is set to 0. With the loop ending at point 0, the jump to the loop start happens on
    // the first tick. A loop start of 12 or more has no stored point to change.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop start " << int(c.loopStart) << " of " << int(c.pointCount));
        XmInstrument instrument{};
        for (uint16_t i = 0; i < XmEnvelopePoints; i++)
            instrument.panningEnvelope[i] = {(uint16_t)(4 * i), 32};
        if (c.loopStart < XmEnvelopePoints)
            instrument.panningEnvelope[c.loopStart].y = 0;
        instrument.panningPointCount = c.pointCount;
        instrument.panningType = EnvelopeOn | EnvelopeLoop;
        instrument.panningLoopStart = c.loopStart;
        instrument.panningLoopEnd = 0;
        ChannelState channel = ResetChannel();
        std::vector<int32_t> outputs;
        for (int t = 0; t < 12; t++) {
            StepEnvelope(&channel, &instrument, PanningEnvelope);
            outputs.push_back(channel.panningEnvelopeOutput);
        }
        EXPECT_EQ(outputs, std::vector<int32_t>(12, c.output));
    }
}

// A two-point panning envelope that falls 8 a tick from 32 to 0. The volume envelope's output and
// tick must stay as the reset left them, and only UpdatePanning may be set.
TEST(StepEnvelope, PanningUsesItsOwnFields)
{
    XmInstrument instrument{};
    instrument.panningEnvelope[0] = {0, 32};
    instrument.panningEnvelope[1] = {4, 0};
    instrument.panningPointCount = 2;
    instrument.panningType = EnvelopeOn;
    ChannelState channel = ResetChannel();
    std::vector<int32_t> outputs;
    for (int t = 0; t < 6; t++) {
        StepEnvelope(&channel, &instrument, PanningEnvelope);
        outputs.push_back(channel.panningEnvelopeOutput);
    }
    EXPECT_EQ(outputs, (std::vector<int32_t>{32, 24, 16, 8, 0, 0}));
    EXPECT_EQ(channel.panningEnvelopeEnded, 1);
    EXPECT_EQ(channel.volumeEnvelopeOutput, 64);
    EXPECT_EQ(channel.volumeEnvelopeTick, 0);
    EXPECT_EQ(channel.updateFlags, UpdatePanning);
}

// ---- Vibrato and tremolo ----------------------------------------------------

struct WaveformCase {
    // The low nibble selects the vibrato's waveform. Bit 2 only marks the position as kept, so 5
    // plays the ramp of 1.
    uint8_t waveform;  // as stored by E4y: bit 2 only keeps the position
    uint8_t position, speed;
    int8_t depth;
    int32_t value;
    uint8_t nextPosition;
};

// The sine at position 8 reads table value 90, and 15 x 90 >> 5 = 42. At 40 the second half reads
// position 8 negated, and -1350 >> 5 rounds down to -43. The next position is the position plus
// the speed, modulo 64: 60 + 7 gives 3. With speed 0 the position stays where it is.
const WaveformCase WaveformCases[] = {
    {0, 8, 4, 15, 42, 12},      // 15 x 90 >> 5
    {0, 40, 4, 15, -43, 44},    // negated half, rounded down
    {0, 16, 1, -8, -32, 17},    // a negative depth
    {1, 0, 1, 15, 59, 1},       // ramp: 126 at the start
    {1, 32, 1, 15, -1, 33},     //        -2 half way
    {1, 63, 1, 15, -60, 0},     //        -126 at the end
    {5, 10, 1, 8, 21, 11},      // ramp with the keep bit: 8 x 86 >> 5
    {2, 31, 0, 15, 59, 31},     // square
    {3, 32, 0, 15, -60, 32},
    {0, 60, 7, 15, -23, 3},     // the phase wraps at 64
};

// The same cases are run again through the tremolo's fields. The low nibble is set to 2 so that
// any use of it would change the result. The vibrato position must stay at 0, showing that the two
// phases are separate.
TEST(WaveformValue, VibratoAndTremoloWaveforms)
{
    for (const WaveformCase& c : WaveformCases) {
        SCOPED_TRACE(::testing::Message() << int(c.waveform) << " at " << int(c.position));
        ChannelState channel{};
        channel.waveformControl = c.waveform;
        channel.vibratoPosition = c.position;
        channel.vibratoSpeed = c.speed;
        channel.vibratoDepth = c.depth;
        EXPECT_EQ(WaveformValue(&channel, VibratoWaveform), c.value);
        EXPECT_EQ(channel.vibratoPosition, c.nextPosition);

        // The tremolo: the same waveform in the high nibble, its own phase and depth.
        ChannelState tremolo{};
        tremolo.waveformControl = (uint8_t)(c.waveform << 4 | 2);
        tremolo.tremoloPosition = c.position;
        tremolo.tremoloSpeed = c.speed;
        tremolo.tremoloDepth = c.depth;
        EXPECT_EQ(WaveformValue(&tremolo, TremoloWaveform), c.value);
        EXPECT_EQ(tremolo.tremoloPosition, c.nextPosition);
        EXPECT_EQ(tremolo.vibratoPosition, 0);
    }
}

// Over all 64 positions the ramp runs from 126 down to -126 in steps of 4. Positions p and 63 - p
// give opposite values.
TEST(WaveformValue, RampFallsSymmetricallyAboutZero)
{
    ChannelState channel{};
    channel.waveformControl = 1;
    channel.vibratoSpeed = 1;
    channel.vibratoDepth = 32;  // 32 x w >> 5 = w
    for (int p = 0; p < 64; p++)
        EXPECT_EQ(WaveformValue(&channel, VibratoWaveform), 126 - 4 * p) << p;
}

// ---- Automatic vibrato ------------------------------------------------------

struct AutoVibratoCase {
    // Instrument automatic vibrato type used for the case.
    uint8_t type;
    // Starting position in the 256-step phase.
    int32_t position;
    int32_t wave;  // with depth 64 and no sweep the period delta is the waveform value
};

// In the sine, position 200 lies 72 into the negative half. It reads the quarter table at 128 - 72
// = 56, giving 64 sin(56pi/128), which rounds to 63 and becomes -63. Type 2 falls from 0 to -64
// and jumps to 64 at 128. Type 3 rises to 64 at 128 and jumps to -64 at 129. Type 7 gives the same
// value there as type 3.
const AutoVibratoCase AutoVibratoCases[] = {
    {0, 0, 0}, {0, 32, 45}, {0, 64, 64}, {0, 96, 45}, {0, 128, 0}, {0, 160, -45}, {0, 200, -63},
    {1, 0, 64}, {1, 127, 64}, {1, 128, -64},
    {2, 0, 0}, {2, 64, -32}, {2, 127, -64}, {2, 128, 64}, {2, 255, 0},
    {3, 0, 0}, {3, 64, 32}, {3, 128, 64}, {3, 129, -64}, {3, 255, -1},
    {7, 129, -64},
};

// Every case also checks that the position advances by the rate modulo 256: 200 + 200 gives 144.
// Only UpdateFrequency may be set.
TEST(AutoVibrato, WaveformsByType)
{
    for (const AutoVibratoCase& c : AutoVibratoCases) {
        SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " at " << c.position);
        XmInstrument instrument{};
        instrument.vibratoType = c.type;
        instrument.vibratoDepth = 64;
        instrument.vibratoRate = 200;
        ChannelState channel{};
        channel.autoVibratoPosition = c.position;
        channel.periodDelta = 1000;
        AutoVibrato(&channel, &instrument);
        EXPECT_EQ(channel.periodDelta, 1000 + c.wave);
        EXPECT_EQ(channel.autoVibratoPosition, (c.position + 200) % 256);
        EXPECT_EQ(channel.updateFlags, UpdateFrequency);
    }
}

// With a sweep of 4, the depth grows by 64 / 4 = 16 a tick from 0 and reaches the full 64 on the
// fifth tick. The sweep counter stops at 4 instead of counting on.
TEST(AutoVibrato, SweepGrowsTheDepthOverItsTicks)
{
    XmInstrument instrument{};
    instrument.vibratoType = 1;  // square: +64 on the first half
    instrument.vibratoDepth = 64;
    instrument.vibratoSweep = 4;
    ChannelState channel{};
    std::vector<int32_t> deltas;
    for (int tick = 0; tick < 7; tick++) {
        channel.periodDelta = 0;
        AutoVibrato(&channel, &instrument);
        deltas.push_back(channel.periodDelta);
    }
    EXPECT_EQ(deltas, (std::vector<int32_t>{0, 16, 32, 48, 64, 64, 64}));
    EXPECT_EQ(channel.autoVibratoSweepCount, 4);
}

// Depth 3 on a small negative sine value checks that the >> 6 scaling rounds towards minus
// infinity.
TEST(AutoVibrato, NegativeDepthsRoundDown)
{
    XmInstrument instrument{};
    instrument.vibratoType = 0;
    instrument.vibratoDepth = 3;
    ChannelState channel{};
    channel.autoVibratoPosition = 130;  // -3 x 3 = -9, >> 6 gives -1
    AutoVibrato(&channel, &instrument);
    EXPECT_EQ(channel.periodDelta, -1);
}

// ---- Periods and steps ------------------------------------------------------

class PitchTest : public ::testing::Test {
protected:
    // Module is global and shared by every test, so the table choice is cleared after each one.
    void TearDown() override { Module.flags = 0; }
    static void UseLinearTable(bool linear) { Module.flags = linear ? LinearFrequencyTable : 0; }
};

struct PeriodCase {
    bool linear;
    int32_t note, finetune;
    int32_t period;
};

// The linear cases fit 7680 - 64 x note - finetune / 2, with the halving truncated towards 0. Note
// 48 with finetune 127 gives 4608 - 63 = 4545, and finetune -3 gives 4609. Amiga note 0 is 16
// times note 48's 1712.
const PeriodCase PeriodCases[] = {
    {true, 48, 0, 4608}, {true, 60, 0, 3840}, {true, 36, 0, 5376},
    {true, 48, 127, 4545}, {true, 48, -128, 4672}, {true, 48, -3, 4609},
    {true, -12, 0, 8448},
    {false, 48, 0, 1712}, {false, 60, 0, 856}, {false, 0, 0, 27392},
    {false, 48, 64, 1664}, {false, 48, -64, 1763}, {false, 0, 16, 27200},
    {false, -12, 16, 54400},
};

TEST_F(PitchTest, NotePeriodInBothTables)
{
    for (const PeriodCase& c : PeriodCases) {
        UseLinearTable(c.linear);
        EXPECT_EQ(NotePeriod(c.note, c.finetune), c.period)
            << (c.linear ? "linear " : "Amiga ") << c.note << " " << c.finetune;
    }
}

TEST_F(PitchTest, AmigaPeriodUsesTheSinglePrecisionTwelfth)
{
    EXPECT_EQ(AmigaPeriod(48), 1712);
    EXPECT_EQ(AmigaPeriod(0), 27392);
    // With an exact 1/12 these would be 24403 and 292511.
    EXPECT_EQ(AmigaPeriod(2), 24404);
    EXPECT_EQ(AmigaPeriod(-41), 292512);
    // A note beyond the table gives period 0.
    EXPECT_EQ(AmigaPeriod(300), 0);
}

// Steps are frequency / 48000 in 32.32: the literals are floor(f x 2^32 / 48000)
// worked out in exact rational arithmetic, split into whole and fraction parts.
struct StepCase {
    const char* name;
    bool linear;
    int32_t period, periodDelta;
    uint32_t stepInteger, stepFraction;
};

// The linear pitch doubles every 768 period units: 3840 is 768 below 4608 and plays at 16726 Hz.
// An Amiga period P plays at 8363 x 1712 / P Hz, so P = 1 gives 14317456 Hz. 40 Hz gives 40 x 2^32
// / 48000 = 3579139.4, so its fraction is 3579139.
const StepCase StepCases[] = {
    {"middle C, 8363 Hz", true, 4608, 0, 0, 748308572},
    {"an octave up, 16726 Hz", true, 3840, 0, 0, 1496617145},
    {"an octave down, 4181 Hz: just below 4181.5", true, 5376, 0, 0, 374109547},
    {"finetune 127, 8852 Hz", true, 4545, 0, 0, 792063552},
    {"finetune -128, 7894 Hz", true, 4672, 0, 0, 706343163},
    {"a positive delta raises the linear pitch, 8860 Hz", true, 4608, 64, 0, 792779380},
    {"a frequency that rounds to 0", true, 30000, 0, 0, 0},
    {"far above hearing: kept to 32 bits, 2^32 - 1 Hz", true, 1, 100000, 89478, 2084401315},
    {"Amiga middle C, 8363 Hz", false, 1712, 0, 0, 748308572},
    {"Amiga an octave up, 16726 Hz", false, 856, 0, 0, 1496617145},
    {"a positive delta lowers the Amiga pitch, 8358 Hz", false, 1712, 1, 0, 747861180},
    {"the Amiga period floor of 1, 14317456 Hz", false, 1, 0, 298, 1204022498},
    {"a period of 0 plays at 40 Hz", false, 0, 0, 0, 3579139},
    {"as does a delta down to 0", true, 5, -5, 0, 3579139},
    {"or below", true, -100, 0, 0, 3579139},
};

TEST_F(PitchTest, StepForPeriod)
{
    for (const StepCase& c : StepCases) {
        SCOPED_TRACE(c.name);
        UseLinearTable(c.linear);
        ChannelState channel{};
        channel.period = c.period;
        channel.periodDelta = c.periodDelta;
        MixerVoice voice{};
        StepForPeriod(&channel, &voice);
        EXPECT_EQ(voice.stepInteger, c.stepInteger);
        EXPECT_EQ(voice.stepFraction, c.stepFraction);
    }
}

// A single worked case: 8363 x 2^32 / 48000 = 748308572.3, and all of it fits in the fraction.
TEST_F(PitchTest, MiddleCStepsBy8363Over48000)
{
    UseLinearTable(true);
    ChannelState channel{};
    channel.period = 4608;
    MixerVoice voice{};
    StepForPeriod(&channel, &voice);
    EXPECT_EQ(voice.stepInteger, 0u);
    EXPECT_EQ(voice.stepFraction, 748308572u);
}

// ---- Final volume and panning -----------------------------------------------

struct VolumeCase {
    const char* name;
    int32_t volume, volumeDelta, envelope, globalVolume, fadeout;
    // FinalVolume clamps the sum of volume and tremolo delta to 0..64. The case 64 + 59 therefore
    // equals full volume, and 10 - 59 gives silence.
    int32_t finalVolume, right, left;  // side volumes at panning 128: x 128 / 255 and x 127 / 255, rounded down
};

// Full volume gives 127 and volume 32 gives 63, which is 63.5 rounded down. At panning 128 the
// right side is 127 x 128 / 255 = 63.7 and the left 127 x 127 / 255 = 63.2, so both are 63. Volume
// 3 gives 5, rounded down from 5.95.
const VolumeCase VolumeCases[] = {
    {"full", 64, 0, 64, 64, 65536, 127, 63, 63},
    {"half fadeout", 64, 0, 64, 64, 32768, 63, 31, 31},
    {"half volume", 32, 0, 64, 64, 65536, 63, 31, 31},
    {"global volume 0", 64, 0, 64, 0, 65536, 0, 0, 0},
    {"tremolo at full depth on volume 64", 64, 59, 64, 64, 65536, 127, 63, 63},
    {"tremolo below 0", 10, -59, 64, 64, 65536, 0, 0, 0},
    {"tremolo within range", 40, -8, 64, 64, 65536, 63, 31, 31},
    {"quarter envelope and global volume", 64, 0, 16, 16, 65536, 7, 3, 3},
    {"volume 3", 3, 0, 64, 64, 65536, 5, 2, 2},
};

TEST(FinalVolume, ScalesAndClampsTheTremoloSum)
{
    for (const VolumeCase& c : VolumeCases) {
        SCOPED_TRACE(c.name);
        Song.globalVolume = c.globalVolume;
        ChannelState channel{};
        channel.volume = c.volume;
        channel.volumeDelta = c.volumeDelta;
        channel.volumeEnvelopeOutput = c.envelope;
        channel.fadeoutVolume = c.fadeout;
        MixerVoice voice{};
        voice.finalPanning = 128;
        FinalVolume(&channel, &voice);
        EXPECT_EQ(voice.finalVolume, c.finalVolume);
        EXPECT_EQ(voice.rightTarget, c.right);
        EXPECT_EQ(voice.leftTarget, c.left);
    }
}

TEST(FinalVolume, FullVolumeAtTheCentreGives63AtEachSide)
{
    Song.globalVolume = 64;
    ChannelState channel = ResetChannel();
    channel.volume = 64;
    MixerVoice voice{};
    voice.finalPanning = 128;
    FinalVolume(&channel, &voice);
    EXPECT_EQ(voice.finalVolume, 127);
    EXPECT_EQ(voice.rightTarget, 63);
    EXPECT_EQ(voice.leftTarget, 63);
}

struct PanningCase {
    int32_t panning, envelope;
    // The expected panning after the envelope, then the side volumes at final volume 127.
    int32_t finalPanning, right, left;  // side volumes at final volume 127
};

// The 200, 48 case: the envelope stands 16 above its centre of 32, and the panning moves 16 to
// 216. The right side is then 127 x 216 / 255 = 107 and the left 127 x 39 / 255 = 19. Results are
// kept within 0..255, as the 300 and -20 cases show.
const PanningCase PanningCases[] = {
    {128, 32, 128, 63, 63},
    {128, 64, 255, 127, 0},   // the envelope at its top moves the centre all the way right
    {128, 0, 0, 0, 127},
    {0, 64, 0, 0, 127},       // no room at either side
    {200, 48, 216, 107, 19},  // 1 unit per step
    {60, 0, 28, 13, 113},
    {255, 32, 255, 127, 0},
    {300, 40, 255, 127, 0},   // a panning left outside 0..255 by the volume column
    {-20, 32, 0, 0, 127},
};

TEST(FinalPanning, EnvelopeMovesThePanningByUpTo4UnitsAStep)
{
    for (const PanningCase& c : PanningCases) {
        SCOPED_TRACE(::testing::Message() << c.panning << " with envelope " << c.envelope);
        ChannelState channel{};
        channel.panning = c.panning;
        channel.panningEnvelopeOutput = c.envelope;
        MixerVoice voice{};
        voice.finalVolume = 127;
        FinalPanning(&channel, &voice);
        EXPECT_EQ(voice.finalPanning, c.finalPanning);
        EXPECT_EQ(voice.rightTarget, c.right);
        EXPECT_EQ(voice.leftTarget, c.left);
    }
}

}  // namespace
