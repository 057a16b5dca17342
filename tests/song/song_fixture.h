// Small songs built straight in the player's records, as the loader would
// leave them, so that each test shows one behaviour of rows, effects or clock.
#pragma once
#include "engine/channel_state.h"
#include "engine/mixer.h"
#include "module/xm_module.h"

enum { FixtureChannels = 4, FixturePatterns = 4, FixturePatternRoom = 256, FixtureSampleLength = 1000 };

// Instrument 1 plays SampleA, instrument 2 SampleB; instrument 3 exists but its
// keymap names an empty slot.
enum { InstrumentA = 1, InstrumentB = 2, InstrumentEmpty = 3 };
enum { SampleAVolume = 48, SampleAPanning = 128, SampleBVolume = 32, SampleBPanning = 64 };
enum { SampleBRelativeNote = -12 };

// Notes as the cell holds them: 1 is C-0, so C-4 is 49.
enum { NoteC0 = 1, NoteC4 = 49, NoteE4 = 53, NoteG4 = 56, NoteKeyOff = 97 };

extern XmSample* SampleA;
extern XmSample* SampleB;

// A song of `channels` channels and `songLength` order positions, order k
// playing pattern k (patterns of 64 rows), linear frequency table unless
// amiga, every cell empty, the song state as after a load.
void BuildSong(uint32_t channels, int32_t speed, int32_t bpm, uint16_t songLength = 1,
               bool amiga = false);

// The cell of a pattern; rows up to 255 exist in memory whatever `rows` says.
XmCell* CellAt(uint32_t pattern, uint32_t row, uint32_t channel);
void SetCell(uint32_t pattern, uint32_t row, uint32_t channel, uint8_t note, uint8_t instrument,
             uint8_t volume = 0, uint8_t effect = 0, uint8_t param = 0);

// Runs whole ticks without mixing (RunTick only).
void RunTicks(int32_t count);

int32_t VoiceIndex(const ChannelState* channel);
