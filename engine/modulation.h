// The arithmetic between a channel's state and its voice: instrument envelopes,
// the vibrato and tremolo oscillators, automatic vibrato, note periods in both
// frequency tables, and the voice's step, final volume and panning.
// Envelope values are 16.16 fixed point; envelope outputs 0..64 (panning: 32 centre).
#pragma once
#include <stdint.h>

struct ChannelState;
struct MixerVoice;
struct XmInstrument;

// Envelope values are 16.16 fixed point.
enum { EnvelopeFractionBits = 16 };
// The panning envelope's output that leaves the panning where it is.
static const int32_t EnvelopeCentre = 32;
// An envelope value kept in 32 bits, two's complement. Only an Lxx before a
// far first point leaves the range (the line extended back from that point);
// stepping on along the line wraps back to the exact point value.
inline int32_t WrapTo32Bits(int64_t value) { return (int32_t)(uint32_t)(uint64_t)value; }
// Linear table: a semitone is 64 period units.
static const int32_t LinearSemitone = 64;

enum EnvelopeKind { VolumeEnvelope, PanningEnvelope };
enum WaveformKind { VibratoWaveform, TremoloWaveform };

// Half a sine period, round(127 x sin(pi x i / 32)): vibrato and tremolo.
extern const uint8_t VibratoSineTable[32];
// A quarter period, round(64 x sin(pi x i / 128)): the instruments' automatic vibrato.
extern const uint8_t AutoVibratoSineTable[65];

// An envelope's usable point count: a stored count above the 12 points there are acts as 12.
int32_t EnvelopePointLimit(uint8_t storedCount);
// A point's value as the envelopes use it: at most 64.
int32_t EnvelopePointValue(uint16_t storedValue);

// Advances the chosen envelope of the channel by one tick and sets its update bit.
void StepEnvelope(ChannelState* channel, const XmInstrument* instrument, EnvelopeKind kind);

// The oscillator's value for this tick, depth x waveform >> 5; advances its phase.
int32_t WaveformValue(ChannelState* channel, WaveformKind kind);

// Adds the instrument's automatic vibrato to periodDelta and advances it; sets the frequency bit.
void AutoVibrato(ChannelState* channel, const XmInstrument* instrument);

// The period of note n (0 = C-0, may be negative) with a finetune of -128..127, in
// the module's frequency table (Module.flags).
int32_t NotePeriod(int32_t note, int32_t finetune);

// The Amiga period of note k without finetune: 13.375 x 2^((132 - k) / 12).
int32_t AmigaPeriod(int32_t note);

// The voice's final volume and side volumes from the channel's volume, tremolo,
// envelope, fadeout and the song's global volume.
void FinalVolume(ChannelState* channel, MixerVoice* voice);

// The voice's final panning and side volumes from the channel's panning and its
// panning envelope.
void FinalPanning(ChannelState* channel, MixerVoice* voice);

// The voice's step per output frame from period + periodDelta.
void StepForPeriod(ChannelState* channel, MixerVoice* voice);
