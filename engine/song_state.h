// Where the playing song is and how fast it goes: its order position, row and
// tick, tempo and global volume, and the channel and voice records that the
// loader allocates beside the module's. One song at a time.
#pragma once
#include <stdint.h>

struct ChannelState;
struct MixerVoice;

struct SongState {
    uint32_t samplesToTick;    // frames left before the next tick; 0: a tick is due
    int32_t globalVolume;      // 0..64
    int32_t tick;
    int32_t speed;             // ticks per row
    int32_t order;
    int32_t row;
    int32_t patternDelay;
    int32_t nextOrder;         // -1 none
    int32_t nextRow;           // -1 none
    uint32_t samplesPerTick;
    uint8_t globalVolumeSlideMemory;
    ChannelState* channels;    // channelCount
    MixerVoice* voices;        // 2 x channelCount: channel c owns 2c and 2c + 1
};

extern SongState Song;

// Output frames per tick: 120000 / bpm (a tick lasts 2.5 / bpm s at 48000 Hz); 0 gives 120000.
void SetBpm(uint32_t bpm);
