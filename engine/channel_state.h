// What the playback engine remembers about one channel from tick to tick.
#pragma once
#include <stdint.h>

struct MixerVoice;

// A channel's volume, 0..64, and its panning, 0 left .. 255 right.
static const int32_t MaxVolume = 64;
static const int32_t FullPanning = 255;

// What UpdateVoice passes on to the channel's voice this tick.
enum {
    UpdateFrequency = 1,
    UpdateVolume = 2,
    UpdatePanning = 4,
    UpdateTrigger = 8,
};

struct ChannelState {
    uint8_t noteIndex;          // cell note - 1, 0..95
    uint8_t updateFlags;
    uint8_t instrumentIndex;    // cell instrument - 1
    MixerVoice* voice;          // one of the channel's two voices
    int32_t period;
    int32_t volume;             // 0..64 after UpdateVoice clamps it
    int32_t volumeDelta;        // this tick only
    int32_t periodDelta;        // this tick only
    int32_t panning;            // 0 left .. 255 right

    // From here to panningEnvelopeEnded: one block, cleared at once by an
    // instrument reset and by a delayed note (ClearEnvelopeBlock).
    int32_t volumeEnvelopeTick;
    int32_t volumeEnvelopePoint;
    int32_t volumeEnvelopeSlope;     // 16.16
    int32_t panningEnvelopeTick;
    int32_t panningEnvelopePoint;
    int32_t panningEnvelopeSlope;    // 16.16
    int32_t autoVibratoSweepCount;
    int32_t autoVibratoPosition;     // 0..255
    uint8_t keyOff;
    uint8_t volumeEnvelopeEnded;
    uint8_t panningEnvelopeEnded;

    int32_t volumeEnvelopeValue;     // 16.16
    int32_t volumeEnvelopeOutput;    // 0..64; beyond after an Lxx before the first point (FinalVolume clamps)
    int32_t fadeoutVolume;           // 65536 at full volume
    int32_t panningEnvelopeValue;    // 16.16
    int32_t panningEnvelopeOutput;   // 0..64, 32 centre
    int32_t notePeriod;
    int32_t sampleOffsetMemory;      // sample values
    int32_t portamentoTarget;
    uint8_t patternLoopCount;
    int32_t patternLoopRow;
    uint8_t effectiveNote;
    uint8_t lastEffect;
    uint8_t portamentoMemory;
    uint8_t extraFinePortaDownMemory;
    uint8_t extraFinePortaUpMemory;
    uint8_t volumeSlideMemory;
    uint8_t panningSlideMemory;
    uint8_t retrigVolumeOp;
    uint8_t retrigInterval;
    uint8_t tonePortamentoSpeed;
    uint8_t vibratoPosition;         // 0..63
    uint8_t vibratoSpeed;
    int8_t vibratoDepth;
    uint8_t tremoloPosition;         // 0..63
    uint8_t tremoloSpeed;
    int8_t tremoloDepth;
    uint8_t tremorCount;
    uint8_t tremorOn;
    uint8_t tremorOff;
    uint8_t waveformControl;         // low nibble vibrato, high nibble tremolo waveform
    int8_t fineVolumeSlideMemory;    // EAy stores -y, EBy stores y
    uint8_t finePortaUpMemory;
    uint8_t finePortaDownMemory;
};

inline void ClearEnvelopeBlock(ChannelState* channel)
{
    channel->volumeEnvelopeTick = 0;
    channel->volumeEnvelopePoint = 0;
    channel->volumeEnvelopeSlope = 0;
    channel->panningEnvelopeTick = 0;
    channel->panningEnvelopePoint = 0;
    channel->panningEnvelopeSlope = 0;
    channel->autoVibratoSweepCount = 0;
    channel->autoVibratoPosition = 0;
    channel->keyOff = 0;
    channel->volumeEnvelopeEnded = 0;
    channel->panningEnvelopeEnded = 0;
}
