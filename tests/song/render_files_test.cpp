// Whole modules through the loader and FillBlock: our own module's loop point
// and level, and every real module of the shared collection without a fault.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "player/block_render.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/song_clock.h"
#include "player/xm_loader.h"
#include "song_fixture.h"
#include "test_files.h"
#include "xm_image.h"

namespace {

const char* const OwnModule = SOURCE_ROOT "/resources/module.xm";

bool Load(const std::vector<uint8_t>& image)
{
    SongLoopCount = 0;
    RingWriteIndex = 0;
    return LoadImage(image) != 0;
}

// A square wave of 64 values, delta-coded 8-bit: +64 then -128 half way.
ImageSample SquareSample()
{
    ImageSample sample;
    sample.length = 64;
    sample.loopLength = 64;
    sample.type = LoopForward;
    sample.data.assign(64, 0);
    sample.data[0] = 64;
    sample.data[32] = 0x80;
    return sample;
}

void RenderFrames(uint64_t frames)
{
    while (frames > 0) {
        uint32_t n = frames < MixBlockFrames ? static_cast<uint32_t>(frames) : uint32_t(MixBlockFrames);
        memset(MixBlock, 0, sizeof MixBlock);
        RenderSong(n);
        frames -= n;
    }
}

// Frames of the first pass through the song, from a plain walk over its rows
// that knows only what a straightforward song uses: speed and tempo changes
// (Fxx) and breaks to the next order position's first row (D00).
uint64_t PredictedLoopFrames()
{
    uint64_t frames = 0;
    uint32_t speed = Module.defaultTempo;
    uint32_t tickFrames = 120000 / Module.defaultBpm;
    for (uint32_t o = 0; o < Module.songLength; o++) {
        const XmPattern& pattern = Module.patterns[Module.orderTable[o]];
        bool broken = false;
        for (uint32_t r = 0; r < pattern.rows && !broken; r++) {
            for (uint32_t c = 0; c < Module.channelCount; c++) {
                const XmCell& cell = pattern.cells[r * Module.channelCount + c];
                if (cell.effect == 0xF) {
                    if (cell.param < 32) {
                        speed = cell.param;
                    } else {
                        tickFrames = 120000 / cell.param;
                    }
                }
                broken = broken || (cell.effect == 0xD && cell.param == 0);
                bool otherJump = cell.effect == 0xB || (cell.effect == 0xD && cell.param != 0) ||
                                 (cell.effect == 0xE && (cell.param >> 4 == 6 || cell.param >> 4 == 0xE));
                EXPECT_FALSE(otherJump) << "the prediction does not model order " << o << " row " << r;
            }
            frames += uint64_t(speed) * tickFrames;
        }
    }
    return frames;
}

struct Level {
    int peak;
    double rms;
};

Level RenderBlocks(uint32_t blocks)
{
    int peak = 0;
    double squares = 0;
    for (uint32_t b = 0; b < blocks; b++) {
        int32_t index = RingWriteIndex;
        FillBlock();
        for (int16_t s : OutputRing[index]) {
            peak = abs(s) > peak ? abs(s) : peak;
            squares += double(s) * s;
        }
    }
    return {peak, sqrt(squares / (double(blocks) * OutputBlockSamples))};
}

TEST(RenderFiles, SmallModuleLoopsWhenTheClockSays)
{
    ImageModule module;
    module.songLength = 3;
    module.restartPosition = 1;
    module.tempo = 3;
    module.bpm = 138;
    module.order[1] = 1;
    for (int p = 0; p < 2; p++) {
        ImagePattern pattern;
        pattern.rows = 16;
        for (int cell = 0; cell < 16 * 2; cell++) {
            Bytes bytes = cell == 0 ? Cell(NoteC4, 1, 0, 0, 0) : Cell(0, 0, 0, 0, 0);
            pattern.packed.insert(pattern.packed.end(), bytes.begin(), bytes.end());
        }
        module.patterns.push_back(pattern);
    }
    module.instruments.push_back(OneSampleInstrument(SquareSample()));
    ASSERT_TRUE(Load(BuildImage(module)));
    uint64_t loop = PredictedLoopFrames();
    EXPECT_EQ(3u * 16 * 3 * 869, loop);
    RenderFrames(loop);
    EXPECT_EQ(2, Song.order);
    EXPECT_EQ(15, Song.row);
    RenderFrames(1);
    // After its last order position the song goes on at restart position 1.
    EXPECT_EQ(1, Song.order);
    EXPECT_EQ(0, Song.row);
    EXPECT_EQ(1u, SongLoopCount);
}

TEST(RenderFiles, OwnModuleLoopsOnTimeAndIsNotSilent)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(ReadWholeFile(OwnModule, &image)) << OwnModule << " is missing";
    ASSERT_TRUE(Load(image));
    uint64_t loop = PredictedLoopFrames();
    RenderFrames(loop);
    EXPECT_EQ(Module.songLength - 1, Song.order);
    RenderFrames(1);
    int32_t restart = Module.restartPosition < Module.songLength ? Module.restartPosition : 0;
    EXPECT_EQ(restart, Song.order);
    EXPECT_EQ(0, Song.row);
    EXPECT_EQ(1u, SongLoopCount);

    ASSERT_TRUE(Load(image));
    Level level = RenderBlocks(static_cast<uint32_t>(loop / MixBlockFrames) + 50);
    EXPECT_GT(level.peak, 8000);
    EXPECT_GT(level.rms, 500.0);
    EXPECT_LT(level.peak, 32767) << "clipping";
}

// Seconds of every shared module: each loads and plays within its own song.
TEST(RenderFiles, SharedModulesRenderWithoutFault)
{
    std::vector<std::string> names;
    if (!ListSharedModules(&names)) {
        GTEST_SKIP() << SharedModulesFolder << " is absent";
    }
    ASSERT_FALSE(names.empty()) << "no .xm files in " << SharedModulesFolder;
    const uint32_t Blocks = 10 * OutputRate / MixBlockFrames;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> image = FileBytes(SharedModulePath(name));
        if (!Load(image)) {
            ADD_FAILURE() << "refused: every shared module is a well-formed one";
            continue;
        }
        Level level = RenderBlocks(Blocks);
        EXPECT_LT(Song.order, Module.songLength);
        EXPECT_GE(Song.order, 0);
        // The small ones test one corner each and may well be silent; the song is not.
        if (name == "dream-candy.xm") {
            EXPECT_GT(level.peak, 4000);
        }
    }
    DestroyPlayerHeap();
}

}  // namespace
