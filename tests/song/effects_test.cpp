// The volume and effect columns, tick by tick: each case plays C-4 with
// instrument A (volume 48, period 4608) on row 0, then its own cells on rows 1
// and 2, and records one value of channel 0 after every tick from row 1 on.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "engine/mixer.h"
#include "engine/playback.h"
#include "engine/song_state.h"
#include "player/song_clock.h"
#include "song_fixture.h"

namespace {

// A probe reads one value of channel 0 or of the song; each case names the value it records.
typedef int32_t (*Probe)();

int32_t Volume() { return Song.channels[0].volume; }
int32_t Period() { return Song.channels[0].period; }
int32_t PeriodDelta() { return Song.channels[0].periodDelta; }
int32_t VolumeDelta() { return Song.channels[0].volumeDelta; }
int32_t Panning() { return Song.channels[0].panning; }
// This is the index of the voice channel 0 plays on; it alternates between 0 and 1 each time the
// note is retriggered.
int32_t Voice() { return VoiceIndex(&Song.channels[0]); }
int32_t VibratoPosition() { return Song.channels[0].vibratoPosition; }
int32_t TremoloPosition() { return Song.channels[0].tremoloPosition; }
int32_t GlobalVolume() { return Song.globalVolume; }
int32_t KeyOff() { return Song.channels[0].keyOff; }
// The whole-sample position of the channel's voice, truncated to 32 bits.
int32_t VoicePosition() { return static_cast<int32_t>(Song.channels[0].voice->position); }

// speed is ticks per row, and second and third fill rows 1 and 2 of channel 0. expected holds one
// value per tick, so a list longer than speed runs into row 2.
struct TickCase {
    const char* name;
    int32_t speed;
    XmCell second;
    XmCell third;
    Probe probe;
    std::vector<int32_t> expected;
};

const XmCell None = {0, 0, 0, 0, 0};

// G-4 is n = 55.
const int32_t PeriodG4 = 7680 - 64 * 55;

// The first value is taken after row 1's tick 0. For example, 1FF takes 4 x 255 = 1020 off the
// period on each later tick (4608, 3588, ..., 528) and then stops at 1. Arpeggio 037 adds 3 x 64 =
// 192 and 7 x 64 = 448. R6 takes 2/3 of 64, giving 42. F1 gives 3xx a speed of 16, which moves the
// period 64 a tick toward E-4.
const TickCase kTickCases[] = {
    {"volume column 0x65 slides on every tick", 6, {0, 0, 0x65, 0, 0}, None, Volume,
     {43, 38, 33, 28, 23, 18}},
    {"volume column 0x85 slides once", 6, {0, 0, 0x85, 0, 0}, None, Volume,
     {43, 43, 43, 43, 43, 43}},
    {"volume column 0x92 and 0x75", 2, {0, 0, 0x92, 0, 0}, {0, 0, 0x75, 0, 0}, Volume,
     {50, 50, 55, 60}},
    {"volume column panning slides", 2, {0, 0, 0xD3, 0, 0}, {0, 0, 0xC2, 0, 0}, Panning,
     {125, 122, 32, 32}},
    {"A02 then A00 reuses the memory", 3, {0, 0, 0, 0xA, 0x02}, {0, 0, 0, 0xA, 0}, Volume,
     {48, 46, 44, 44, 42, 40}},
    {"A slides up when x is set", 2, {0, 0, 0, 0xA, 0x32}, None, Volume, {48, 51}},
    {"600 slides with A's memory", 2, {0, 0, 0, 0xA, 0x04}, {0, 0, 0, 0x6, 0}, Volume,
     {48, 44, 44, 40}},
    {"500 slides with A's memory", 2, {0, 0, 0, 0xA, 0x04}, {0, 0, 0, 0x5, 0}, Volume,
     {48, 44, 44, 40}},
    {"EA3 then EB0 raises twice", 1, {0, 0, 0, 0xE, 0xA3}, {0, 0, 0, 0xE, 0xB0}, Volume,
     {51, 54}},
    {"EB2 then EA0 lowers twice", 1, {0, 0, 0, 0xE, 0xB2}, {0, 0, 0, 0xE, 0xA0}, Volume,
     {46, 44}},
    {"Cxx sets and is clamped", 1, {0, 0, 0, 0xC, 0x50}, {0, 0, 0, 0xC, 0x20}, Volume,
     {64, 32}},
    {"104 then 200 share the memory", 3, {0, 0, 0, 0x1, 0x04}, {0, 0, 0, 0x2, 0}, Period,
     {4608, 4592, 4576, 4576, 4592, 4608}},
    {"portamento up stops at period 1", 6, {0, 0, 0, 0x1, 0xFF}, None, Period,
     {4608, 3588, 2568, 1548, 528, 1}},
    {"E12 then E10 fine portamento", 1, {0, 0, 0, 0xE, 0x12}, {0, 0, 0, 0xE, 0x10}, Period,
     {4600, 4592}},
    {"X13 then X10 extra fine portamento", 1, {0, 0, 0, 0x21, 0x13}, {0, 0, 0, 0x21, 0x10},
     Period, {4605, 4602}},
    {"arpeggio 037 at speed 6", 6, {0, 0, 0, 0x0, 0x37}, None, PeriodDelta,
     {0, 192, 448, 0, 192, 448}},
    {"vibrato steps on tick 0 too", 3, {0, 0, 0, 0x4, 0x41}, None, VibratoPosition,
     {4, 8, 12}},
    {"tremolo does not step on tick 0", 3, {0, 0, 0, 0x7, 0x41}, None, TremoloPosition,
     {0, 4, 8}},
    {"T11: two ticks on, two off", 6, {0, 0, 0, 0x1D, 0x11}, None, VolumeDelta,
     {0, 0, -48, -48, 0, 0}},
    {"R62 turns 64 into 42", 3, {0, 0, 0x50, 0x1B, 0x62}, None, Volume, {64, 64, 42}},
    {"R82 retriggers without a volume change", 3, {0, 0, 0, 0x1B, 0x82}, None, Volume,
     {48, 48, 48}},
    {"R02 retriggers on ticks 2, 4, 6", 7, {0, 0, 0, 0x1B, 0x02}, None, Voice,
     {0, 0, 1, 1, 0, 0, 1}},
    {"E92 retriggers on ticks 2, 4, 6", 7, {0, 0, 0, 0xE, 0x92}, None, Voice,
     {0, 0, 1, 1, 0, 0, 1}},
    {"EC0 does not cut", 3, {0, 0, 0, 0xE, 0xC0}, None, Volume, {48, 48, 48}},
    {"EC2 cuts on tick 2", 3, {0, 0, 0, 0xE, 0xC2}, None, Volume, {48, 48, 0}},
    {"ED0 never sounds the note", 3, {NoteG4, InstrumentB, 0, 0xE, 0xD0}, None, Voice,
     {0, 0, 0}},
    {"ED0 keeps the old period", 3, {NoteG4, 0, 0, 0xE, 0xD0}, None, Period,
     {4608, 4608, 4608}},
    {"ED0 keeps the old volume", 3, {NoteG4, InstrumentB, 0x20, 0xE, 0xD0}, None, Volume,
     {48, 48, 48}},
    {"ED5 beyond a row of 3 never sounds", 3, {NoteG4, 0, 0, 0xE, 0xD5}, None, Voice,
     {0, 0, 0}},
    {"ED2 starts the note on tick 2", 3, {NoteG4, 0, 0, 0xE, 0xD2}, None, Voice, {0, 0, 1}},
    {"ED2 sets the period on tick 2", 3, {NoteG4, 0, 0, 0xE, 0xD2}, None, Period,
     {4608, 4608, PeriodG4}},
    {"ED1 applies the volume column on its tick", 2, {NoteG4, 0, 0x30, 0xE, 0xD1}, None,
     Volume, {48, 32}},
    {"volume column F without 3 takes the new period", 3, {NoteG4, 0, 0xF4, 0, 0}, None,
     Period, {PeriodG4, PeriodG4, PeriodG4}},
    {"volume column F without 3 does not trigger", 3, {NoteG4, 0, 0xF4, 0, 0}, None, Voice,
     {0, 0, 0}},
    {"8xx and E8y set the panning", 1, {0, 0, 0, 0x8, 0x40}, {0, 0, 0, 0xE, 0x8A}, Panning,
     {0x40, 0xA0}},
    {"P slides and clamps", 2, {0, 0, 0xCF, 0x19, 0xF0}, {0, 0, 0xC1, 0x19, 0x0F}, Panning,
     {240, 255, 16, 1}},
    {"G clamps to 64", 1, {0, 0, 0, 0x10, 0x50}, {0, 0, 0, 0x10, 0x20}, GlobalVolume,
     {64, 32}},
    {"H slides with its memory", 2, {0, 0, 0, 0x11, 0x08}, {0, 0, 0, 0x11, 0}, GlobalVolume,
     {64, 56, 56, 48}},
    {"Fy stores 16 y as the speed of 3xx", 3, {0, 0, 0xF1, 0, 0}, {NoteE4, 0, 0, 0x3, 0}, Period,
     {4608, 4608, 4608, 4608, 4544, 4480}},
    {"volume column B steps on later ticks before 4xy", 3, {0, 0, 0xB8, 0x4, 0x40}, None,
     PeriodDelta, {0, 11, 15}},
    {"delayed note clears the key-off", 3, {NoteKeyOff, 0, 0, 0, 0}, {NoteC4, 0, 0, 0xE, 0xD1},
     KeyOff, {1, 1, 1, 1, 0, 0}},
    {"ED restores the panning, the delayed note applies Cy", 3, {NoteG4, InstrumentB, 0xC2, 0xE, 0xD2},
     None, Panning, {SampleAPanning, SampleAPanning, 32}},
    {"900 reuses the offset", 1, {NoteC4, 0, 0, 0x9, 0x02}, {NoteC4, 0, 0, 0x9, 0}, VoicePosition,
     {512, 512}},
    {"R1y lowers by 1", 2, {0, 0, 0, 0x1B, 0x11}, None, Volume, {48, 47}},
    {"R5y lowers by 16", 2, {0, 0, 0, 0x1B, 0x51}, None, Volume, {48, 32}},
    {"R7y halves", 2, {0, 0, 0, 0x1B, 0x71}, None, Volume, {48, 24}},
    {"RBy raises by 4", 2, {0, 0, 0, 0x1B, 0xB1}, None, Volume, {48, 52}},
    {"REy times 3 / 2, clamped", 2, {0, 0, 0, 0x1B, 0xE1}, None, Volume, {48, 64}},
};

class TickTable : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickTable, ValuesAfterEachTick)
{
    const TickCase& c = GetParam();
    // Sets speed c.speed at 125 bpm; row 0 then starts C-4 with instrument A on channel 0.
    BuildSong(1, c.speed, 125);
    SetCell(0, 0, 0, NoteC4, InstrumentA);
    *CellAt(0, 1, 0) = c.second;
    *CellAt(0, 2, 0) = c.third;
    // Runs all of row 0's ticks, so the next tick is row 1's tick 0.
    RunTicks(c.speed);
    std::vector<int32_t> seen;
    for (size_t i = 0; i < c.expected.size(); i++) {
        RunTick();
        seen.push_back(c.probe());
    }
    EXPECT_EQ(c.expected, seen);
}

