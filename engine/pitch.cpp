#include <math.h>

#include "engine/channel_state.h"
#include "engine/mixer.h"
#include "engine/modulation.h"
#include "module/xm_module.h"

// Linear table: period 4608 plays 8363 Hz; 64 units a semitone, 768 an octave.
static const int32_t LinearBasePeriod = 7680;
static const int32_t LinearMiddlePeriod = 4608;
static const double MiddleFrequency = 8363;
// 1/768 rounded up to single precision (0x3AAAAAAB); the frequencies depend on it.
static const float OneOverOctavePeriods = 0x1.555556p-10f;

// Amiga table: 13.375 x 2^((132 - k) / 12), the frequency 14317456 / period.
static const int32_t AmigaTopNote = 132;
static const double AmigaLowestPeriod = 13.375;
static const uint32_t AmigaClock = 14317456;
// 1/12 rounded up to single precision (0x3DAAAAAB); the periods depend on it.
static const float OneTwelfth = 0x1.555556p-4f;

// Finetune: 128 units are one semitone (the Amiga table moves towards the
// neighbouring note).
enum { FinetuneSteps = 128 };


// Rounds to nearest, ties to even, and keeps the result within what the caller stores.
static double RoundWithin(double value, double highest)
{
    const double rounded = nearbyint(value);
    return rounded < 0 ? 0 : rounded > highest ? highest : rounded;
}

int32_t AmigaPeriod(int32_t note)
{
    const double exponent = (double)(AmigaTopNote - (double)note) * (double)OneTwelfth;
    return (int32_t)RoundWithin(AmigaLowestPeriod * exp2(exponent), INT32_MAX);
}

int32_t NotePeriod(int32_t note, int32_t finetune)
{
    if (Module.flags & LinearFrequencyTable)
        return LinearBasePeriod - LinearSemitone * note - finetune / 2;
    const int32_t period = AmigaPeriod(note);
    if (finetune >= 0)
        return period + finetune * (AmigaPeriod(note + 1) - period) / FinetuneSteps;
    return period + finetune * (period - AmigaPeriod(note - 1)) / FinetuneSteps;
}

static uint32_t FrequencyForPeriod(int32_t period, int32_t periodDelta)
{
    const int64_t played = (int64_t)period + periodDelta;
    if (played <= 0)
        return FloorFrequency;
    if (!(Module.flags & LinearFrequencyTable))
        return played > AmigaClock ? 0 : AmigaClock / (uint32_t)played;
    // The linear table subtracts the delta from the period, so a positive delta raises the pitch.
    const double x = (double)((int64_t)LinearMiddlePeriod - period + periodDelta) * (double)OneOverOctavePeriods;
    return (uint32_t)RoundWithin(MiddleFrequency * exp2(x), UINT32_MAX);
}

void StepForPeriod(ChannelState* channel, MixerVoice* voice)
{
    const uint32_t frequency = FrequencyForPeriod(channel->period, channel->periodDelta);
    voice->stepInteger = frequency / OutputRate;
    voice->stepFraction = (uint32_t)(((uint64_t)(frequency % OutputRate) << PositionFractionBits) / OutputRate);
}
