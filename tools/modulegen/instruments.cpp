#include "instruments.h"
#include "synth.h"

namespace {

// A sample played at note C-4 without relative note runs at this many values
// per second; drums are synthesized at two and four times that rate.
const double kBaseRate = 8363.0;
const int8_t kOctaveUp = 12;
const int8_t kTwoOctavesUp = 24;
const uint8_t kCentre = 128;
// A centred pulse narrower than half its period reaches further up than down,
// so it takes the whole range to keep about the level it had uncentred.
const double kCentredPulsePeak = 1.0;

SongSample MakeSample(const char* name, std::vector<int16_t> values, bool is16Bit)
{
    SongSample sample = {};
    sample.name = name;
    sample.values = values;
    sample.is16Bit = is16Bit;
    sample.loopType = kNoLoop;
    sample.panning = kCentre;
    return sample;
}

void SetLoop(SongSample& sample, LoopType type, uint32_t start, uint32_t length)
{
    sample.loopType = type;
    sample.loopStart = start;
    sample.loopLength = length;
}

SongEnvelope NoEnvelope() { return SongEnvelope{{}, -1, -1, -1}; }

SongInstrument MakeInstrument(const char* name, SongSample sample)
{
    SongInstrument instrument = {};
    instrument.name = name;
    instrument.samples.push_back(sample);
    instrument.volumeEnvelope = NoEnvelope();
    instrument.panningEnvelope = NoEnvelope();
    return instrument;
}

SongInstrument MakeEmptyInstrument(const char* name, bool shortHeader)
{
    SongInstrument instrument = {};
    instrument.name = name;
    instrument.shortHeader = shortHeader;
    instrument.volumeEnvelope = NoEnvelope();
    instrument.panningEnvelope = NoEnvelope();
    return instrument;
}

// A sine whose pitch falls from start to end: the body of kick and toms.
Signal PitchDrop(int length, double rate, double startHz, double endHz, double pitchFall, double fade)
{
    Signal signal;
    double phase = 0.0, bend = 1.0, level = 1.0;
    for (int i = 0; i < length; ++i) {
        signal.push_back(level * SineOfTurns(phase));
        phase += (endHz + (startHz - endHz) * bend) / rate;
        bend *= pitchFall;
        level *= fade;
    }
    return signal;
}

SongInstrument Kick()
{
    const double rate = 2 * kBaseRate;
    Signal body = PitchDrop(3000, rate, 180.0, 46.0, 0.9975, 0.9992);
    uint32_t noise = 0x1234567;
    double click = 0.6;
    for (int i = 0; i < 60; ++i, click *= 0.93)
        body[i] += click * NextNoise(noise);
    RemoveMeanUnderBump(body);
    ScaleToPeak(body, 1.0);
    SongSample sample = MakeSample("sine kick", QuantizeTo8Bit(body), false);
    sample.volume = 64;
    sample.relativeNote = kOctaveUp;
    return MakeInstrument("Kick", sample);
}

SongInstrument Snare()
{
    const double rate = 2 * kBaseRate;
    Signal tone = PitchDrop(3000, rate, 230.0, 170.0, 0.998, 0.9982);
    uint32_t noise = 0x51A4E;
    double smooth = 0.0, level = 1.0;
    for (double& value : tone) {
        value = 0.45 * value + 0.8 * level * LowPass(smooth, NextNoise(noise), 0.55);
        level *= 0.9987;
    }
    RemoveMeanUnderBump(tone);
    ScaleToPeak(tone, 0.95);
    SongSample sample = MakeSample("noise snare", QuantizeTo8Bit(tone), false);
    sample.volume = 56;
    sample.panning = 112;
    sample.relativeNote = kOctaveUp;
    return MakeInstrument("Snare", sample);
}

// High-passed noise: what is left after taking a low-passed copy away.
Signal HissyNoise(int length, uint32_t seed, double cut, double fade)
{
    Signal signal;
    double smooth = 0.0, level = 1.0;
    for (int i = 0; i < length; ++i) {
        double white = NextNoise(seed);
        signal.push_back(level * (white - LowPass(smooth, white, cut)));
        level *= fade;
    }
    return signal;
}

// Odd length on purpose: the last code byte then holds one spare nibble.
SongInstrument Hat()
{
    Signal hiss = HissyNoise(1201, 0xC0FFEE, 0.35, 0.9965);
    RemoveMeanUnderBump(hiss);
    ScaleToPeak(hiss, 0.9);
    SongSample sample = MakeSample("hat, 4-bit deltas", QuantizeTo8Bit(hiss), false);
    sample.packed4Bit = true;
    sample.volume = 24;
    sample.panning = 160;
    sample.relativeNote = kTwoOctavesUp;
    return MakeInstrument("Hi-hat", sample);
}

// Noise with a short comb for a metallic ring; the tail loops and the volume
// envelope does the long decay.
SongInstrument Crash()
{
    const size_t attack = 3000;
    Signal hiss = HissyNoise(2 * attack, 0xC4A54, 0.25, 1.0);
    Signal ring(hiss.size());
    double level = 1.0;
    for (size_t i = 0; i < hiss.size(); ++i) {
        ring[i] = level * (hiss[i] + (i >= 37 ? 0.5 * ring[i - 37] : 0.0));
        if (i < attack)
            level *= 0.99977;
    }
    RemoveLoopMean(ring, attack, attack);
    ScaleToPeak(ring, 0.85);
    SongSample sample = MakeSample("noise crash", QuantizeTo8Bit(ring), false);
    SetLoop(sample, kForwardLoop, attack, attack);
    sample.volume = 40;
    sample.panning = 96;
    sample.relativeNote = kTwoOctavesUp;
    SongInstrument instrument = MakeInstrument("Crash", sample);
    instrument.volumeEnvelope = SongEnvelope{{{0, 64}, {6, 44}, {30, 20}, {90, 6}, {160, 0}}, -1, -1, -1};
    instrument.fadeout = 0x200;
    return instrument;
}

SongInstrument Tom()
{
    const double rate = 2 * kBaseRate;
    Signal body = PitchDrop(2400, rate, 160.0, 98.0, 0.9985, 0.9988);
    uint32_t noise = 0x707;
    double level = 0.3;
    for (int i = 0; i < 300; ++i, level *= 0.99)
        body[i] += level * NextNoise(noise);
    RemoveMeanUnderBump(body);
    ScaleToPeak(body, 0.95);
    SongSample sample = MakeSample("sine tom", QuantizeTo16Bit(body), true);
    sample.volume = 56;
    sample.relativeNote = kOctaveUp;
    return MakeInstrument("Tom", sample);
}

// Saw and square through two low-pass stages whose cut-off closes over the
// first four cycles; the last four are the loop, by then settled.
SongInstrument Bass()
{
    const int period = 128;  // C-2 at the base rate, so two octaves up
    const int settling = 4 * period;  // the cut-off closes; the loop is as long
    Signal wave;
    double stage1 = 0.0, stage2 = 0.0, cut = 0.55;
    for (int i = 0; i < 2 * settling; ++i) {
        double phase = static_cast<double>(i) / period;
        double raw = 0.7 * SawWave(phase) + 0.3 * PulseWave(phase, 0.5);
        if (i < settling)
            cut = 0.12 + 0.43 * (1.0 - static_cast<double>(i) / settling);
        wave.push_back(LowPass(stage2, LowPass(stage1, raw, cut), cut));
    }
    RemoveLoopMean(wave, settling, settling);
    ScaleToPeak(wave, 0.9);
    SongSample sample = MakeSample("filtered saw", QuantizeTo16Bit(wave), true);
    SetLoop(sample, kForwardLoop, settling, settling);
    sample.volume = 52;
    sample.relativeNote = kTwoOctavesUp;
    SongInstrument instrument = MakeInstrument("Bass", sample);
    instrument.volumeEnvelope = SongEnvelope{{{0, 64}, {3, 56}, {10, 48}, {16, 0}}, 2, -1, -1};
    instrument.panningEnvelope = SongEnvelope{{{0, 32}, {6, 27}, {24, 38}}, 1, -1, -1};
    instrument.fadeout = 0x800;
    return instrument;
}

// A pulse whose width sweeps from 50% to 15% and back over the loop; the
// filter runs over the loop twice so that its end meets its start.
Signal PulseWidthSweep(int period, int cycles, double smoothing)
{
    Signal wave;
    double state = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        wave.clear();
        for (int i = 0; i < period * cycles; ++i) {
            double sweep = static_cast<double>(i) / (period * cycles);
            double triangle = sweep < 0.5 ? 2.0 * sweep : 2.0 - 2.0 * sweep;
            double width = 0.5 - 0.35 * triangle;
            wave.push_back(LowPass(state, PulseWave(static_cast<double>(i) / period, width), smoothing));
        }
    }
    return wave;
}