std::string CaseName(const ::testing::TestParamInfo<TickCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; p++) {
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Effects, TickTable, ::testing::ValuesIn(kTickCases), CaseName);

// Renders frames so that the voice has moved through its sample.
void RenderFrames(uint32_t frames)
{
    while (frames > 0) {
        uint32_t n = std::min<uint32_t>(frames, MixBlockFrames);
        RenderSong(n);
        frames -= n;
    }
}

TEST(Effects, SampleOffsetInsideTheLoopStartsThere)
{
    BuildSong(1, 3, 125);
    SetCell(0, 0, 0, NoteC4, InstrumentA);
    SetCell(0, 1, 0, NoteC4, 0, 0, 0x9, 0x02);
    // These are row 0's three ticks and row 1's tick 0.
    RunTicks(4);
    // Voice 1 shows that the offset note was retriggered on a second voice.
    EXPECT_EQ(1, Voice());
    // The offset is 0x02 x 256 = 512, and it is remembered for a later 900.
    EXPECT_EQ(512u, Song.voices[1].position);
    EXPECT_EQ(0, Song.voices[1].startOffset);
    EXPECT_EQ(512, Song.channels[0].sampleOffsetMemory);
}

TEST(Effects, SampleOffsetPastTheLoopEndDoesNotRestart)
{
    BuildSong(1, 3, 125);
    SetCell(0, 0, 0, NoteC4, InstrumentA);
    SetCell(0, 1, 0, NoteC4, 0, 0, 0x9, 0x04);
    // Row 0 lasts 3 ticks of 1000 frames: the voice has moved on.
    RenderFrames(3 * Song.samplesPerTick);
    // The voice must have moved, so the 0 checked below comes from handling the offset note, not
    // from an untouched voice.
    ASSERT_NE(0u, Song.voices[0].position);
    RunTicks(1);
    // The offset is 0x04 x 256 = 1024; the note stays on voice 0, and voice 1 is never used.
    EXPECT_EQ(0, Voice());
    EXPECT_EQ(SampleA, Song.voices[0].sample);
    EXPECT_EQ(0u, Song.voices[0].position);
    EXPECT_EQ(0u, Song.voices[0].positionFraction);
    EXPECT_EQ(nullptr, Song.voices[1].sample);
}

