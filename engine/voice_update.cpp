// UpdateVoice: a channel's state handed to its mixer voice once per tick.
#include "engine/mixer.h"
#include "engine/modulation.h"
#include "engine/playback.h"
#include "engine/song_state.h"


static MixerVoice* OtherVoice(const MixerVoice* voice)
{
    // A channel's two voices are elements 2c and 2c + 1.
    return &Song.voices[(voice - Song.voices) ^ 1];
}

// A sounding voice hands its settings to the pair's other voice and ramps to
// silence while it plays on, so a new note never cuts the old one with a click.
static MixerVoice* MoveToOtherVoice(ChannelState* channel)
{
    MixerVoice* old = channel->voice;
    MixerVoice* next = OtherVoice(old);
    next->finalVolume = old->finalVolume;
    next->finalPanning = old->finalPanning;
    next->startOffset = old->startOffset;
    next->rightTarget = old->rightTarget;
    next->leftTarget = old->leftTarget;
    next->position = old->position;
    next->stepFraction = old->stepFraction;
    next->stepInteger = old->stepInteger;
    next->rightRampTarget = old->rightRampTarget;
    next->leftRampTarget = old->leftRampTarget;
    next->rightRampStep = old->rightRampStep;
    next->leftRampStep = old->leftRampStep;
    old->finalVolume = 0;
    old->rightTarget = 0;
    old->leftTarget = 0;
    channel->voice = next;
    return next;
}

static void TriggerVoice(ChannelState* channel, XmSample* sample)
{
    MixerVoice* voice = channel->voice;
    if (voice->sample != nullptr) {
        voice = MoveToOtherVoice(channel);
    }
    voice->sample = sample;
    voice->positionFraction = 0;
    voice->rightCurrent = 0;
    voice->leftCurrent = 0;
    voice->rampFramesLeft = 0;
    voice->backward = 0;
    voice->position = static_cast<uint32_t>(voice->startOffset);
    voice->startOffset = 0;
}

void UpdateVoice(ChannelState* channel, XmSample* sample, const XmInstrument* instrument)
{
    AutoVibrato(channel, instrument);
    if (channel->updateFlags & UpdateTrigger) {
        TriggerVoice(channel, sample);
    }
    if (channel->volume < 0) {
        channel->volume = 0;
    } else if (channel->volume > MaxVolume) {
        channel->volume = MaxVolume;
    }
    if (channel->updateFlags & UpdateVolume) {
        FinalVolume(channel, channel->voice);
    }
    if (channel->updateFlags & UpdatePanning) {
        FinalPanning(channel, channel->voice);
    }
    if (channel->updateFlags & UpdateFrequency) {
        StepForPeriod(channel, channel->voice);
    }
}
