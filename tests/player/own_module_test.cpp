// Our own module, the About box's music, through the real loader.
#include <gtest/gtest.h>
#include <stdio.h>
#include "module/xm_module.h"
#include "module_check.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "xm_image.h"

namespace {

// Reads the repository's module file into image before each test, so every test hands the same
// bytes to LoadImage; SOURCE_ROOT has to expand to a string literal for the path to join.
class OwnModule : public testing::Test {
protected:
    void SetUp() override
    {
        FILE* file = fopen(SOURCE_ROOT "/resources/module.xm", "rb");
        // A fatal failure in SetUp ends SetUp here, and the test body is then skipped.
        if (!file)
            FAIL() << "resources/module.xm is missing";
        uint8_t buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
            image.insert(image.end(), buffer, buffer + count);
        fclose(file);
    }
    // LoadImage leaves its heap in place until the next load, so the heap is released after every
    // test.
    void TearDown() override { DestroyPlayerHeap(); }
    Bytes image;
};

TEST_F(OwnModule, LoadsCompletelyWithTheExpectedCounts)
{
    ASSERT_GE(image.size(), 60u);
    EXPECT_LE(image.size(), 65536u);
    // Offset 58 follows the 17-byte id text, the 20-byte name, the 0x1A marker and the 20-byte
    // tracker name; the version word there is little-endian.
    EXPECT_EQ(0x04, image[58]);   // format version 0x0104
    EXPECT_EQ(0x01, image[59]);
    ASSERT_TRUE(LoadImage(image));
    // The read cursor ending exactly at the image size shows that the loader consumed every byte
    // and stopped at the end.
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
    EXPECT_EQ("", ModuleInvariantFault());
    EXPECT_EQ(LinearFrequencyTable, Module.flags & LinearFrequencyTable);
    EXPECT_EQ(10u, Module.channelCount);
    EXPECT_EQ(8, Module.songLength);
    EXPECT_EQ(7, Module.patternCount);
    EXPECT_EQ(12, Module.instrumentCount);
}

// The module exercises every stored form the loader decodes.
TEST_F(OwnModule, HoldsEverySampleForm)
{
    ASSERT_TRUE(LoadImage(image));
    int eightBit = 0, sixteenBit = 0, packed = 0, forward = 0, pingPong = 0, withoutSamples = 0;
    for (uint32_t i = 0; i < Module.instrumentCount; i++) {
        const XmInstrument& in = Module.instruments[i];
        // Only the first slot is checked, so an instrument counts as having no samples when that
        // slot is empty.
        withoutSamples += in.samples[0] == nullptr;
        for (const XmSample* s : in.samples) {
            if (!s)
                continue;
            (s->is16Bit ? sixteenBit : eightBit)++;
            packed += s->packing == 0xAD;
            forward += s->loopType == LoopForward;
            pingPong += s->loopType == LoopPingPong;
        }
    }
    EXPECT_GT(eightBit, 0);
    EXPECT_GT(sixteenBit, 0);
    EXPECT_GT(packed, 0);
    EXPECT_GT(forward, 0);
    EXPECT_GT(pingPong, 0);
    EXPECT_GT(withoutSamples, 0);
}

}  // namespace
