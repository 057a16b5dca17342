// The volume column and the effect column: their tick-0 and later-tick parts,
// dispatched from ProcessRow and ProcessTick.
#pragma once
#include "engine/playback.h"

// Effect types of the cell's effect byte: 0..15 are 0..F, then the letters.
enum {
    EffectArpeggio = 0x0, EffectPortamentoUp = 0x1, EffectPortamentoDown = 0x2,
    EffectTonePortamento = 0x3, EffectVibrato = 0x4, EffectTonePortamentoVolumeSlide = 0x5,
    EffectVibratoVolumeSlide = 0x6, EffectTremolo = 0x7, EffectSetPanning = 0x8,
    EffectSampleOffset = 0x9, EffectVolumeSlide = 0xA, EffectPositionJump = 0xB,
    EffectSetVolume = 0xC, EffectPatternBreak = 0xD, EffectExtended = 0xE, EffectSpeed = 0xF,
    EffectGlobalVolume = 16, EffectGlobalVolumeSlide = 17, EffectKeyOff = 20,
    EffectEnvelopePosition = 21, EffectPanningSlide = 25, EffectMultiRetrigger = 27,
    EffectTremor = 29, EffectExtraFinePortamento = 33,
};

// The x of an extended effect Exy.
enum {
    ExtendedFinePortamentoUp = 0x1, ExtendedFinePortamentoDown = 0x2,
    ExtendedVibratoWaveform = 0x4, ExtendedSetFinetune = 0x5, ExtendedPatternLoop = 0x6,
    ExtendedTremoloWaveform = 0x7, ExtendedSetPanning = 0x8, ExtendedRetrigger = 0x9,
    ExtendedFineVolumeSlideUp = 0xA, ExtendedFineVolumeSlideDown = 0xB,
    ExtendedNoteCut = 0xC, ExtendedNoteDelay = 0xD, ExtendedPatternDelay = 0xE,
};

// Tone portamento and the portamento effects move the period in units of 4.
static const int32_t PortamentoUnit = 4;
// What an instrument reset and a delayed note start a note with.
static const int32_t FullFadeout = 65536;
static const int32_t FullEnvelopeVolume = 64;

inline uint8_t HighNibble(uint8_t value) { return value >> 4; }
inline uint8_t LowNibble(uint8_t value) { return value & 0x0F; }

// What a tick-0 handler may reach: the channel before and after its row.
struct RowContext {
    ChannelState* channel;
    const XmCell* cell;
    SampleLookup lookup;
    int32_t savedPeriod;       // before the row touched the channel (ED restores them)
    int32_t savedVolume;
    int32_t savedPanning;
    bool* positionJumpSeen;    // one flag for the whole row: B sets it, D reads it
};

// What a later-tick handler may reach.
struct TickContext {
    ChannelState* channel;
    const XmCell* cell;
    SampleLookup lookup;
    int32_t tick;
};

// The cell of the current row, or an empty cell where the row has none.
const XmCell* CurrentCell(uint32_t channelIndex);

void ApplyVolumeColumn(ChannelState* channel, uint8_t volumeByte);
void VolumeColumnTick(ChannelState* channel, uint8_t volumeByte);

void ApplyRowEffect(RowContext* row);
void ApplyTickEffect(TickContext* tick);

// The song-level effects: position, speed and tempo, global volume.
void PositionJump(RowContext* row, uint8_t param);
void PatternBreak(RowContext* row, uint8_t param);
void PatternLoop(RowContext* row, uint8_t y);
void PatternDelay(uint8_t y);
void SetSpeedOrTempo(uint8_t param);
void SetGlobalVolume(uint8_t param);
void GlobalVolumeSlideMemory(uint8_t param);
void GlobalVolumeSlide();
