// What the fuzz target found, each as the smallest set-up that shows it.
#include <gtest/gtest.h>
#include <string.h>
#include "engine/mixer.h"
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "xm_image.h"

namespace {

class FuzzFindings : public testing::Test {
protected:
    void TearDown() override { DestroyPlayerHeap(); }
};

// A voice still running backwards from a ping-pong sample, given a sample
// with a forward loop from 0 while it stands at 0: it met the loop start, was
// put back on it, and met it again for ever. It now turns and plays forwards.
TEST_F(FuzzFindings, BackwardVoiceOnAForwardLoopAtItsStartTurns)
{
    ImageSample s;
    s.length = 110;
    s.type = LoopForward;
    s.loopLength = 110;
    s.data.assign(110, 1);
    ImageModule m;
    m.channelField = 1;
    m.patterns.push_back(EmptyCellsPattern(1, 1));
    m.instruments.push_back(OneSampleInstrument(s));
    ASSERT_TRUE(LoadImage(BuildImage(m)));

    MixerVoice* voice = &Song.voices[0];
    voice->sample = Module.instruments[0].samples[0];
    voice->backward = 1;
    voice->position = 0;
    voice->stepInteger = 3;
    voice->rightTarget = voice->leftTarget = 127;
    memset(MixBlock, 0, sizeof MixBlock);
    MixChannels(0, MixBlockFrames);
    EXPECT_EQ(0, voice->backward);
    EXPECT_EQ((3u * MixBlockFrames) % 110, voice->position);
}

}  // namespace
