/*
 * Produces the per-tick pitch and volume offsets of the vibrato, tremolo and automatic vibrato
 * oscillators from the two sine tables and the shapes computed below. WaveformValue reads a
 * channel's vibrato or tremolo phase, speed, depth and waveform bits, returns the scaled wave
 * value at the current phase, then moves the phase on. AutoVibrato does the same for the
 * instrument's vibrato over 256 positions and adds its result straight to the channel's
 * periodDelta. Both return or add the value at the phase before advancing.
 */
#include "engine/channel_state.h"
#include "engine/modulation.h"
#include "module/xm_module.h"

// round(127 x sin(pi x i / 32)), i = 0..31.
const uint8_t VibratoSineTable[32] = {
    0, 12, 25, 37, 49, 60, 71, 81, 90, 98, 106, 112, 117, 122, 125, 126,
    127, 126, 125, 122, 117, 112, 106, 98, 90, 81, 71, 60, 49, 37, 25, 12,
};

// round(64 x sin(pi x i / 128)), i = 0..64.
const uint8_t AutoVibratoSineTable[65] = {
    0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 16, 17, 19, 20, 22, 23,
    24, 26, 27, 29, 30, 32, 33, 34, 36, 37, 38, 39, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 56, 57, 58, 59,
    59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64,
    64,
};

// Vibrato and tremolo run over 64 positions; automatic vibrato over 256.
enum { WaveformPositions = 64, AutoVibratoPositions = 256 };

enum { SineWave = 0, RampWave = 1 };

// Position is 0..63. The sine reuses the half-period table for both halves, negated from 32 on.
// Waveform bits 2 and 3 both fall to the square.
static int32_t WaveformAt(uint32_t position, uint32_t waveform)
{
    const int32_t half = WaveformPositions / 2;
    switch (waveform) {
    case SineWave: {
        const int32_t w = VibratoSineTable[position % half];
        return (int32_t)position < half ? w : -w;
    }
    // Position 0 gives 126 and position 63 gives 126 - 252 = -126.
    case RampWave:  // falling from 126 to -126, symmetric about 0
        return 126 - 4 * (int32_t)position;
    default:        // square
        return (int32_t)position < half ? 127 : -127;
    }
}

int32_t WaveformValue(ChannelState* channel, WaveformKind kind)
{
    uint8_t* position;
    uint8_t speed;
    int8_t depth;
    uint32_t waveform;
    if (kind == VibratoWaveform) {
        position = &channel->vibratoPosition;
        speed = channel->vibratoSpeed;
        depth = channel->vibratoDepth;
        waveform = channel->waveformControl & 3;
    } else {
        position = &channel->tremoloPosition;
        speed = channel->tremoloSpeed;
        depth = channel->tremoloDepth;
        waveform = channel->waveformControl >> 4 & 3;
    }
    // Depth 8 at the sine peak (127) gives 8 x 127 = 1016, and 1016 >> 5 = 31.
    const uint32_t p = *position % WaveformPositions;
    *position = (uint8_t)((p + speed) % WaveformPositions);
    return depth * WaveformAt(p, waveform) >> 5;
}

enum { AutoSine = 0, AutoSquare = 1, AutoRampDown = 2 };

// The sine mirrors the quarter table. For p = 200, q = 72 reads entry 128 - 72 = 56 (62), negated
// to -62 because p is in the second half.
static int32_t AutoVibratoWave(uint32_t p, uint8_t type)
{
    const uint32_t half = AutoVibratoPositions / 2;
    switch (type) {
    case AutoSine: {
        const uint32_t q = p % half;
        const int32_t w = AutoVibratoSineTable[q <= half / 2 ? q : half - q];
        return p < half ? w : -w;
    }
    case AutoSquare:
        return p < half ? 64 : -64;
    case AutoRampDown:  // 0 falling to -64, then 64 falling to 0
        // p - half wraps in unsigned arithmetic. For p = 64 that gives 2^32 - 64, which is 192 mod
        // 256; 128 - 192 = -64, shifted to -32.
        return (int32_t)(half - (p - half) % AutoVibratoPositions) >> 1;
    default:            // 0 rising to 64, then -64 rising to -1
        return (int32_t)(half - (half - p) % AutoVibratoPositions) >> 1;
    }
}

void AutoVibrato(ChannelState* channel, const XmInstrument* instrument)
{
    const uint32_t p = (uint32_t)channel->autoVibratoPosition % AutoVibratoPositions;
    int32_t depth = instrument->vibratoDepth * AutoVibratoWave(p, instrument->vibratoType);
    if (instrument->vibratoSweep != 0)
        depth = channel->autoVibratoSweepCount * depth / instrument->vibratoSweep;
    channel->periodDelta += depth >> 6;
    const int32_t swept = channel->autoVibratoSweepCount + 1;
    // The count is capped at the sweep. With a sweep of 0 the count stays 0, and the scaling above
    // is skipped.
    channel->autoVibratoSweepCount = swept < instrument->vibratoSweep ? swept : instrument->vibratoSweep;
    channel->autoVibratoPosition = (int32_t)((p + instrument->vibratoRate) % AutoVibratoPositions);
    channel->updateFlags |= UpdateFrequency;
}
