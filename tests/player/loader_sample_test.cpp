// Sample headers, the two stored forms of sample data, and the loop guard.
#include <gtest/gtest.h>
#include <vector>
#include "module/xm_module.h"
#include "module_check.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "xm_image.h"

namespace {

class LoaderSamples : public testing::Test {
protected:
    // The player heap is destroyed after each test so one test's loads do not build on another's.
    void TearDown() override { DestroyPlayerHeap(); }
};

// Builds a minimal module around the given instruments: one channel and one pattern of one empty
// row, so each test varies only the instrument data.
ImageModule ModuleWith(const std::vector<ImageInstrument>& instruments)
{
    ImageModule m;
    m.channelField = 1;
    m.patterns.push_back(EmptyCellsPattern(1, 1));
    m.instruments = instruments;
    return m;
}

// Holds the stored header values and what the loaded sample must hold. The want fields are in
// values, so for 16-bit data they are half the stored bytes.
struct HeaderCase {
    const char* name;
    uint32_t length, loopStart, loopLength;   // bytes, as stored
    uint8_t type;
    uint32_t wantLength, wantLoopStart, wantLoopLength;
    uint8_t wantLoopType;
};

// In the first case 1000, 200 and 900 bytes halve to 500, 100 and 450 values, and the loop is then
// cut to 500 - 100 = 400. The wrapping case cuts 10 + 0xFFFFFFFF down to 100 - 10 = 90. The odd
// 16-bit values 11, 3 and 5 halve down to 5, 1 and 2.
const HeaderCase kHeaders[] = {
    {"16-bit forward loop halved, loop cut at the end", 1000, 200, 900, 0x11, 500, 100, 400, 1},
    {"loop length 0 unloops", 100, 10, 0, 1, 100, 0, 100, 0},
    {"loop start at the end unloops", 100, 150, 10, 1, 100, 0, 100, 0},
    {"loop type 0 takes the whole sample", 100, 10, 20, 0, 100, 0, 100, 0},
    {"ping-pong kept", 100, 10, 20, 2, 100, 10, 20, 2},
    {"loop type 3 stays 3", 100, 10, 20, 3, 100, 10, 20, 3},
    {"loop past the end cut", 100, 90, 20, 1, 100, 90, 10, 1},
    {"loop length that wraps at 32 bits cut", 100, 10, 0xFFFFFFFF, 1, 100, 10, 90, 1},
    {"16-bit odd values halved down", 11, 3, 5, 0x12, 5, 1, 2, 2},
    {"empty sample with a loop unloops", 0, 0, 10, 1, 0, 0, 0, 0},
};

TEST_F(LoaderSamples, HeaderNormalisation)
{
    for (const HeaderCase& c : kHeaders) {
        SCOPED_TRACE(c.name);
        ImageSample s;
        s.length = c.length;
        s.loopStart = c.loopStart;
        s.loopLength = c.loopLength;
        s.type = c.type;
        // Zero data makes every decoded value 0, so only the header fields are under test.
        s.data.assign(c.length, 0);
        ASSERT_TRUE(LoadImage(BuildImage(ModuleWith({OneSampleInstrument(s)}))));
        const XmSample* sample = Module.instruments[0].samples[0];
        ASSERT_NE(nullptr, sample);
        EXPECT_EQ(c.wantLength, sample->length);
        EXPECT_EQ(c.wantLoopStart, sample->loopStart);
        EXPECT_EQ(c.wantLoopLength, sample->loopLength);
        EXPECT_EQ(c.wantLoopType, sample->loopType);
        // Bit 0x10 of the type byte decides the 16-bit flag.
        EXPECT_EQ((c.type & 0x10) != 0, sample->is16Bit);
        EXPECT_EQ("", ModuleInvariantFault());
    }
}

TEST_F(LoaderSamples, HeaderFieldsKeptAsStored)
{
    ImageSample s;
    s.volume = 48;
    s.finetune = -16;
    s.panning = 200;
    s.relativeNote = -12;
    ASSERT_TRUE(LoadImage(BuildImage(ModuleWith({OneSampleInstrument(s)}))));
    const XmSample* sample = Module.instruments[0].samples[0];
    EXPECT_EQ(48, sample->volume);
    EXPECT_EQ(-16, sample->finetune);
    EXPECT_EQ(200, sample->panning);
    EXPECT_EQ(-12, sample->relativeNote);
    EXPECT_EQ(0, sample->packing);
}

// Holds the stored data and every value it must decode to, including the room after the sample,
// which reads as zero unless a case fills it.
struct DataCase {
    const char* name;
    uint8_t type;
    uint8_t packing;
    uint32_t length;   // bytes, as stored
    Bytes data;
    std::vector<int16_t> values;   // length + 3 values
};

// 4-bit code table: steps 0, 1, -1, 16, then 127 at entry 4.
const Bytes kCodeTable = {0, 1, 0xFF, 16, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Puts the 16-byte step table ahead of the packed codes, giving the data for packing 0xAD.
Bytes WithCodes(Bytes codes)
{
    Bytes data = kCodeTable;
    data.insert(data.end(), codes.begin(), codes.end());
    return data;
}

// In the first case the 8-bit steps 0x10, 0xF0 and 0x05 sum to 16, 0 and 5, kept as 4096, 0 and
// 1280. In the second, 127 + 1 wraps to -128, kept as -32768. The four 4-bit steps of 127 sum to
// 127, -2, 125 and -4, giving 32512, -512, 32000 and -1024. A stored length of 4 with only 2 bytes
// gives 256 and 768, then repeats 768.
const DataCase kData[] = {
    {"8-bit deltas", 0, 0, 3, {0x10, 0xF0, 0x05}, {4096, 0, 1280, 0, 0, 0}},
    {"8-bit sum wraps", 0, 0, 2, {0x7F, 0x01}, {32512, -32768, 0, 0, 0}},
    {"16-bit little-endian deltas", 0x10, 0, 6, {0x00, 0x01, 0x00, 0xFF, 0xFF, 0x7F},
     {256, 0, 32767, 0, 0, 0}},
    {"16-bit sum wraps", 0x10, 0, 4, {0xFF, 0x7F, 0x01, 0x00}, {32767, -32768, 0, 0, 0}},
    // Low nibble first: +1, +16 | +(-1), +0; the odd length leaves a fourth value.
    {"4-bit codes, odd length", 0, 0xAD, 3, WithCodes({0x31, 0x02}), {256, 4352, 4096, 4096, 0, 0}},
    // +127 four times: the 8-bit accumulator wraps.
    {"4-bit codes wrap at 8 bits", 0, 0xAD, 4, WithCodes({0x44, 0x44}),
     {32512, -512, 32000, -1024, 0, 0, 0}},
    {"packing byte other than 0xAD is delta PCM", 0, 0x01, 2, {0x01, 0x01}, {256, 512, 0, 0, 0}},
    {"data cut short keeps the running sum", 0, 0, 4, {0x01, 0x02}, {256, 768, 768, 768, 0, 0, 0}},
};

TEST_F(LoaderSamples, DataDecodesInPlace)
{
    for (const DataCase& c : kData) {
        SCOPED_TRACE(c.name);
        ImageSample s;
        s.length = c.length;
        s.type = c.type;
        s.packing = c.packing;
        s.data = c.data;
        Bytes image = BuildImage(ModuleWith({OneSampleInstrument(s)}));
        ASSERT_TRUE(LoadImage(image));
        const XmSample* sample = Module.instruments[0].samples[0];
        // c.values carries length + 3 entries, so this also checks the loaded length.
        ASSERT_EQ(c.values.size(), sample->length + 3u);
        for (size_t i = 0; i < c.values.size(); i++)
            EXPECT_EQ(c.values[i], sample->data[i]) << "value " << i;
    }
}

// The odd last byte of a 16-bit sample's stored length is not consumed: the
// next sample's data starts on it.
TEST_F(LoaderSamples, OddByteOfSixteenBitDataBelongsToTheNextSample)
{
    ImageSample wide;
    wide.type = 0x10;
    wide.length = 5;
    ImageSample narrow;
    narrow.length = 2;
    ImageInstrument in;
    in.samples = {wide, narrow};
    // Only the narrow sample carries bytes, so the wide one reads the first four as steps 0x0100
    // and 0x0200, giving 0x0100 and then 0x0300.
    in.samples[1].data = {0x00, 0x01, 0x00, 0x02, 0x03, 0x04, 0x05};
    ASSERT_TRUE(LoadImage(BuildImage(ModuleWith({in}))));
    const XmSample* a = Module.instruments[0].samples[0];
    const XmSample* b = Module.instruments[0].samples[1];
    EXPECT_EQ(2u, a->length);
    EXPECT_EQ(0x0100, a->data[0]);
    EXPECT_EQ(0x0300, a->data[1]);
    EXPECT_EQ(0x0300, b->data[0]);   // byte 0x03, the fifth stored byte
    // The narrow sample's steps 0x03 and 0x04, scaled by 256, sum to 0x0300 and then 0x0700.
    EXPECT_EQ(0x0700, b->data[1]);
    EXPECT_EQ(1, Source.imageSize - Source.readPosition);   // 0x05 left over
}

struct GuardCase {
    const char* name;
    uint8_t type;
    uint32_t loopStart, loopLength;
    uint32_t guardIndex;
    int32_t guardValue;   // -1: index keeps the value it decoded to
};

// 40 8-bit values 256, 512, ... (value i is 256 (i + 1)).
const GuardCase kGuards[] = {
    {"forward loop 10+20 copies value 10 to 30", 1, 10, 20, 30, 256 * 11},
    {"ping-pong loop 10+20 copies value 29 to 30", 2, 10, 20, 30, 256 * 30},
    {"loop type 3 has no guard", 3, 10, 20, 30, -1},
    {"forward loop to the end guards index 40", 1, 10, 30, 40, 256 * 11},
    {"ping-pong loop to the end guards index 40", 2, 10, 30, 40, 256 * 40},
    {"no loop leaves the room zero", 0, 0, 0, 40, 0},
};

// A forward loop of 10 + 20 ends at index 30 and copies the loop start, value 10, which is 256 ×
// 11. A ping-pong loop copies the loop's last value, index 29, which is 256 × 30. When the loop
// reaches the end, the guard sits at index 40, the first place past the sample.
TEST_F(LoaderSamples, LoopGuardHoldsTheValuePlaybackContinuesWith)
{
    for (const GuardCase& c : kGuards) {
        SCOPED_TRACE(c.name);
        ImageSample s;
        s.length = 40;
        s.type = c.type;
        s.loopStart = c.loopStart;
        s.loopLength = c.loopLength;
        s.data.assign(40, 1);
        ASSERT_TRUE(LoadImage(BuildImage(ModuleWith({OneSampleInstrument(s)}))));
        const XmSample* sample = Module.instruments[0].samples[0];
        // Cases marked -1 expect the decoded value 256 (index + 1), so loop type 3 keeps 256 × 31
        // at index 30.
        int32_t want = c.guardValue >= 0 ? c.guardValue : int32_t(256 * (c.guardIndex + 1));
        EXPECT_EQ(want, sample->data[c.guardIndex]);
        // The last sample value stays as decoded, whatever the guard holds.
        EXPECT_EQ(256 * 40, sample->data[39]);
        // The room past the guard stays zero.
        EXPECT_EQ(0, sample->data[41]);
        EXPECT_EQ(0, sample->data[42]);
        EXPECT_EQ("", ModuleInvariantFault());
    }
}

// Fields past a short sample header read as 0, even right after a module whose
// samples set them.
TEST_F(LoaderSamples, ShortSampleHeaderReadsMissingFieldsAsZero)
{
    ImageSample full;
    full.length = 2;
    full.type = 0x02;
    full.loopLength = 2;
    full.finetune = 5;
    full.panning = 99;
    full.relativeNote = 7;
    full.data = {1, 1};
    // The first load sets finetune, panning, relative note and a ping-pong loop, so zeros after
    // the second load cannot be left over from it.
    ASSERT_TRUE(LoadImage(BuildImage(ModuleWith({OneSampleInstrument(full)}))));
    ASSERT_EQ(LoopPingPong, Module.instruments[0].samples[0]->loopType);

    ImageInstrument shortHeader = OneSampleInstrument(full);
    shortHeader.sampleHeaderSize = 13;   // length, loop start and length, volume
    Bytes image = BuildImage(ModuleWith({shortHeader}));
    ASSERT_TRUE(LoadImage(image));
    const XmSample* sample = Module.instruments[0].samples[0];
    EXPECT_EQ(2u, sample->length);
    // Volume lies inside the 13 bytes and keeps its stored value.
    EXPECT_EQ(64, sample->volume);
    EXPECT_EQ(0, sample->finetune);
    EXPECT_EQ(0, sample->panning);
    EXPECT_EQ(0, sample->relativeNote);
    // The type byte lies past the short header and reads as 0, so the sample is unlooped.
    EXPECT_EQ(LoopNone, sample->loopType);
    // The read ends at the image's end, so the loader stepped over the whole shortened header and
    // found the data where it is stored.
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
}

}  // namespace
