/*
 * Builds sample material from closed-form pieces: a polynomial sine, xorshift noise, a one-pole
 * filter, and pulse and saw waves. It then cleans a Signal by scaling its peak and removing its
 * offset, and rounds it to 8-bit or 16-bit values. The noise and filter functions keep their state
 * in a variable the caller owns, so each voice passes in its own.
 */
#include "synth.h"
#include <math.h>

double SineOfTurns(double turns)
{
    // Folds the phase into one turn, then folds the second half onto the first with a sign flip,
    // and the mirror below keeps x in 0..pi/2; e.g. turns 0.8 gives t 0.3 and sign -1, then x goes
    // from 0.6 pi to 0.4 pi.
    double t = turns - floor(turns);
    double sign = 1.0;
    if (t >= 0.5) {
        t -= 0.5;
        sign = -1.0;
    }
    double x = 2.0 * kPi * t;
    if (x > kPi / 2)
        x = kPi - x;
    // Taylor series to x^11: within 4e-8 on 0..pi/2.
    double x2 = x * x;
    // Horner form of x - x^3/3! + x^5/5! ...: each line divides by the next pair of factors,
    // 10*11, 8*9, 6*7, 4*5 and 2*3.
    double series = 1.0 - x2 / 110.0;
    series = 1.0 - x2 / 72.0 * series;
    series = 1.0 - x2 / 42.0 * series;
    series = 1.0 - x2 / 20.0 * series;
    series = 1.0 - x2 / 6.0 * series;
    return sign * x * series;
}

// xorshift32
double NextNoise(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state onto roughly -1..1; a state of 0 would stay 0 for ever, so the caller
    // must seed it non-zero.
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}

double LowPass(double& state, double input, double amount)
{
    state += amount * (input - state);
    return state;
}

double PulseWave(double phase, double width)
{
    return phase - floor(phase) < width ? 1.0 : -1.0;
}

double SawWave(double phase)
{
    return 2.0 * (phase - floor(phase)) - 1.0;
}

void ScaleToPeak(Signal& signal, double peak)
{
    double highest = 0.0;
    for (double value : signal)
        highest = fmax(highest, fabs(value));
    if (highest == 0.0)
        return;
    for (double& value : signal)
        value *= peak / highest;
}

void RemoveLoopMean(Signal& signal, size_t loopStart, size_t loopLength)
{
    if (loopLength == 0)
        return;
    double sum = 0.0;
    for (size_t i = loopStart; i < loopStart + loopLength; ++i)
        sum += signal[i];
    // Every value shifts by the loop's mean, not only the values inside the loop.
    double mean = sum / loopLength;
    for (double& value : signal)
        value -= mean;
}

void RemoveMeanUnderBump(Signal& signal)
{
    size_t length = signal.size();
    if (length < 3)
        return;  // a bump that is 0 at both ends needs a middle
    Signal bump;
    double bumpSum = 0.0, sum = 0.0;
    for (size_t i = 0; i < length; ++i) {
        // rise is sin(pi i/(length-1)), so its square is 0 at both ends. Subtracting sum/bumpSum
        // of the bump takes exactly the whole sum away; e.g. with length 3 the bump is 0,1,0 and
        // the entire sum comes off the middle value.
        double rise = SineOfTurns(0.5 * static_cast<double>(i) / (length - 1));
        bump.push_back(rise * rise);
        bumpSum += bump[i];
        sum += signal[i];
    }
    for (size_t i = 0; i < length; ++i)
        signal[i] -= sum / bumpSum * bump[i];
}

namespace {

std::vector<int16_t> Quantize(const Signal& signal, double fullScale)
{
    std::vector<int16_t> values;
    for (double value : signal) {
        // Rounds half up, then clamps to -fullScale-1..fullScale, which is -128..127 for 8 bits;
        // e.g. -1.1 scales to -139.7, rounds to -139 and clamps to -128.
        double scaled = floor(value * fullScale + 0.5);
        values.push_back(static_cast<int16_t>(fmin(fmax(scaled, -fullScale - 1), fullScale)));
    }
    return values;
}

}  // namespace

std::vector<int16_t> QuantizeTo8Bit(const Signal& signal)  { return Quantize(signal, 127.0); }
std::vector<int16_t> QuantizeTo16Bit(const Signal& signal) { return Quantize(signal, 32767.0); }
