// The module as the generator composes it, before it is written out as XM bytes.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// Note numbers of the pattern cells: 1 is C in octave 0, 97 releases the key.
const uint8_t kNoteKeyOff = 97;

struct SongCell {
    uint8_t note;
    uint8_t instrument;
    uint8_t volume;  // volume column byte
    uint8_t effect;
    uint8_t param;
};

struct SongPattern {
    int rows;
    std::vector<SongCell> cells;  // row by row, channel by channel
};

struct EnvelopePoint {
    uint16_t tick;
    uint16_t value;  // 0..64; panning 32 is the centre
};

// No points means no envelope; -1 means no sustain point or no loop.
struct SongEnvelope {
    std::vector<EnvelopePoint> points;
    int sustainPoint;
    int loopStart;
    int loopEnd;
};

enum LoopType : uint8_t { kNoLoop = 0, kForwardLoop = 1, kPingPongLoop = 2 };

// Values are in the stored resolution: -128..127 for 8-bit samples.
struct SongSample {
    std::string name;
    std::vector<int16_t> values;
    bool is16Bit;
    bool packed4Bit;  // stored as 4-bit delta codes (packing byte 0xAD); 8-bit only
    LoopType loopType;
    uint32_t loopStart;  // in values
    uint32_t loopLength;
    uint8_t volume;
    int8_t finetune;
    uint8_t panning;
    int8_t relativeNote;
};

struct AutoVibrato {
    uint8_t type;  // 0 sine, 1 square, 2 and 3 ramps
    uint8_t sweep;
    uint8_t depth;
    uint8_t rate;
};

// An instrument holds one sample or none; one without a sample may use the
// short 29-byte header that leaves out the sample header size.
struct SongInstrument {
    std::string name;
    std::vector<SongSample> samples;
    bool shortHeader;
    SongEnvelope volumeEnvelope;
    SongEnvelope panningEnvelope;
    AutoVibrato vibrato;
    uint16_t fadeout;  // as stored in the file
};

struct Song {
    std::string name;
    int channelCount;
    int speed;  // ticks per row
    int bpm;
    int restartPosition;
    std::vector<uint8_t> orderTable;
    std::vector<SongPattern> patterns;
    std::vector<SongInstrument> instruments;
};
