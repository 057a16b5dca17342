#include "engine/mixer.h"
#include "engine/sample_loop.h"
#include "engine/song_state.h"
#include "module/xm_module.h"

int32_t MixBlock[MixBlockFrames * 2];

// Play positions and steps in one 64-bit number: whole sample values in the high word.
static uint64_t PlayPosition(const MixerVoice* voice) { return (uint64_t)voice->position << PositionFractionBits | voice->positionFraction; }
static uint64_t Step(const MixerVoice* voice)         { return (uint64_t)voice->stepInteger << PositionFractionBits | voice->stepFraction; }
static uint64_t AtValue(uint32_t index)               { return (uint64_t)index << PositionFractionBits; }

static void SetPlayPosition(MixerVoice* voice, uint64_t playPosition)
{
    voice->position = (uint32_t)(playPosition >> PositionFractionBits);
    voice->positionFraction = (uint32_t)playPosition;
}

// Frames to a boundary are counted on distance and step with their low 5 bits
// dropped. A step that is 0 that way is replaced by the step of a 40 Hz tone at
// the output rate, so no voice stands still: 40 x 2^32 / 48000 = 3579139.4,
// rounded down to a multiple of 32 (0x369D00), which the count keeps whole.
enum { CountShift = 5 };
static const uint32_t FloorStepFraction =
    (uint32_t)(((uint64_t)FloorFrequency << PositionFractionBits) / OutputRate) & ~((1u << CountShift) - 1);

// Volumes: targets 0..127, current volumes with 6 fraction bits; a change of
// target is spread over VolumeRampFrames frames.
enum { VolumeFractionBits = 6 };

// The values a voice may read: the sample's length, the loop guard and two more,
// all inside the sample's own allocation. A sample without data has none.
static uint32_t SampleRoom(const XmSample* sample)
{
    return sample->data ? sample->length + SampleGuardValues : 0;
}

// Linear interpolation between two neighbours by the top 31 bits of the
// fraction; the result carries 5 fraction bits.
static inline int32_t Interpolate(int32_t s0, int32_t s1, uint32_t fraction)
{
    return s0 * 32 + (int32_t)((int64_t)(s1 - s0) * (int32_t)(fraction >> 1) >> 26);
}

// An interpolated value scaled by a side's current volume, as added to a sum.
static inline int32_t Scale(int32_t value, int32_t current)
{
    const int64_t product = (int64_t)value * current;
    const int32_t scaled = (int32_t)(product >> 5) + (product < 0);
    return scaled >> 1;
}

// The sums wrap rather than overflow when very many loud voices meet.
static inline void AddTo(int32_t* sum, int32_t value)
{
    *sum = (int32_t)((uint32_t)*sum + (uint32_t)value);
}

// Renders frames of one voice from playPosition on, moving by delta (the step,
// negated when playing backwards). Specialised on whether the volumes are
// settled on whole targets, and on whether any read may fall outside the
// sample's room (which then reads as 0). Settled, a side adds value x target:
// value x (target x 64), shifted and rounded as Scale does, is exactly that.
template <bool Settled, bool Guarded>
static uint64_t RenderFrames(MixerVoice* voice, const XmSample* sample, int32_t* out,
                             uint32_t frames, uint64_t playPosition, uint64_t delta)
{
    const int16_t* data = sample->data;
    const uint32_t room = SampleRoom(sample);
    int32_t left = voice->leftCurrent, right = voice->rightCurrent;
    const int32_t leftStep = voice->leftRampStep, rightStep = voice->rightRampStep;
    const int32_t leftTarget = left >> VolumeFractionBits, rightTarget = right >> VolumeFractionBits;
    for (uint32_t frame = 0; frame < frames; frame++) {
        const uint32_t index = (uint32_t)(playPosition >> PositionFractionBits);
        int32_t s0, s1;
        if (Guarded) {
            s0 = index < room ? data[index] : 0;
            s1 = index + 1 < room ? data[index + 1] : 0;
        } else {
            s0 = data[index];
            s1 = data[index + 1];
        }
        const int32_t value = Interpolate(s0, s1, (uint32_t)playPosition);
        if (Settled) {
            AddTo(&out[0], value * leftTarget);
            AddTo(&out[1], value * rightTarget);
        } else {
            AddTo(&out[0], Scale(value, left));
            AddTo(&out[1], Scale(value, right));
            left += leftStep;
            right += rightStep;
        }
        out += 2;
        playPosition += delta;
    }
    voice->leftCurrent = left;
    voice->rightCurrent = right;
    return playPosition;
}

