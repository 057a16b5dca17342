// No sample of the module carries a DC offset, and taking it away moves
// neither a loop's seam nor the ends of a one-shot sound.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <algorithm>
#include <vector>
#include "score.h"
#include "synth.h"

namespace {

// About 1.3 steps of an 8-bit sample: rounding to 8 bits can leave half a
// step, an offset that wastes headroom is many steps.
const double kLargestOffset = 0.01;  // of full scale

double MeanOf(const Signal& signal, size_t start, size_t length)
{
    double sum = 0.0;
    for (size_t i = start; i < start + length; ++i)
        sum += signal[i];
    return sum / length;
}

std::vector<double> Steps(const Signal& signal)
{
    std::vector<double> steps;
    for (size_t i = 1; i < signal.size(); ++i)
        steps.push_back(signal[i] - signal[i - 1]);
    return steps;
}

struct LoopCase {
    const char* what;
    Signal signal;
    size_t loopStart, loopLength;
};

TEST(Offset, LoopMeanGoesAndEveryStepStays)
{
    const LoopCase kCases[] = {
        {"loop is the whole signal", {0.9, 0.9, -0.1, -0.1, -0.1, -0.1}, 0, 6},
        {"lead-in outside the loop", {0.0, 0.5, 0.7, 0.2, 0.4, 0.3}, 2, 4},
        {"loop of one value", {0.25, -0.5, 0.5}, 1, 1},
    };
    for (const LoopCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Signal centred = c.signal;
        RemoveLoopMean(centred, c.loopStart, c.loopLength);
        EXPECT_NEAR(0.0, MeanOf(centred, c.loopStart, c.loopLength), 1e-12);
        std::vector<double> before = Steps(c.signal), after = Steps(centred);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(before[i], after[i], 1e-12) << "step " << i;
    }
}

TEST(Offset, EmptyLoopLeavesTheSignalAlone)
{
    Signal signal = {0.5, 0.5, 0.5};
    RemoveLoopMean(signal, 1, 0);
    EXPECT_EQ((Signal{0.5, 0.5, 0.5}), signal);
}

TEST(Offset, OneShotMeanGoesButItsEndsStay)
{
    const Signal kCases[] = {
        {0.0, 0.8, 0.6, 0.4, 0.3, 0.2, 0.1, 0.05},  // a decay that stays above 0
        {-0.3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.2},  // only its ends away from 0
        {1.0, 1.0, 1.0},                            // the shortest with a middle
    };
    for (const Signal& signal : kCases) {
        SCOPED_TRACE(testing::PrintToString(signal));
        Signal centred = signal;
        RemoveMeanUnderBump(centred);
        EXPECT_NEAR(0.0, MeanOf(centred, 0, centred.size()), 1e-12);
        EXPECT_EQ(signal.front(), centred.front());
        EXPECT_EQ(signal.back(), centred.back());
    }
}

TEST(Offset, OneShotTooShortForABumpIsLeftAlone)
{
    Signal signal = {0.5, 0.25};
    RemoveMeanUnderBump(signal);
    EXPECT_EQ((Signal{0.5, 0.25}), signal);
}

// The mean over what repeats for a looped sample, over all of it otherwise.
TEST(Offset, EverySampleOfTheModuleIsCentred)
{
    Song song = ComposeSong();
    int samples = 0;
    for (const SongInstrument& instrument : song.instruments)
        for (const SongSample& sample : instrument.samples) {
            Signal values(sample.values.begin(), sample.values.end());
            bool looped = sample.loopType != kNoLoop;
            size_t start = looped ? sample.loopStart : 0;
            size_t length = looped ? sample.loopLength : values.size();
            double fullScale = sample.is16Bit ? 32768.0 : 128.0;
            EXPECT_LE(fabs(MeanOf(values, start, length)), kLargestOffset * fullScale)
                << instrument.name << ": \"" << sample.name << "\"";
            ++samples;
        }
    EXPECT_GT(samples, 0);
}

// A forward loop is built to run on without a seam: where it wraps it steps no
// further than somewhere inside it.
TEST(Offset, ForwardLoopsWrapWithinTheirOwnSteps)
{
    Song song = ComposeSong();
    for (const SongInstrument& instrument : song.instruments)
        for (const SongSample& sample : instrument.samples) {
            if (sample.loopType != kForwardLoop)
                continue;
            std::vector<int16_t> loop(sample.values.begin() + sample.loopStart,
                                      sample.values.begin() + sample.loopStart + sample.loopLength);
            int largestStep = 0;
            for (size_t i = 1; i < loop.size(); ++i)
                largestStep = std::max(largestStep, abs(loop[i] - loop[i - 1]));
            EXPECT_LE(abs(loop.front() - loop.back()), largestStep) << instrument.name;
        }
}

}  // namespace
