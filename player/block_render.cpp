#include "block_render.h"
#include <string.h>
#include "song_clock.h"

int16_t OutputRing[OutputRingBlocks][OutputBlockSamples];
int32_t RingWriteIndex;

static const uint32_t MixUnitsPerStep = 8160;
static const uint32_t HalfStep = MixUnitsPerStep / 2;
static const uint32_t MaxSample = 32767;

void ConvertMixBlock(int16_t* out)
{
    for (uint32_t i = 0; i < OutputBlockSamples; i++) {
        int32_t sum = MixBlock[i];
        // The magnitude as unsigned, so -2^31 has one too.
        uint32_t magnitude = sum < 0 ? 0u - static_cast<uint32_t>(sum) : static_cast<uint32_t>(sum);
        uint32_t steps = (magnitude + HalfStep) / MixUnitsPerStep;
        if (steps > MaxSample) {
            steps = MaxSample;
        }
        out[i] = static_cast<int16_t>(sum < 0 ? -static_cast<int32_t>(steps) : static_cast<int32_t>(steps));
    }
}

void FillBlock()
{
    memset(MixBlock, 0, sizeof MixBlock);
    RenderSong(MixBlockFrames);
    ConvertMixBlock(OutputRing[RingWriteIndex]);
    RingWriteIndex = (RingWriteIndex + 1) % OutputRingBlocks;
}