TEST(Effects, PatternDelayWithSpeed3LastsNineTicks)
{
    BuildSong(1, 3, 125);
    // EE2 repeats row 0 twice more, giving 3 x (1 + 2) = 9 ticks before row 1.
    SetCell(0, 0, 0, 0, 0, 0, 0xE, 0xE2);
    std::vector<int32_t> ticks;
    do {
        ticks.push_back(Song.tick);
        RunTick();
    } while (Song.tick != 0);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}), ticks);
    EXPECT_EQ(0, Song.patternDelay);
    RunTick();
    EXPECT_EQ(1, Song.row);
}

TEST(Effects, SpeedZeroMakesEveryTickARowTick)
{
    BuildSong(1, 3, 125);
    SetCell(0, 0, 0, 0, 0, 0, 0xF, 0x00);
    RunTicks(4);
    EXPECT_EQ(0, Song.speed);
    // With speed 0 each of the four ticks read a row, namely rows 0, 1, 2 and 3.
    EXPECT_EQ(3, Song.row);
}

TEST(Effects, TempoOnARowTickSetsThatTicksLength)
{
    BuildSong(1, 3, 138);
    // A parameter of 250 sets the tempo rather than the speed.
    SetCell(0, 0, 0, 0, 0, 0, 0xF, 250);
    RunTicks(1);
    // The row tick is already timed at the new tempo: 480 frames, where 138 bpm gives 869.
    EXPECT_EQ(480u, Song.samplesToTick);
}

