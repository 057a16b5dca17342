#include "block_render.h"
#include <string.h>
#include "song_clock.h"

int16_t OutputRing[OutputRingBlocks][OutputBlockSamples];
int32_t RingWriteIndex;

static const uint32_t MixUnitsPerStep = 8160;
static const uint32_t HalfStep = MixUnitsPerStep / 2;
// The largest magnitude that still rounds to 32767 steps; anything above clips to it.
static const uint32_t ClipMagnitude = 32767 * MixUnitsPerStep + HalfStep - 1;

// Branch-free, so that the compiler can convert several sums at once.
void ConvertMixBlock(int16_t* out)
{
    for (uint32_t i = 0; i < OutputBlockSamples; i++) {
        int32_t sum = MixBlock[i];
        // All ones for a negative sum: x ^ sign - sign is |x|, or -x back again.
        uint32_t sign = static_cast<uint32_t>(sum >> 31);
        uint32_t magnitude = (static_cast<uint32_t>(sum) ^ sign) - sign;
        magnitude = magnitude < ClipMagnitude ? magnitude : ClipMagnitude;
        uint32_t steps = (magnitude + HalfStep) / MixUnitsPerStep;
        out[i] = static_cast<int16_t>((steps ^ sign) - sign);
    }
}

void FillBlock()
{
    memset(MixBlock, 0, sizeof MixBlock);
    RenderSong(MixBlockFrames);
    ConvertMixBlock(OutputRing[RingWriteIndex]);
    RingWriteIndex = (RingWriteIndex + 1) % OutputRingBlocks;
}