// Whether a current volume is a whole target small enough for value x target
// to stay within 32 bits (interpolated values stay below 2^22).
static bool IsSettled(int32_t current)
{
    const int32_t largestTarget = 255;
    return current % (1 << VolumeFractionBits) == 0 && current >> VolumeFractionBits <= largestTarget
           && current >> VolumeFractionBits >= -largestTarget;
}

// Whether every value that frames frames from playPosition read (each frame its
// value and the next) lies within the sample's room. The frames stop short of
// the boundary, so (frames - 1) x step stays below 2^63.
static bool StaysInRoom(const XmSample* sample, uint64_t playPosition, uint64_t step,
                        uint8_t backward, uint32_t frames)
{
    const uint64_t span = (uint64_t)(frames - 1) * step;
    uint64_t highest = playPosition + span;
    if (backward) {
        if (span > playPosition)
            return false;
        highest = playPosition;
    } else if (highest < playPosition) {
        return false;
    }
    return (highest >> PositionFractionBits) + 1 < (uint64_t)SampleRoom(sample);
}

static void RenderSegment(MixerVoice* voice, const XmSample* sample, int32_t* out,
                          uint32_t frames, uint64_t step, bool ramping)
{
    uint64_t playPosition = PlayPosition(voice);
    const uint64_t delta = voice->backward ? 0 - step : step;
    if (!ramping && voice->leftCurrent == 0 && voice->rightCurrent == 0) {
        // Silent at both sides: every frame would add 0, so only the position moves.
        SetPlayPosition(voice, playPosition + delta * frames);
        return;
    }
    const bool guarded = !StaysInRoom(sample, playPosition, step, voice->backward, frames);
    if (!ramping && IsSettled(voice->leftCurrent) && IsSettled(voice->rightCurrent))
        playPosition = guarded ? RenderFrames<true, true>(voice, sample, out, frames, playPosition, delta)
                               : RenderFrames<true, false>(voice, sample, out, frames, playPosition, delta);
    else  // ramping, or left off a whole target by a ramp's rounding (the steps are then 0)
        playPosition = guarded ? RenderFrames<false, true>(voice, sample, out, frames, playPosition, delta)
                               : RenderFrames<false, false>(voice, sample, out, frames, playPosition, delta);
    SetPlayPosition(voice, playPosition);
}

// A new ramp whenever none runs or a target changed since this one was planned.
static int32_t RampStep(int32_t target, int32_t current)
{
    return (int32_t)(((int64_t)target * (1 << VolumeFractionBits) - current) >> VolumeFractionBits);
}

static void PlanRamp(MixerVoice* voice)
{
    if (voice->rampFramesLeft != 0 && (uint16_t)voice->rightTarget == voice->rightRampTarget
        && (uint16_t)voice->leftTarget == voice->leftRampTarget)
        return;
    voice->rightRampTarget = (uint16_t)voice->rightTarget;
    voice->leftRampTarget = (uint16_t)voice->leftTarget;
    voice->rightRampStep = RampStep(voice->rightTarget, voice->rightCurrent);
    voice->leftRampStep = RampStep(voice->leftTarget, voice->leftCurrent);
    voice->rampFramesLeft = voice->rightRampStep != 0 || voice->leftRampStep != 0 ? VolumeRampFrames : 0;
}

static void StopVoice(MixerVoice* voice)
{
    voice->position = 0;
    voice->positionFraction = 0;
    voice->sample = nullptr;
}

