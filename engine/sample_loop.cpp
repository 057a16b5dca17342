#include "engine/sample_loop.h"
#include "engine/mixer.h"
#include "module/xm_module.h"

static uint32_t WholeValues(uint64_t playPosition) { return (uint32_t)(playPosition >> PositionFractionBits); }
static uint64_t AtValue(uint32_t index)            { return (uint64_t)index << PositionFractionBits; }

// Mirroring with the complement of the fraction: 2 x boundary - 1 unit - position,
// so a position exactly on the boundary lands on the last unit before it.
static uint64_t Mirror(uint64_t playPosition, uint32_t boundary)
{
    return AtValue(boundary) * 2 - 1 - playPosition;
}

uint64_t WrapForwardLoop(uint64_t playPosition, const XmSample* sample)
{
    const uint32_t loopEnd = sample->loopStart + sample->loopLength;
    const uint32_t position = WholeValues(playPosition);
    const uint32_t fraction = (uint32_t)playPosition;
    uint32_t wrapped = sample->loopStart;
    if (position > loopEnd)
        wrapped += (position - loopEnd) % sample->loopLength;
    return AtValue(wrapped) | fraction;
}

// Two mirrors in a row, about the start and then the end or the other way round,
// move a position by twice the loop length. A position far outside the loop skips
// those round trips at once; only the last one or two mirrors are done one by one.
// This holds only while no mirror wraps below 0, which the callers make sure of.
static uint64_t SkipRoundTrips(uint64_t outside, uint64_t roundTrip)
{
    return outside > roundTrip ? (outside - 1) % roundTrip + 1 : outside;
}

uint64_t BouncePingPongLoop(uint64_t playPosition, const XmSample* sample, uint8_t* backward)
{
    const uint32_t loopStart = sample->loopStart;
    const uint32_t loopLength = sample->loopLength;
    const uint32_t loopEnd = loopStart + loopLength;
    const uint64_t startAt = AtValue(loopStart);
    const uint64_t endAt = AtValue(loopEnd);
    const uint64_t roundTrip = AtValue(loopLength) * 2;

    playPosition = Mirror(playPosition, *backward ? loopStart : loopEnd);
    *backward ^= 1;
    for (;;) {
        const uint32_t position = WholeValues(playPosition);
        if (*backward) {
            if (position >= loopStart)
                return playPosition;
            // Below the start and never wrapped: every mirror from here stays above 0.
            playPosition = startAt - SkipRoundTrips(startAt - playPosition, roundTrip);
            playPosition = Mirror(playPosition, loopStart);
        } else {
            if (position - loopStart < loopLength)
                return playPosition;
            // Past the end by no more than the end itself: the next mirror does not wrap.
            const uint64_t beyond = playPosition - endAt + 1;
            if (playPosition >= endAt && beyond <= endAt)
                playPosition = endAt - 1 + SkipRoundTrips(beyond, roundTrip);
            playPosition = Mirror(playPosition, loopEnd);
        }
        *backward ^= 1;
    }
}
