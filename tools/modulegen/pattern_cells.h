// Writing into a pattern's cells: the effect numbers, the volume column
// commands and the few helpers the score is written with.
#pragma once
#include <stdint.h>
#include "song.h"

enum Effect : uint8_t {
    kArpeggio = 0x0,
    kPortamentoUp = 0x1,
    kPortamentoDown = 0x2,
    kTonePortamento = 0x3,
    kVibrato = 0x4,
    kSetPanning = 0x8,
    kVolumeSlide = 0xA,
    kSetVolume = 0xC,
    kPatternBreak = 0xD,
    kExtended = 0xE,
    kSpeedTempo = 0xF,
};

// High nibble of an extended effect's parameter.
const uint8_t kRetrigger = 0x90;
const uint8_t kNoteCut = 0xC0;
const uint8_t kNoteDelay = 0xD0;

// Volume column commands; y is 0..15, a volume 0..64.
inline uint8_t VolumeSet(int volume)        { return static_cast<uint8_t>(0x10 + volume); }
inline uint8_t VolumeSlideDown(int y)       { return static_cast<uint8_t>(0x60 + y); }
inline uint8_t VolumeSlideUp(int y)         { return static_cast<uint8_t>(0x70 + y); }
inline uint8_t FineVolumeDown(int y)        { return static_cast<uint8_t>(0x80 + y); }
inline uint8_t FineVolumeUp(int y)          { return static_cast<uint8_t>(0x90 + y); }
inline uint8_t VibratoSpeed(int y)          { return static_cast<uint8_t>(0xA0 + y); }
inline uint8_t VibratoDepth(int y)          { return static_cast<uint8_t>(0xB0 + y); }
inline uint8_t Panning(int y)               { return static_cast<uint8_t>(0xC0 + y); }
inline uint8_t PanningSlideLeft(int y)      { return static_cast<uint8_t>(0xD0 + y); }
inline uint8_t PanningSlideRight(int y)     { return static_cast<uint8_t>(0xE0 + y); }
inline uint8_t TonePortamentoColumn(int y)  { return static_cast<uint8_t>(0xF0 + y); }

SongPattern NewPattern(int rows, int channelCount);
SongCell& CellAt(SongPattern& pattern, int row, int channel);
void PutNote(SongPattern& pattern, int row, int channel, uint8_t note, uint8_t instrument,
             uint8_t volume = 0);
void PutVolume(SongPattern& pattern, int row, int channel, uint8_t volume);
// Two writers of one cell's column are a slip in the score: it stops the generator.
void PutEffect(SongPattern& pattern, int row, int channel, uint8_t effect, uint8_t param);
