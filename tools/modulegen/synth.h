// Sound building blocks for the module's samples. Only exact arithmetic (no
// library sine or exponential), so the generated file is the same byte for byte
// on every machine.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

typedef std::vector<double> Signal;  // about -1..1

const double kPi = 3.14159265358979323846;

double SineOfTurns(double turns);     // sin(2 pi turns)
double NextNoise(uint32_t& state);    // white noise in -1..1, state never 0
double LowPass(double& state, double input, double amount);  // one pole, amount 0..1
double PulseWave(double phase, double width);  // phase in turns; +1 for the first width
double SawWave(double phase);                  // rises from -1 to 1

void ScaleToPeak(Signal& signal, double peak);
// Both take a sound's offset away, which would waste headroom and thump where
// a note starts or stops. A looped sound loses the mean of its loop from every
// value, so the loop's seam keeps its step. A one-shot sound loses its mean
// under a raised-cosine bump that is 0 at both ends, so that neither its first
// nor its last value moves and its cut does not click.
void RemoveLoopMean(Signal& signal, size_t loopStart, size_t loopLength);
void RemoveMeanUnderBump(Signal& signal);
std::vector<int16_t> QuantizeTo8Bit(const Signal& signal);
std::vector<int16_t> QuantizeTo16Bit(const Signal& signal);
