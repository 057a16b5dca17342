/*
 * Builds small songs straight in the player's global Module and Song records, using static arrays
 * in place of a loaded file. BuildSong clears and refills everything, so it must run before CellAt
 * or SetCell, which index rows by the Module.channelCount it sets. RunTicks then drives RunTick
 * over that state. VoiceIndex reports which voice of the shared pool a channel currently points
 * at.
 */
#include "song_fixture.h"
#include <string.h>
#include "engine/song_state.h"
#include "player/song_clock.h"

namespace {

// Keeps a sample header next to its data, which has SampleGuardValues extra slots past the
// sample's end.
struct SampleStorage {
    XmSample head;
    int16_t data[FixtureSampleLength + SampleGuardValues];
};

XmCell Cells[FixturePatterns][FixturePatternRoom * FixtureChannels];
XmPattern Patterns[FixturePatterns];
XmInstrument Instruments[3];
SampleStorage StorageA, StorageB;
ChannelState Channels[FixtureChannels];
MixerVoice Voices[2 * FixtureChannels];

void FillSample(SampleStorage* storage, uint8_t volume, uint8_t panning, int8_t relativeNote)
{
    memset(storage, 0, sizeof *storage);
    XmSample* sample = &storage->head;
    sample->length = FixtureSampleLength;
    sample->loopStart = 0;
    sample->loopLength = FixtureSampleLength;
    sample->loopType = LoopForward;
    sample->volume = volume;
    sample->panning = panning;
    sample->relativeNote = relativeNote;
    sample->is16Bit = 1;
    sample->data = storage->data;
    // A square wave: loud enough to hear in the mix.
    for (uint32_t i = 0; i < FixtureSampleLength; i++) {
        // Runs of 50 values at +16000, then 50 at -16000, give a period of 100 values, so 10
        // periods fit in 1000.
        storage->data[i] = (i / 50) % 2 ? -16000 : 16000;
    }
    // The first guard slot repeats the loop start, so a read one past the loop end sees the value
    // that follows it.
    storage->data[FixtureSampleLength] = storage->data[0];
}

}  // namespace

XmSample* SampleA = &StorageA.head;
XmSample* SampleB = &StorageB.head;

void BuildSong(uint32_t channels, int32_t speed, int32_t bpm, uint16_t songLength, bool amiga)
{
    memset(&Module, 0, sizeof Module);
    memset(&Song, 0, sizeof Song);
    memset(Cells, 0, sizeof Cells);
    memset(Instruments, 0, sizeof Instruments);
    memset(Channels, 0, sizeof Channels);
    memset(Voices, 0, sizeof Voices);
    FillSample(&StorageA, SampleAVolume, SampleAPanning, 0);
    FillSample(&StorageB, SampleBVolume, SampleBPanning, SampleBRelativeNote);
    Instruments[0].samples[0] = SampleA;
    Instruments[1].samples[0] = SampleB;
    // Every key maps to slot 5, whose sample pointer stays null after the memset above; this is
    // what makes instrument 3 the empty one.
    memset(Instruments[2].keymap, 5, sizeof Instruments[2].keymap);
    for (uint32_t p = 0; p < FixturePatterns; p++) {
        Patterns[p].rows = 64;
        Patterns[p].cells = Cells[p];
    }
    Module.patterns = Patterns;
    Module.instruments = Instruments;
    Module.instrumentCount = 3;
    Module.channelCount = channels;
    Module.songLength = songLength;
    Module.patternCount = FixturePatterns;
    Module.flags = amiga ? 0 : LinearFrequencyTable;
    Module.defaultTempo = static_cast<uint16_t>(speed);
    Module.defaultBpm = static_cast<uint16_t>(bpm);
    for (uint32_t k = 0; k < songLength; k++) {
        // The modulo wraps longer songs: order 5 plays pattern 1.
        Module.orderTable[k] = static_cast<uint8_t>(k % FixturePatterns);
    }
    SetBpm(bpm);
    Song.globalVolume = 64;
    Song.speed = speed;
    Song.channels = Channels;
    Song.voices = Voices;
    for (uint32_t c = 0; c < channels; c++) {
        // Each channel owns two adjacent voices, 2c and 2c+1, so a new note can start on one while
        // the other fades.
        Channels[c].voice = &Voices[2 * c];
    }
    SongLoopCount = 0;
}

XmCell* CellAt(uint32_t pattern, uint32_t row, uint32_t channel)
{
    // The row stride is Module.channelCount, so the same cell moves if BuildSong is later called
    // with a different channel count.
    return &Cells[pattern][row * Module.channelCount + channel];
}

void SetCell(uint32_t pattern, uint32_t row, uint32_t channel, uint8_t note, uint8_t instrument,
             uint8_t volume, uint8_t effect, uint8_t param)
{
    *CellAt(pattern, row, channel) = XmCell{note, instrument, volume, effect, param};
}

void RunTicks(int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        RunTick();
    }
}

int32_t VoiceIndex(const ChannelState* channel)
{
    // This is a pointer difference into the pool: channel 0 on its second voice gives 1.
    return static_cast<int32_t>(channel->voice - Song.voices);
}
