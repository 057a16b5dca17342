// The in-memory form of one loaded XM module: what the file says, nothing of
// the song's play state (engine/song_state.h). The loader builds these records
// in the per-playback heap; the song clock and the playback engine read them on
// the output thread (E5y changes a sample's finetune). One module at a time.
#pragma once
#include <stdint.h>

// One unpacked pattern cell, as in the file after unpacking.
struct XmCell {
    uint8_t note;        // 0 none, 1..96 a note (1 = C-0), 97 key off
    uint8_t instrument;  // 0 none, else 1-based
    uint8_t volume;      // volume column byte
    uint8_t effect;      // 0..15 effects 0..F, 16 on the letters G onward
    uint8_t param;
};

struct XmPattern {
    uint16_t rows;
    uint16_t packedSize;
    XmCell* cells;       // rows x channelCount, row by row; null: every cell empty
};

enum { XmEnvelopePoints = 12, XmMaxSamplesPerInstrument = 16, XmKeymapNotes = 96 };

struct XmEnvelopePoint {
    uint16_t x;          // tick
    uint16_t y;          // value
};

// Envelope type bits.
enum { EnvelopeOn = 1, EnvelopeSustain = 2, EnvelopeLoop = 4 };

struct XmSample;

struct XmInstrument {
    XmSample* samples[XmMaxSamplesPerInstrument];
    uint8_t keymap[XmKeymapNotes];
    XmEnvelopePoint volumeEnvelope[XmEnvelopePoints];
    XmEnvelopePoint panningEnvelope[XmEnvelopePoints];
    uint8_t volumePointCount;
    uint8_t panningPointCount;
    uint8_t volumeSustainPoint, volumeLoopStart, volumeLoopEnd;
    uint8_t panningSustainPoint, panningLoopStart, panningLoopEnd;
    uint8_t volumeType;
    uint8_t panningType;
    uint8_t vibratoType, vibratoSweep, vibratoDepth, vibratoRate;
    uint16_t fadeout;
};

// Loop types.
enum { LoopNone = 0, LoopForward = 1, LoopPingPong = 2 };

// A head followed, in the same allocation, by room for length + 3 signed 16-bit
// values: the decoded sample with its loop guard.
struct XmSample {
    uint32_t length;      // values, below 2^22
    uint32_t loopStart;   // values
    uint32_t loopLength;  // values; equals length (and loopStart 0) without a loop
    uint8_t volume;
    int8_t finetune;
    uint8_t is16Bit;
    uint8_t panning;
    int8_t relativeNote;
    uint8_t packing;      // 0xAD: 4-bit delta codes
    uint8_t loopType;
    int16_t* data;        // the values that follow this head
};

enum { XmMaxSampleLength = 1 << 22, SampleGuardValues = 3 };

// The sample every note without one plays: length 0, no loop.
extern XmSample EmptySample;

struct XmModule {
    XmPattern* patterns;
    XmInstrument* instruments;
    uint32_t channelCount;     // 1..64
    uint16_t songLength;       // 1..256
    uint16_t restartPosition;
    uint16_t patternCount;
    uint16_t instrumentCount;  // 0..255: the loader keeps only the low byte of the file's count
    uint16_t flags;            // bit 0: linear frequency table
    uint16_t defaultTempo;
    uint16_t defaultBpm;
    uint8_t orderTable[256];
};

enum { LinearFrequencyTable = 1 };

extern XmModule Module;
