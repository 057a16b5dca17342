// Row and tick processing: what every row and every tick of the song does to
// the channels, and how a channel's state reaches its mixer voice.
#pragma once
#include "engine/channel_state.h"
#include "module/xm_module.h"

// The instrument and sample that a channel's instrument and note select. Never
// null: a missing instrument reads as an all-zero one, a missing sample as
// EmptySample.
struct SampleLookup {
    const XmInstrument* instrument;
    XmSample* sample;
};

// Tick 0 of the current row (Song.order, Song.row), every channel.
void ProcessRow();

// Every later tick of the current row, pattern delay ticks included.
void ProcessTick();

SampleLookup LookUpSample(const ChannelState* channel);

// Passes the channel's updateFlags on to its voice; a trigger moves a sounding
// channel onto the other voice of its pair so that the old note fades out.
void UpdateVoice(ChannelState* channel, XmSample* sample, const XmInstrument* instrument);
