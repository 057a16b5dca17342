/*
 * Turns the song's tempo into output frames. RenderSong mixes each tick's frames and calls RunTick
 * whenever Song.samplesToTick runs out. On a row's first tick, RunTick takes the pending position
 * from Song.nextOrder and Song.nextRow (-1 for none) and processes the row; then an effect or
 * SetNaturalSuccessor settles the next position.
 */
#include "player/song_clock.h"
#include "engine/mixer.h"
#include "engine/playback.h"
#include "engine/song_state.h"
#include "module/xm_module.h"

uint32_t SongLoopCount;

static void TakeNextPosition()
{
    int32_t order = Song.nextOrder;
    int32_t row = Song.nextRow;
    // Cleared so that a -1 still there after ProcessRow shows that no effect of the row chose a
    // position.
    Song.nextOrder = -1;
    Song.nextRow = -1;
    if (order >= 0) {
        Song.order = order;
    }
    if (row >= 0) {
        Song.row = row;
    }
}

// Where the song goes when no effect of the row chose: the next row, else the
// next order position, else the restart position.
static void SetNaturalSuccessor()
{
    const XmPattern* pattern = &Module.patterns[Module.orderTable[Song.order]];
    if (static_cast<int16_t>(Song.row + 1) < static_cast<int16_t>(pattern->rows)) {
        Song.nextRow = Song.row + 1;
        return;
    }
    Song.nextRow = 0;
    if (Song.order + 1 < Module.songLength) {
        Song.nextOrder = Song.order + 1;
    } else if (Module.restartPosition < Module.songLength) {
        Song.nextOrder = Module.restartPosition;
    } else {
        Song.nextOrder = 0;
    }
}

void RunTick()
{
    if (Song.tick == 0) {
        TakeNextPosition();
        ProcessRow();
        if (Song.nextRow == -1) {
            SetNaturalSuccessor();
        }
        // Going to an earlier or the same order counts as a loop. For example, the last row of
        // order 5, with songLength 6 and restart position 2, sets nextOrder to 2.
        if (Song.nextOrder >= 0 && Song.nextOrder <= Song.order) {
            SongLoopCount++;
        }
    } else {
        ProcessTick();
    }
    Song.samplesToTick = Song.samplesPerTick;
    Song.tick++;
    // A pattern delay lengthens the row: speed 6 with a delay of 2 gives 8 ticks before the next
    // row.
    if (Song.tick >= Song.speed + Song.patternDelay) {
        Song.tick = 0;
        Song.patternDelay = 0;
    }
}

void RenderSong(uint32_t frameCount)
{
    uint32_t done = 0;
    while (done < frameCount) {
        if (Song.samplesToTick == 0) {
            RunTick();
        }
        uint32_t remaining = frameCount - done;
        // Mixing stops at the tick boundary: with 300 frames left to the tick and 1000 asked for,
        // 300 are mixed first.
        uint32_t frames = Song.samplesToTick < remaining ? Song.samplesToTick : remaining;
        MixChannels(done, frames);
        done += frames;
        Song.samplesToTick -= frames;
    }
}
