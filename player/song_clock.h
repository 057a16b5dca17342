// The song clock: the song's tempo turned into output frames. It runs row and
// tick processing at each tick boundary and mixes the frames between them.
#pragma once
#include <stdint.h>

// Renders the next frameCount frames of the song into MixBlock from its first
// frame on. The mixer adds, so MixBlock must have been cleared.
void RenderSong(uint32_t frameCount);

// One tick: row processing on a row's first tick (then the next position is
// settled), tick processing on the others.
void RunTick();

// How many rows have settled on going back to an earlier (or the same) order
// position: the song's loops, counted when its last row starts. Nothing in
// playback reads it; a tool that counts loops clears it after loading.
extern uint32_t SongLoopCount;
