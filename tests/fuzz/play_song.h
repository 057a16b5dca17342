// The fuzz target's song half: a loaded module played through the engine and
// the song clock, block by block, as the output thread plays it.
#pragma once

// Renders ring blocks from the state the loader left until the song has gone
// back once, or for at most FuzzSongBlocks blocks; aborts when the clock leaves
// the song or a channel leaves its pair of voices.
void PlaySongOnce();
