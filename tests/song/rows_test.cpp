// Note and instrument combinations of a row, and what reaches the voices.
#include <gtest/gtest.h>
#include "engine/playback.h"
#include "engine/song_state.h"
#include "song_fixture.h"

namespace {

ChannelState* Channel0() { return &Song.channels[0]; }

// C-4 with instrument A on row 0; the row under test on row 1, run to its tick 0.
void PlayRowAfterC4(XmCell second, int32_t speed = 3)
{
    BuildSong(1, speed, 125);
    SetCell(0, 0, 0, NoteC4, InstrumentA);
    *CellAt(0, 1, 0) = second;
    RunTicks(speed + 1);
}

TEST(Rows, InstrumentOnlyResetsVolumeAndPanningWithoutRestart)
{
    PlayRowAfterC4({0, InstrumentB, 0, 0, 0});
    EXPECT_EQ(SampleBVolume, Channel0()->volume);
    EXPECT_EQ(SampleBPanning, Channel0()->panning);
    EXPECT_EQ(4608, Channel0()->period);
    EXPECT_EQ(0, VoiceIndex(Channel0()));
    EXPECT_EQ(SampleA, Song.voices[0].sample);
    EXPECT_EQ(nullptr, Song.voices[1].sample);
}

TEST(Rows, NoteAndNewInstrumentStartOnTheOtherVoiceWhileTheOldFades)
{
    PlayRowAfterC4({NoteG4, InstrumentB, 0, 0, 0});
    EXPECT_EQ(1, VoiceIndex(Channel0()));
    EXPECT_EQ(SampleB, Song.voices[1].sample);
    EXPECT_EQ(SampleBVolume, Channel0()->volume);
    // G-4 is n = 55, lowered by B's relative note of -12.
    EXPECT_EQ(7680 - 64 * (55 - 12), Channel0()->period);
    EXPECT_EQ(SampleA, Song.voices[0].sample);
    EXPECT_EQ(0, Song.voices[0].finalVolume);
    EXPECT_EQ(0, Song.voices[0].rightTarget);
    EXPECT_EQ(0, Song.voices[0].leftTarget);
    EXPECT_GT(Song.voices[1].rightTarget, 0);
    EXPECT_EQ(0, Song.voices[1].rightCurrent);
}

TEST(Rows, NoteAfterKeyOffRestartsSilentlyWithoutVolumeEnvelope)
{
    BuildSong(1, 3, 125);
    SetCell(0, 0, 0, NoteC4, InstrumentA);
    SetCell(0, 1, 0, NoteKeyOff, 0);
    SetCell(0, 2, 0, NoteC4, 0);
    RunTicks(7);
    EXPECT_EQ(1, Channel0()->keyOff);
    EXPECT_EQ(0, Channel0()->volumeEnvelopeOutput);
    EXPECT_EQ(1, VoiceIndex(Channel0()));
    EXPECT_EQ(SampleA, Song.voices[1].sample);
    EXPECT_EQ(0, Song.voices[1].finalVolume);
}

TEST(Rows, KeyOffNoteKeepsNotePeriodAndSample)
{
    PlayRowAfterC4({NoteKeyOff, 0, 0, 0, 0});
    EXPECT_EQ(1, Channel0()->keyOff);
    EXPECT_EQ(48, Channel0()->noteIndex);
    EXPECT_EQ(4608, Channel0()->period);
    EXPECT_EQ(0, VoiceIndex(Channel0()));
    EXPECT_EQ(SampleA, Song.voices[0].sample);
    EXPECT_EQ(0, Song.voices[0].finalVolume);
}

TEST(Rows, TonePortamentoRowKeepsInstrumentNoteAndVoice)
{
    PlayRowAfterC4({NoteE4, InstrumentB, 0, 0x3, 0x10});
    EXPECT_EQ(0, Channel0()->instrumentIndex);
    EXPECT_EQ(48, Channel0()->noteIndex);
    // The new note's period with the old sample (relative note 0): n = 52.
    EXPECT_EQ(7680 - 64 * 52, Channel0()->notePeriod);
    EXPECT_EQ(7680 - 64 * 52, Channel0()->portamentoTarget);
    EXPECT_EQ(4608, Channel0()->period);
    EXPECT_EQ(0, VoiceIndex(Channel0()));
    // Any instrument number resets volume, from the sample the channel keeps.
    EXPECT_EQ(SampleAVolume, Channel0()->volume);
    RunTicks(1);
    EXPECT_EQ(4608 - 4 * 0x10, Channel0()->period);
}

TEST(Rows, EmptyKeymapSlotTriggersEmptySampleAndFadesTheOldNote)
{
    PlayRowAfterC4({NoteC4, InstrumentEmpty, 0, 0, 0});
    EXPECT_EQ(1, VoiceIndex(Channel0()));
    EXPECT_EQ(&EmptySample, Song.voices[1].sample);
    EXPECT_EQ(SampleA, Song.voices[0].sample);
    EXPECT_EQ(0, Song.voices[0].rightTarget);
    EXPECT_EQ(0, Song.voices[0].leftTarget);
}

// n = note - 1 + relativeNote = 0 - 12.
TEST(Rows, RelativeNoteBelowC0)
{
    BuildSong(1, 3, 125);
    SetCell(0, 0, 0, NoteC0, InstrumentB);
    RunTicks(1);
    EXPECT_EQ(244, Channel0()->effectiveNote);
    EXPECT_EQ(8448, Channel0()->period);
    EXPECT_EQ(8448, Channel0()->notePeriod);
}

TEST(Rows, TremoloOffsetStaysInTheVolumeWhenTheTremoloStops)
{
    BuildSong(1, 3, 125);
    SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0x7, 0x48);
    RunTicks(3);
    int32_t lastOffset = Channel0()->volumeDelta;
    ASSERT_NE(0, lastOffset);
    RunTicks(1);
    EXPECT_EQ(SampleAVolume + lastOffset, Channel0()->volume);
}

// An instrument reset restarts the vibrato phase unless E4y chose a waveform
// of 4 or more, which keeps it running across notes.
TEST(Rows, InstrumentResetRestartsVibratoUnlessWaveformKeepsIt)
{
    const struct { uint8_t waveformParam; int32_t position; } cases[] = {{0x40, 0}, {0x44, 12}};
    for (const auto& c : cases) {
        BuildSong(1, 3, 125);
        SetCell(0, 0, 0, NoteC4, InstrumentA, 0, 0x4, 0x41);
        SetCell(0, 1, 0, 0, 0, 0, 0xE, c.waveformParam);
        SetCell(0, 2, 0, NoteC4, InstrumentA);
        RunTicks(7);
        EXPECT_EQ(c.position, Channel0()->vibratoPosition) << "E" << std::hex << +c.waveformParam;
    }
}

// Nothing may read an instrument table that does not exist: every note plays
// EmptySample, and the instrument effects find an all-zero instrument.
TEST(Rows, ModuleWithoutInstrumentsPlaysEmptySample)
{
    BuildSong(2, 2, 125);
    Module.instrumentCount = 0;
    Module.instruments = nullptr;
    SetCell(0, 0, 0, NoteC4, 0, 0x40, 0x15, 0x05);
    SetCell(0, 0, 1, NoteE4, 0, 0, 0xE, 0x52);
    SetCell(0, 1, 0, NoteKeyOff, 0, 0, 0x0, 0x37);
    RunTicks(4);
    EXPECT_EQ(&EmptySample, Song.voices[0].sample);
    EXPECT_EQ(&EmptySample, Song.voices[2].sample);
    EXPECT_EQ(0, EmptySample.finetune);
}

}  // namespace
