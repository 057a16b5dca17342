#include "play_song.h"
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include "engine/channel_state.h"
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "player/block_render.h"
#include "player/song_clock.h"

// About 2.8 s of audio: songs at a slow tempo are played in part only, so that
// every input stays well within the fuzzer's time limit.
static const int FuzzSongBlocks = 128;

static void Check(bool holds, const char* what)
{
    if (!holds) {
        fprintf(stderr, "song state broken: %s (order %d row %d tick %d)\n", what, Song.order, Song.row, Song.tick);
        abort();
    }
}

static void CheckSongState()
{
    Check(Song.order >= 0 && Song.order < Module.songLength, "order outside the song");
    // A pattern stored without data keeps whatever row count it states.
    Check(Song.row >= 0 && Song.row <= INT16_MAX, "row outside any pattern");
    Check(Song.globalVolume >= 0 && Song.globalVolume <= 64, "global volume outside 0..64");
    for (uint32_t c = 0; c < Module.channelCount; c++) {
        const ChannelState& channel = Song.channels[c];
        Check(channel.voice == &Song.voices[2 * c] || channel.voice == &Song.voices[2 * c + 1],
              "a channel left its voices");
        Check(channel.volume >= 0 && channel.volume <= 64, "channel volume outside 0..64");
        Check(channel.fadeoutVolume >= 0 && channel.fadeoutVolume <= 65536, "fadeout outside 0..65536");
    }
}

void PlaySongOnce()
{
    SongLoopCount = 0;
    RingWriteIndex = 0;
    for (int block = 0; block < FuzzSongBlocks && SongLoopCount == 0; block++) {
        FillBlock();
        CheckSongState();
    }
}
