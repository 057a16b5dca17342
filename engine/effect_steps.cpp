/*
 * The per-tick steps that both the tick-0 handlers and the later-tick handlers call on a
 * ChannelState. Most of them change period, volume or panning and set the update flag that tells
 * UpdateVoice what to pass to the voice.
 */
#include "engine/effect_steps.h"
#include "engine/effects.h"
#include "engine/modulation.h"

// Waveforms 4 and above leave the oscillator's phase running across notes.
static const uint8_t ContinuousWaveform = 4;

void VolumeSlide(ChannelState* channel, uint8_t memory)
{
    // x wins: with memory 0x23 the volume rises by 2 and y is ignored. There is no clamp here, so
    // the volume may leave 0..64 until UpdateVoice clamps it.
    if (HighNibble(memory) != 0) {
        channel->volume += HighNibble(memory);
    } else {
        channel->volume -= LowNibble(memory);
    }
    channel->updateFlags |= UpdateVolume;
}

void TonePortamentoStep(ChannelState* channel)
{
    channel->updateFlags |= UpdateFrequency;
    int32_t distance = channel->period - channel->portamentoTarget;
    int32_t speed = PortamentoUnit * channel->tonePortamentoSpeed;
    // Example: period 500, target 400 and speed 8 give a step of 32, so the period becomes 468. At
    // distance 20 the step would overshoot, so the period snaps to 400.
    if (distance > 0) {
        channel->period = distance - speed < 0 ? channel->portamentoTarget : channel->period - speed;
    } else {
        channel->period = distance + speed > 0 ? channel->portamentoTarget : channel->period + speed;
    }
}

void VibratoStep(ChannelState* channel)
{
    channel->periodDelta = WaveformValue(channel, VibratoWaveform) >> 1;
    channel->updateFlags |= UpdateFrequency;
}

void TremoloStep(ChannelState* channel)
{
    channel->volumeDelta = WaveformValue(channel, TremoloWaveform);
    channel->updateFlags |= UpdateVolume;
}

void TremorStep(ChannelState* channel)
{
    channel->updateFlags |= UpdateVolume;
    // With on 2 and off 3: counts 0..2 play and counts 3..6 are silenced. Count 6 also resets to
    // 0, which gives 3 on ticks and 4 off ticks.
    if (channel->tremorCount > channel->tremorOn) {
        channel->volumeDelta = -channel->volume;
    }
    if (channel->tremorCount > channel->tremorOn + channel->tremorOff) {
        channel->tremorCount = 0;
    } else {
        channel->tremorCount++;
    }
}

void SlidePeriod(ChannelState* channel, int32_t delta)
{
    channel->period += delta;
    if (channel->period < 1) {
        channel->period = 1;
    }
    // Drops any vibrato or arpeggio offset, so the slid period is heard unchanged.
    channel->periodDelta = 0;
    channel->updateFlags |= UpdateFrequency;
}

void RestartOscillators(ChannelState* channel)
{
    if (HighNibble(channel->waveformControl) < ContinuousWaveform) {
        channel->tremoloPosition = 0;
    }
    if (LowNibble(channel->waveformControl) < ContinuousWaveform) {
        channel->vibratoPosition = 0;
    }
}

void ReleaseFadeout(ChannelState* channel, const XmInstrument* instrument)
{
    // Starting from 65536 with a fadeout of 4096, the volume reaches 0 after 16 ticks.
    int32_t fadeout = channel->fadeoutVolume - instrument->fadeout;
    channel->fadeoutVolume = fadeout < 0 ? 0 : fadeout;
}
