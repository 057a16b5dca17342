// The effects that act on the song rather than on a channel: where the song
// goes next, how fast it plays and how loud it is overall. The clock consumes
// nextOrder and nextRow at the next row tick and patternDelay at the row's end.
#include "engine/effects.h"
#include "engine/song_state.h"

static const int32_t RowsPerBreakDigit = 10;
static const uint8_t FirstTempo = 32;      // Fxx below this is a speed, from it a BPM
static const int32_t MaxGlobalVolume = 64;

void PositionJump(RowContext* row, uint8_t param)
{
    Song.nextOrder = param >= Module.songLength ? 0 : param;
    Song.nextRow = 0;
    *row->positionJumpSeen = true;
}

// Dxy names its row in decimal digits; after a B in the same row only the row
// is D's to choose.
void PatternBreak(RowContext* row, uint8_t param)
{
    Song.nextRow = RowsPerBreakDigit * HighNibble(param) + LowNibble(param);
    if (!*row->positionJumpSeen) {
        int32_t next = Song.order + 1;
        Song.nextOrder = next >= Module.songLength ? 0 : next;
    }
}

void PatternLoop(RowContext* row, uint8_t y)
{
    ChannelState* channel = row->channel;
    if (y == 0) {
        channel->patternLoopRow = Song.row;
        return;
    }
    if (channel->patternLoopCount == 1) {
        channel->patternLoopCount = 0;
        return;
    }
    channel->patternLoopCount = channel->patternLoopCount == 0 ? y : channel->patternLoopCount - 1;
    Song.nextRow = channel->patternLoopRow;
}

void PatternDelay(uint8_t y)
{
    Song.patternDelay = y * Song.speed;
}

void SetSpeedOrTempo(uint8_t param)
{
    if (param < FirstTempo) {
        Song.speed = param;
    } else {
        SetBpm(param);
    }
}

void SetGlobalVolume(uint8_t param)
{
    Song.globalVolume = param > MaxGlobalVolume ? MaxGlobalVolume : param;
}

void GlobalVolumeSlideMemory(uint8_t param)
{
    if (param != 0) {
        Song.globalVolumeSlideMemory = param;
    }
}

void GlobalVolumeSlide()
{
    uint8_t memory = Song.globalVolumeSlideMemory;
    int32_t volume = Song.globalVolume;
    if (HighNibble(memory) != 0) {
        volume += HighNibble(memory);
        Song.globalVolume = volume > MaxGlobalVolume ? MaxGlobalVolume : volume;
    } else {
        volume -= LowNibble(memory);
        Song.globalVolume = volume < 0 ? 0 : volume;
    }
}
