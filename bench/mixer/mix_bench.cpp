// Cost of MixChannels per voice and frame, for the kinds of voice a module plays:
// settled looping voices (the common case), ramping ones, ping-pong ones. Each
// is timed against a plain mixer that tests the loop end on every frame, in the
// same run, and reported as a ratio.
//   mixer_bench [blocks [scenario]]   (default 400 blocks, every scenario)
// Instructions per voice-frame: valgrind --tool=callgrind mixer_bench 20 0, and
// MixChannels' count divided by 32 x 20 x 1024.
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

#include "engine/mixer.h"
#include "engine/song_state.h"
#include "module/xm_module.h"

namespace {

const uint32_t Channels = 32;
const uint32_t SampleValues = 5000;
const uint32_t LoopStart = 1000;

struct Scenario {
    const char* name;
    uint8_t loopType;
    bool ramping;  // targets change before every block
};

const Scenario Scenarios[] = {
    {"forward loop, settled", LoopForward, false},
    {"forward loop, ramping", LoopForward, true},
    {"ping-pong loop, settled", LoopPingPong, false},
};

std::vector<int16_t> SampleData()
{
    std::vector<int16_t> values(SampleValues + SampleGuardValues);
    uint32_t seed = 1;
    for (uint32_t i = 0; i < SampleValues; i++) {
        seed = seed * 1103515245 + 12345;
        values[i] = (int16_t)(seed >> 16);
    }
    return values;
}

void SetUpVoices(XmSample* sample, MixerVoice* voices)
{
    for (uint32_t c = 0; c < Channels; c++) {
        MixerVoice* voice = &voices[2 * c];
        *voice = MixerVoice{};
        voice->sample = sample;
        // Steps from about 0.3 to 2.7 values a frame, none a whole number.
        const uint64_t step = 0x4CCCCCCDull + c * 0x13579BDFull;
        voice->stepInteger = (uint32_t)(step >> 32);
        voice->stepFraction = (uint32_t)step;
        voice->position = c * 37;
        voice->rightTarget = voice->leftTarget = 100;
    }
}

// The peer: one voice, frame by frame, the loop end tested on every frame.
void PlainMix(MixerVoice* voice, uint32_t frames)
{
    const XmSample* s = voice->sample;
    const uint64_t end = (uint64_t)(s->loopStart + s->loopLength) << 32;
    const uint64_t length = (uint64_t)s->loopLength << 32;
    uint64_t position = (uint64_t)voice->position << 32 | voice->positionFraction;
    const uint64_t step = (uint64_t)voice->stepInteger << 32 | voice->stepFraction;
    int32_t* out = MixBlock;
    for (uint32_t f = 0; f < frames; f++) {
        const uint32_t i = (uint32_t)(position >> 32);
        const int32_t s0 = s->data[i], s1 = s->data[i + 1];
        const int32_t v = s0 * 32 + (int32_t)((int64_t)(s1 - s0) * (int32_t)((uint32_t)position >> 1) >> 26);
        out[0] += (int32_t)((int64_t)v * voice->leftCurrent >> 6);
        out[1] += (int32_t)((int64_t)v * voice->rightCurrent >> 6);
        out += 2;
        position += step;
        while (position >= end)
            position -= length;
    }
    voice->position = (uint32_t)(position >> 32);
    voice->positionFraction = (uint32_t)position;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const uint32_t blocks = argc > 1 ? (uint32_t)atoi(argv[1]) : 400;
    const int only = argc > 2 ? atoi(argv[2]) : -1;
    std::vector<int16_t> values = SampleData();
    std::vector<MixerVoice> voices(2 * Channels);
    XmSample sample{};
    sample.length = SampleValues;
    sample.loopStart = LoopStart;
    sample.loopLength = SampleValues - LoopStart;
    sample.data = values.data();
    Module.channelCount = Channels;
    Song.voices = voices.data();
    const double voiceFrames = (double)Channels * blocks * MixBlockFrames;
    int64_t checksum = 0;

    for (const Scenario& scenario : Scenarios) {
        if (only >= 0 && &scenario != &Scenarios[only])
            continue;
        sample.loopType = scenario.loopType;
        values[SampleValues] = scenario.loopType == LoopForward ? values[LoopStart] : values[SampleValues - 1];
        SetUpVoices(&sample, voices.data());
        auto start = std::chrono::steady_clock::now();
        for (uint32_t b = 0; b < blocks; b++) {
            if (scenario.ramping)
                for (uint32_t c = 0; c < Channels; c++)
                    voices[2 * c].rightTarget = voices[2 * c].leftTarget = b % 2 ? 40 : 120;
            MixChannels(0, MixBlockFrames);
            checksum += MixBlock[b % (2 * MixBlockFrames)];
        }
        const double ours = Seconds(start);

        SetUpVoices(&sample, voices.data());
        for (uint32_t c = 0; c < Channels; c++)
            voices[2 * c].rightCurrent = voices[2 * c].leftCurrent = 100 * 64;
        start = std::chrono::steady_clock::now();
        for (uint32_t b = 0; b < blocks; b++) {
            for (uint32_t c = 0; c < Channels; c++)
                PlainMix(&voices[2 * c], MixBlockFrames);
            checksum += MixBlock[b % (2 * MixBlockFrames)];
        }
        const double plain = Seconds(start);
        printf("%-26s %6.2f ns per voice-frame, plain per-frame mixer %6.2f ns: ratio %.2f\n",
               scenario.name, ours * 1e9 / voiceFrames, plain * 1e9 / voiceFrames, ours / plain);
    }
    printf("(%u voices x %u blocks of %u frames; checksum %lld)\n", Channels, blocks, (unsigned)MixBlockFrames,
           (long long)checksum);
    return 0;
}