// The boundary is reached: loop, or end the voice. Returns whether it still plays.
static bool CrossBoundary(MixerVoice* voice, const XmSample* sample)
{
    if (sample->loopLength == 0 || (sample->loopType != LoopForward && sample->loopType != LoopPingPong)) {
        StopVoice(voice);
        return false;
    }
    if (sample->loopType == LoopForward) {
        // A forward loop always continues forwards, also for a voice that still
        // ran backwards when its sample changed; left backwards at a loop that
        // starts where it stands, it would meet the same boundary for ever.
        voice->backward = 0;
        SetPlayPosition(voice, WrapForwardLoop(PlayPosition(voice), sample));
    }
    else
        SetPlayPosition(voice, BouncePingPongLoop(PlayPosition(voice), sample, &voice->backward));
    return true;
}

// Distance to the next boundary in 2^-32 values, negative when the position is
// already past it. The 64-bit difference wraps as the 32-bit position does, so
// a position that wrapped below 0 counts as negative.
static int64_t DistanceToBoundary(const MixerVoice* voice, const XmSample* sample)
{
    if (voice->backward)
        return (int64_t)(PlayPosition(voice) - AtValue(sample->loopStart));
    const uint32_t loopEnd = sample->loopStart + sample->loopLength;
    const uint32_t boundary = loopEnd > voice->position ? loopEnd : sample->length;
    return (int64_t)(AtValue(boundary) - PlayPosition(voice));
}

// Frames until the boundary is reached or passed: at least 1 while any distance
// is left, so a position within a few units of a loop end cannot stall.
static uint64_t FramesToBoundary(MixerVoice* voice, int64_t distance, uint64_t* step)
{
    uint64_t shiftedStep = *step >> CountShift;
    if (shiftedStep == 0) {
        voice->stepFraction = FloorStepFraction;
        *step = Step(voice);
        shiftedStep = *step >> CountShift;
    }
    const uint64_t shiftedDistance = (uint64_t)distance >> CountShift;
    const uint64_t frames = (shiftedDistance + shiftedStep - 1) / shiftedStep;
    return frames == 0 && distance > 0 ? 1 : frames;
}

static void MixVoice(MixerVoice* voice, int32_t* out, uint32_t remaining)
{
    while (remaining > 0) {
        const XmSample* sample = voice->sample;
        const int64_t distance = DistanceToBoundary(voice, sample);
        if (distance < 0)
            return;
        uint64_t step = Step(voice);
        const uint64_t toBoundary = FramesToBoundary(voice, distance, &step);
        if (toBoundary == 0) {
            if (!CrossBoundary(voice, sample))
                return;
            continue;
        }
        const uint32_t planned = toBoundary < remaining ? (uint32_t)toBoundary : remaining;
        PlanRamp(voice);
        const bool ramping = voice->rampFramesLeft > 0;
        const uint32_t frames = ramping && voice->rampFramesLeft < planned ? voice->rampFramesLeft : planned;
        RenderSegment(voice, sample, out, frames, step, ramping);
        out += 2 * frames;
        remaining -= frames;
        if (ramping) {
            voice->rampFramesLeft = (uint16_t)(voice->rampFramesLeft - frames);
            if (voice->rampFramesLeft == 0)
                voice->rightRampStep = voice->leftRampStep = 0;
        }
        if (frames < planned)
            continue;  // the ramp ended first; the boundary is still ahead
        if (toBoundary > frames)
            return;    // the boundary lies beyond this call
        if (!CrossBoundary(voice, sample))
            return;
    }
}

void MixChannels(uint32_t firstFrame, uint32_t frameCount)
{
    const uint32_t voiceCount = 2 * Module.channelCount;
    for (uint32_t v = 0; v < voiceCount; v++) {
        MixerVoice* voice = &Song.voices[v];
        if (voice->sample)
            MixVoice(voice, &MixBlock[2 * firstFrame], frameCount);
    }
}
