#include "xm_module.h"

XmModule Module;
SongState Song;

// Its data room holds the three values every sample has past its end, so a
// reader of the guard values finds zeros here too.
static int16_t EmptySampleData[SampleGuardValues];
XmSample EmptySample = {0, 0, 0, 0, 0, 0, 0, 0, 0, LoopNone, EmptySampleData};

// Frames per tick are 2.5 times the output rate divided by the BPM.
static const uint32_t TickFramesTimesBpm = 120000;

void SetBpm(uint32_t bpm)
{
    Song.samplesPerTick = bpm == 0 ? TickFramesTimesBpm : TickFramesTimesBpm / bpm;
}
