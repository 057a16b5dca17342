// Every tick of a row but the first: envelopes, fadeout, the volume column's and
// the effect's later-tick parts, channel by channel, each ending with UpdateVoice.
#include "engine/effect_steps.h"
#include "engine/effects.h"
#include "engine/modulation.h"
#include "engine/song_state.h"

static void ProcessChannelTick(ChannelState* channel, const XmCell* cell)
{
    TickContext tick = {channel, cell, LookUpSample(channel), Song.tick};
    const XmInstrument* instrument = tick.lookup.instrument;
    channel->volumeDelta = 0;
    channel->periodDelta = 0;
    channel->updateFlags = 0;
    if (instrument->volumeType & EnvelopeOn) {
        StepEnvelope(channel, instrument, VolumeEnvelope);
    }
    if (instrument->panningType & EnvelopeOn) {
        StepEnvelope(channel, instrument, PanningEnvelope);
    }
    if (channel->keyOff != 0) {
        ReleaseFadeout(channel, instrument);
        channel->updateFlags |= UpdateVolume;
    }
    VolumeColumnTick(channel, cell->volume);
    ApplyTickEffect(&tick);
    UpdateVoice(channel, tick.lookup.sample, instrument);
}

void ProcessTick()
{
    for (uint32_t c = 0; c < Module.channelCount; c++) {
        ProcessChannelTick(&Song.channels[c], CurrentCell(c));
    }
}
