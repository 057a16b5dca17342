// The steps that several effects and the volume column share.
#pragma once
#include "engine/channel_state.h"
#include "module/xm_module.h"

// Adds x of the memory to the volume, or takes y away when x is 0.
void VolumeSlide(ChannelState* channel, uint8_t memory);

// Moves period towards portamentoTarget by 4 x tonePortamentoSpeed, never past it.
void TonePortamentoStep(ChannelState* channel);

void VibratoStep(ChannelState* channel);
void TremoloStep(ChannelState* channel);

// Silences the note for the off part of the x + 1 on, y + 1 off cycle.
void TremorStep(ChannelState* channel);

// Adds delta to period (negative: up), keeping the period at 1 or above.
void SlidePeriod(ChannelState* channel, int32_t delta);

// A released note fades by the instrument's fadeout every tick, down to 0.
void ReleaseFadeout(ChannelState* channel, const XmInstrument* instrument);

// Restarts the vibrato and tremolo phases unless their waveform (4 and up) says
// to keep them, as an instrument reset and a delayed note do.
void RestartOscillators(ChannelState* channel);