void SetLeadEnvelopes(SongInstrument& instrument)
{
    instrument.volumeEnvelope = SongEnvelope{{{0, 0}, {2, 64}, {8, 52}, {40, 0}}, 2, -1, -1};
    instrument.vibrato = AutoVibrato{0, 32, 8, 20};
    instrument.fadeout = 0x300;
}

SongInstrument Lead()
{
    Signal wave = PulseWidthSweep(64, 16, 0.6);
    RemoveLoopMean(wave, 0, wave.size());
    ScaleToPeak(wave, kCentredPulsePeak);
    SongSample sample = MakeSample("pwm pulse", QuantizeTo8Bit(wave), false);
    SetLoop(sample, kForwardLoop, 0, static_cast<uint32_t>(wave.size()));
    sample.volume = 44;
    sample.panning = 104;
    sample.relativeNote = kOctaveUp;
    SongInstrument instrument = MakeInstrument("Lead", sample);
    SetLeadEnvelopes(instrument);
    return instrument;
}

// The lead's delayed copy: darker, quieter and on the other side.
SongInstrument Echo()
{
    Signal wave = PulseWidthSweep(64, 16, 0.22);
    RemoveLoopMean(wave, 0, wave.size());
    ScaleToPeak(wave, kCentredPulsePeak);
    // Upside down, so that its narrow peaks and the lead's do not pile up on
    // the same side of the mix.
    for (double& value : wave)
        value = -value;
    SongSample sample = MakeSample("dark pwm pulse", QuantizeTo8Bit(wave), false);
    SetLoop(sample, kForwardLoop, 0, static_cast<uint32_t>(wave.size()));
    sample.volume = 26;
    sample.panning = 176;
    sample.relativeNote = kOctaveUp;
    SongInstrument instrument = MakeInstrument("Lead echo", sample);
    SetLeadEnvelopes(instrument);
    return instrument;
}

