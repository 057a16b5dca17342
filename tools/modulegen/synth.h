// Sound building blocks for the module's samples. Only exact arithmetic (no
// library sine or exponential), so the generated file is the same byte for byte
// on every machine.
#pragma once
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
std::vector<int16_t> QuantizeTo8Bit(const Signal& signal);
std::vector<int16_t> QuantizeTo16Bit(const Signal& signal);