TEST(Effects, SetFinetuneChangesTheModulesSample)
{
    BuildSong(1, 1, 125);
    // E5F sits on row 0, and row 1's C-4 picks the new finetune up from the sample.
    SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0xE, 0x5F);
    SetCell(0, 1, 0, NoteC4, 0);
    RunTicks(2);
    // The finetune is written into the module's sample record, so it lasts beyond the row.
    EXPECT_EQ(15, SampleA->finetune);
    // Linear table: 4608 - 15 / 2.
    EXPECT_EQ(4601, Song.channels[0].period);
}

TEST(Effects, ArpeggioInTheAmigaTableUsesNotePeriods)
{
    // The fifth argument selects the Amiga frequency table.
    BuildSong(1, 3, 125, 1, true);
    SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0x0, 0x37);
    std::vector<int32_t> deltas;
    for (int t = 0; t < 3; t++) {
        RunTick();
        deltas.push_back(PeriodDelta());
    }
    // AmigaPeriod 1712 (C-4), 1440 (+3) and 1143 (+7).
    EXPECT_EQ((std::vector<int32_t>{0, 1440 - 1712, 1143 - 1712}), deltas);
}

// A volume envelope from 64 at tick 0 to 0 at tick 10, then flat at 0.
void GiveInstrumentAFallingEnvelope(uint8_t pointCount)
{
    // Instrument numbers in cells count from 1, while the table counts from 0.
    XmInstrument* instrument = &Module.instruments[InstrumentA - 1];
    instrument->volumeType = EnvelopeOn;
    instrument->volumePointCount = pointCount;
    instrument->volumeEnvelope[0] = {0, 64};
    // Points past the count are filled as well, so a read past the count would still see the
    // falling line.
    for (int p = 1; p < XmEnvelopePoints; p++) {
        instrument->volumeEnvelope[p] = {static_cast<uint16_t>(10 * p), 0};
    }
}

