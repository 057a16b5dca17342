// Envelopes, oscillators, periods and the voice's final volume, panning and
// step (the arithmetic between a channel's state and its voice).
#pragma once
#include "channel_state.h"
#include "mixer.h"
#include "xm_module.h"

enum EnvelopeKind { EnvelopeVolume, EnvelopePanning };
enum OscillatorKind { OscillatorVibrato, OscillatorTremolo };

// Envelope values are 16.16 fixed point.
enum { EnvelopeFractionBits = 16, EnvelopeOne = 1 << EnvelopeFractionBits };
// One semitone in the linear frequency table.
enum { LinearSemitone = 64 };

void StepEnvelope(ChannelState* channel, const XmInstrument* instrument, EnvelopeKind kind);
int32_t WaveformValue(ChannelState* channel, OscillatorKind kind);
void AutoVibrato(ChannelState* channel, const XmInstrument* instrument);
int32_t NotePeriod(int32_t note, int32_t finetune);
int32_t AmigaPeriod(int32_t note);
void FinalVolume(ChannelState* channel, MixerVoice* voice);
void FinalPanning(ChannelState* channel, MixerVoice* voice);
void StepForPeriod(ChannelState* channel, MixerVoice* voice);
