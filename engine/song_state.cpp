#include "engine/song_state.h"

SongState Song;

// Frames per tick are 2.5 times the output rate divided by the BPM.
static const uint32_t TickFramesTimesBpm = 120000;

void SetBpm(uint32_t bpm)
{
    Song.samplesPerTick = bpm == 0 ? TickFramesTimesBpm : TickFramesTimesBpm / bpm;
}
