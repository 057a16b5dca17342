// The fuzz target: arbitrary bytes through the loader, the loaded song through
// the engine and the clock, and every loaded sample through the mixer. A load that succeeds must keep the loader's invariants;
// the mixer must then play any sample at any speed from wherever the previous
// sample left a voice, without reading outside the sample or hanging.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "engine/mixer.h"
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "module_check.h"
#include "play_song.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/xm_loader.h"

// Bounds one input's heap well below the sanitizers' memory limit; a module
// that needs more is refused like one that exhausts a real heap.
static const uint32_t FuzzHeapBytes = 64u << 20;

// Steps in 32.32 sample values per frame, from none (the mixer's 40 Hz floor)
// to far faster than any period reaches (an Amiga slide to period 1 gives ~298).
static const uint64_t FuzzSteps[] = {
    0, 1ull << 26, 1ull << 32, 0x3B3333333ull, 298ull << 32 | 0x8000000, 0xFFFFull << 32 | 0xFFFFFFFF,
};
enum { FuzzStepCount = sizeof FuzzSteps / sizeof FuzzSteps[0] };

// Every voice gets the sample at once, each with its own step and volumes;
// odd voices keep the position and direction the previous sample left them
// with, as a voice does whose sample changes without a new trigger.
static void MixSample(XmSample* sample)
{
    for (uint32_t v = 0; v < 2 * Module.channelCount; v++) {
        MixerVoice* voice = &Song.voices[v];
        uint64_t step = FuzzSteps[v % FuzzStepCount];
        voice->sample = sample;
        voice->stepInteger = uint32_t(step >> 32);
        voice->stepFraction = uint32_t(step);
        voice->rightTarget = v % 3 == 0 ? 127 : 64;
        voice->leftTarget = v % 4 == 0 ? 0 : 127;
        if (v % 2 == 0) {
            voice->position = 0;
            voice->positionFraction = 0;
            voice->backward = 0;
        }
    }
    memset(MixBlock, 0, sizeof MixBlock);
    MixChannels(0, MixBlockFrames);
    memset(MixBlock, 0, sizeof MixBlock);
    MixChannels(0, 700);
    MixChannels(700, MixBlockFrames - 700);
}

static void MixEverySample()
{
    for (uint32_t i = 0; i < Module.instrumentCount; i++)
        for (XmSample* sample : Module.instruments[i].samples)
            if (sample)
                MixSample(sample);
    MixSample(&EmptySample);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    CreatePlayerHeap();
    LimitPlayerHeap(UINT32_MAX, FuzzHeapBytes);
    OpenMemorySource(data, int32_t(size));
    if (LoadModule()) {
        std::string fault = ModuleInvariantFault();
        if (!fault.empty()) {
            fprintf(stderr, "loaded module breaks an invariant: %s\n", fault.c_str());
            abort();
        }
        PlaySongOnce();
        MixEverySample();
    }
    DestroyPlayerHeap();
    return 0;
}