SongInstrument Arp()
{
    const int period = 32;  // C-4 at the base rate
    Signal wave;
    double state = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        wave.clear();
        for (int i = 0; i < 8 * period; ++i)
            wave.push_back(LowPass(state, PulseWave(static_cast<double>(i) / period, 0.25), 0.7));
    }
    RemoveLoopMean(wave, 0, wave.size());
    ScaleToPeak(wave, kCentredPulsePeak);
    SongSample sample = MakeSample("quarter pulse", QuantizeTo8Bit(wave), false);
    SetLoop(sample, kForwardLoop, 0, static_cast<uint32_t>(wave.size()));
    sample.volume = 28;
    sample.finetune = 2;
    sample.panning = 80;
    SongInstrument instrument = MakeInstrument("Arpeggio", sample);
    instrument.volumeEnvelope = SongEnvelope{{{0, 64}, {4, 40}, {16, 24}, {48, 16}}, -1, -1, -1};
    instrument.fadeout = 0x400;
    return instrument;
}

// Played forwards then backwards, a stretch of cosines of the same phase at
// both ends repeats as a waveform with exactly those harmonics; so the loop is
// half a cycle, with a lead-in that mirrors its start.
SongInstrument Pad()
{
    const int half = 256;
    const int leadIn = 64;
    Signal wave;
    for (int t = -leadIn; t < half; ++t) {
        double value = 0.0;
        for (int k = 1; k <= 8; ++k) {
            double weight = (k % 2 != 0 ? 1.0 : 0.4) / k;
            value += weight * SineOfTurns(k * static_cast<double>(t) / (2 * half) + 0.25);
        }
        wave.push_back(value);
    }
    RemoveLoopMean(wave, leadIn, half);
    ScaleToPeak(wave, 0.8);
    SongSample sample = MakeSample("cosine organ", QuantizeTo16Bit(wave), true);
    SetLoop(sample, kPingPongLoop, leadIn, half);
    sample.volume = 34;
    sample.relativeNote = 48;  // a whole cycle of 512 values is C-0 at the base rate
    SongInstrument instrument = MakeInstrument("Pad", sample);
    instrument.volumeEnvelope = SongEnvelope{{{0, 0}, {16, 48}, {32, 38}, {48, 48}}, -1, 1, 3};
    instrument.panningEnvelope = SongEnvelope{{{0, 32}, {24, 46}, {72, 18}, {96, 32}}, -1, 0, 3};
    instrument.vibrato = AutoVibrato{0, 0, 3, 6};
    instrument.fadeout = 0x100;
    return instrument;
}

}  // namespace

std::vector<SongInstrument> BuildInstruments()
{
    return {Kick(), Snare(), Hat(), Crash(), Tom(), Bass(), Lead(), Echo(), Arp(), Pad(),
            MakeEmptyInstrument("written by modulegen", false),
            MakeEmptyInstrument("for Morvane's HashCalc", true)};
}