TEST(Effects, EnvelopePositionLandsBetweenPoints)
{
    BuildSong(1, 2, 125);
    GiveInstrumentAFallingEnvelope(2);
    // Effect 0x15 with parameter 5 sets the envelope position to tick 5.
    SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0x15, 5);
    RunTicks(1);
    // Slope -64 x 65536 / 10, towards zero; 5 ticks into the segment.
    EXPECT_EQ(-419430, Song.channels[0].volumeEnvelopeSlope);
    EXPECT_EQ(5 * -419430 + 64 * 65536, Song.channels[0].volumeEnvelopeValue);
    // (64 x 65536 - 5 x 419430) / 65536 = 2097154 / 65536, which gives 32.
    EXPECT_EQ(32, Song.channels[0].volumeEnvelopeOutput);
    // Point 1 is the end of the segment that the position lies in.
    EXPECT_EQ(1, Song.channels[0].volumeEnvelopePoint);
    EXPECT_EQ(5, Song.channels[0].volumeEnvelopeTick);
}

// L08 before a first point at tick 9: the value lies on the line extended back
// from that point (80), so the envelope reaches 0 exactly at tick 13, the
// second point, and not a tick early.
TEST(Effects, EnvelopePositionBeforeTheFirstPointFollowsItsLine)
{
    // Speed 31 keeps all seven ticks inside row 0.
    BuildSong(1, 31, 125);
    XmInstrument* instrument = &Module.instruments[InstrumentA - 1];
    instrument->volumeType = EnvelopeOn;
    instrument->volumePointCount = 2;
    instrument->volumeEnvelope[0] = {9, 64};
    instrument->volumeEnvelope[1] = {13, 0};
    SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0x15, 8);
    std::vector<int32_t> outputs;
    for (int t = 0; t < 7; t++) {
        RunTicks(1);
        outputs.push_back(Song.channels[0].volumeEnvelopeOutput);
        // The output past 64 never reaches the mix: FinalVolume clamps it.
        EXPECT_LE(Song.voices[VoiceIndex(&Song.channels[0])].finalVolume, 127) << "tick " << t;
    }
    // The slope is -64 / 4 = -16 a tick: 80 at tick 8, 64 at tick 9, 0 at tick 13, then held.
    EXPECT_EQ((std::vector<int32_t>{80, 64, 48, 32, 16, 0, 0}), outputs);
}

// L00 with the first point 1000 ticks later and a full rise in one tick: the
// line extended back leaves 32 bits. The value wraps, and stepping on along the
// line brings it back to the first point's 0 on its tick, then to 64.
TEST(Effects, EnvelopePositionFarBeforeTheFirstPointLandsOnThePoint)
{
    BuildSong(1, 31, 125);
    XmInstrument* instrument = &Module.instruments[InstrumentA - 1];
    instrument->volumeType = EnvelopeOn;
    instrument->volumePointCount = 3;
    instrument->volumeEnvelope[0] = {1000, 0};
    instrument->volumeEnvelope[1] = {1001, 64};
    instrument->volumeEnvelope[2] = {1010, 64};
    SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0x15, 0);
    RunTicks(1);
    // -1000 x 64 x 65536, modulo 2^32.
    EXPECT_EQ(int32_t(-4194304000LL + 4294967296LL), Song.channels[0].volumeEnvelopeValue);
    // 1000 more ticks reach tick 1000, where the value has come back to the first point's 0.
    RunTicks(1000);
    EXPECT_EQ(0, Song.channels[0].volumeEnvelopeValue);
    RunTicks(1);
    // One tick later, the full rise of 64 in one tick reaches the second point.
    EXPECT_EQ(64 * 65536, Song.channels[0].volumeEnvelopeValue);
    EXPECT_EQ(64, Song.channels[0].volumeEnvelopeOutput);
}

// A stored count of 13 reads 12 points: past the last, the output is the
// twelfth point's value, not whatever follows the table.
TEST(Effects, EnvelopePositionReadsAtMostTwelvePoints)
{
    BuildSong(1, 2, 125);
    // A count of 13 is one past the 12 points the table is read up to.
    GiveInstrumentAFallingEnvelope(13);
    Module.instruments[InstrumentA - 1].volumeEnvelope[11].y = 7;
    Module.instruments[InstrumentA - 1].panningEnvelope[0] = {250, 50};
    // Parameter 255 puts the position past every point.
    SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0x15, 255);
    RunTicks(1);
    EXPECT_EQ(7, Song.channels[0].volumeEnvelopeOutput);
    // The envelope counts as ended and rests on point 11, the last of twelve.
    EXPECT_EQ(1, Song.channels[0].volumeEnvelopeEnded);
    EXPECT_EQ(11, Song.channels[0].volumeEnvelopePoint);
}

}  // namespace
