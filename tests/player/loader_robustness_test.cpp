// The loader's refusals, truncated images, failing allocations and real files.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "module_check.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "test_files.h"
#include "xm_image.h"

namespace {

class LoaderRobustness : public testing::Test {
protected:
    // Each test loads into the player heap, so the heap is destroyed after every test and the next
    // test starts from an empty one.
    void TearDown() override { DestroyPlayerHeap(); }
};

// This is the number of allocations a load of RichModule() needs. The failing-allocation test
// expects a refusal with any smaller allowance and the complete module with exactly this many.
const uint32_t kRichModuleAllocations = 8;

// Each case is one way of breaking RichModule(). change edits the image description before
// BuildImage turns it into bytes.
struct FailureCase {
    const char* name;
    void (*change)(ImageModule* m);
};

// Builds a sample header with only its stored length in bytes and its type byte set. Type bit 0x10
// marks 16-bit data, so 1u << 23 bytes of 16-bit data hold 2^22 values.
ImageSample SampleOfLength(uint32_t length, uint8_t type)
{
    ImageSample s;
    s.length = length;
    s.type = type;
    return s;
}

// Each entry must make the loader refuse an image that loads once the entry is undone. The sample
// cases of 2^22 values are one past the longest lengths that LongestSamplesLoad accepts.
const FailureCase kFailures[] = {
    {"no stored patterns", [](ImageModule* m) { m->patternCountField = 0; }},
    {"song length 0", [](ImageModule* m) { m->songLength = 0; }},
    {"song length 257", [](ImageModule* m) { m->songLength = 257; }},
    {"0 channels", [](ImageModule* m) { m->channelField = 0; }},
    {"0x100 channels: low byte 0", [](ImageModule* m) { m->channelField = 0x100; }},
    {"65 channels", [](ImageModule* m) { m->channelField = 65; }},
    {"pattern with data and 0 rows", [](ImageModule* m) { m->patterns[0].rows = 0; }},
    {"pattern with data and 257 rows", [](ImageModule* m) { m->patterns[0].rows = 257; }},
    {"instrument with 17 samples", [](ImageModule* m) { m->instruments[0].sampleCountField = 17; }},
    {"sample header size 41", [](ImageModule* m) { m->instruments[2].sampleHeaderSize = 41; }},
    {"8-bit sample of 2^22 values",
     [](ImageModule* m) { m->instruments[2].samples.push_back(SampleOfLength(1u << 22, 0)); }},
    {"16-bit sample of 2^22 values",
     [](ImageModule* m) { m->instruments[2].samples.push_back(SampleOfLength(1u << 23, 0x10)); }},
    // Its data room, 2 x length + 6 bytes, would wrap at 32 bits.
    {"8-bit sample of 2^32 - 1 values",
     [](ImageModule* m) { m->instruments[0].samples.push_back(SampleOfLength(0xFFFFFFFF, 0)); }},
    {"16-bit sample of 2^31 - 1 values",
     [](ImageModule* m) { m->instruments[0].samples.push_back(SampleOfLength(0xFFFFFFFF, 0x10)); }},
};

TEST_F(LoaderRobustness, EveryRefusal)
{
    // The untouched module must load first, so each refusal below comes from its single change and
    // not from the base image.
    ASSERT_TRUE(LoadImage(BuildImage(RichModule())));
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one case's change out of the next.
        ImageModule m = RichModule();
        c.change(&m);
        EXPECT_FALSE(LoadImage(BuildImage(m)));
    }
}

struct LimitCase {
    const char* name;
    uint32_t bytes;    // stored
    uint8_t type;
};

// These are one below the refused lengths: 2^22 - 1 values, stored as that many bytes for 8-bit
// data and as 2^23 - 1 bytes for 16-bit data.
const LimitCase kLongest[] = {
    {"8-bit sample of 2^22 - 1 values", (1u << 22) - 1, 0},
    {"16-bit sample of 2^22 - 1 values", (1u << 23) - 1, 0x10},
};

TEST_F(LoaderRobustness, LongestSamplesLoad)
{
    for (const LimitCase& c : kLongest) {
        SCOPED_TRACE(c.name);
        ImageModule m = RichModule();
        // Instrument 3 is replaced by one holding only the long sample.
        m.instruments[3] = OneSampleInstrument(SampleOfLength(c.bytes, c.type));
        ASSERT_TRUE(LoadImage(BuildImage(m)));
        // Both cases must end with the same value count, because the odd 2^23 - 1 bytes of 16-bit
        // data halve down to 2^22 - 1 values.
        EXPECT_EQ((1u << 22) - 1, Module.instruments[3].samples[0]->length);
    }
}

TEST_F(LoaderRobustness, RichModuleLoadsCompletely)
{
    Bytes image = BuildImage(RichModule());
    ASSERT_TRUE(LoadImage(image));
    // A read position equal to the image size means every stored byte was consumed.
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
    EXPECT_EQ("", ModuleInvariantFault());
    EXPECT_EQ(5, Module.patternCount);
    EXPECT_EQ(nullptr, Module.patterns[1].cells);
    const XmCell& cell = Module.patterns[0].cells[1];
    EXPECT_EQ(0, cell.note);
    const XmCell& unpacked = Module.patterns[0].cells[2];
    EXPECT_EQ(61, unpacked.note);
    EXPECT_EQ(3, unpacked.instrument);
    EXPECT_EQ(0x0C, unpacked.effect);
    const XmSample* packed = Module.instruments[2].samples[1];
    EXPECT_EQ(5u, packed->length);
    // Sample values read as multiples of 256: 256 is 1 << 8, and 4096 + 256 is 17 << 8.
    EXPECT_EQ(256, packed->data[0]);
    EXPECT_EQ(4096 + 256, packed->data[1]);
}

// Many patterns and many instruments, most of them empty: 12 channels, 20
// patterns of 64 rows, song length 20, 56 instruments of which 43 are empty
// with header size 33 and 13 have one sample with a 40-byte header.
TEST_F(LoaderRobustness, ManyMostlyEmptyInstrumentsLoadCompletely)
{
    ImageModule m;
    m.channelField = 12;
    m.songLength = 20;
    m.tempo = 3;
    m.bpm = 138;
    for (int p = 0; p < 20; p++) {
        m.order[p] = uint8_t(p);
        ImagePattern pattern = EmptyCellsPattern(64, 12);
        // 0x83 is a packed-cell flag byte naming a note and an instrument. The two bytes inserted
        // after it are therefore the note 1 + p and the instrument 1 + p % 56, and the rest of the
        // pattern stays empty cells.
        pattern.packed[0] = 0x83;
        pattern.packed.insert(pattern.packed.begin() + 1, {uint8_t(1 + p), uint8_t(1 + p % 56)});
        m.patterns.push_back(pattern);
    }
    for (int i = 0; i < 56; i++) {
        ImageSample s;
        s.length = 100 + i;
        s.type = i % 2 ? 0x11 : 0x02;
        s.loopLength = 50;
        s.data.assign(s.length, uint8_t(i));
        // Only i = 0, 4, ..., 48 get a sample, 13 in all. Each of those even i gives an 8-bit
        // sample of 100 + i bytes with a ping-pong loop of 50 values.
        m.instruments.push_back(i % 4 == 0 && i < 52 ? OneSampleInstrument(s) : EmptyInstrument(33));
    }
    Bytes image = BuildImage(m);
    ASSERT_TRUE(LoadImage(image));
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
    EXPECT_EQ("", ModuleInvariantFault());
    EXPECT_EQ(20, Module.patternCount);
    EXPECT_EQ(56, Module.instrumentCount);
    int withSamples = 0;
    for (int i = 0; i < 56; i++)
        withSamples += Module.instruments[i].samples[0] != nullptr;
    EXPECT_EQ(13, withSamples);
    // Pattern 19's first cell holds note 1 + 19 = 20 and instrument 1 + 19 % 56 = 20.
    EXPECT_EQ(20, Module.patterns[19].cells[0].note);
    EXPECT_EQ(20, Module.patterns[19].cells[0].instrument);
    EXPECT_EQ(869u, Song.samplesPerTick);
}

// Every prefix of the image loads without reading outside it (the image sits
// in a buffer of exactly the prefix's size) and gives the records that the
// same prefix padded with zero bytes gives: a truncated image reads as zeros.
TEST_F(LoaderRobustness, EveryTruncationReadsAsZeros)
{
    Bytes image = BuildImage(RichModule());
    // Bytes 64..70 hold the song length, channels and the low byte of the
    // pattern count: shorter prefixes are refused.
    const size_t firstLoadable = 71;
    // Lengths run from 0 to the full size with both ends included, so the complete image is the
    // last case.
    for (size_t length = 0; length <= image.size(); length++) {
        SCOPED_TRACE(length);
        int loaded = LoadImage(image, length);
        // Loads must fail for every length below firstLoadable and succeed for every length from
        // it on.
        ASSERT_EQ(length >= firstLoadable, loaded != 0);
        if (!loaded)
            continue;
        ASSERT_EQ("", ModuleInvariantFault());
        std::string truncated = DescribeModule();
        // This is the same prefix followed by zero bytes up to the full image size, and its
        // description must match the truncated load's.
        Bytes padded(image.begin(), image.begin() + length);
        padded.resize(image.size());
        ASSERT_TRUE(LoadImage(padded));
        ASSERT_EQ(DescribeModule(), truncated);
    }
}

TEST_F(LoaderRobustness, EveryFailingAllocationFailsTheLoad)
{
    Bytes image = BuildImage(RichModule());
    ASSERT_TRUE(LoadImage(image));
    std::string complete = DescribeModule();
    // Allowances run from 0 to kRichModuleAllocations - 1, and with each one the allocator runs
    // out during the load, which must then fail.
    for (uint32_t allowed = 0; allowed < kRichModuleAllocations; allowed++)
        EXPECT_FALSE(LoadImage(image, image.size(), allowed)) << allowed << " allocations allowed";
    ASSERT_TRUE(LoadImage(image, image.size(), kRichModuleAllocations));
    // After all the failed loads, a load with enough allocations must give the same module as the
    // first one.
    EXPECT_EQ(complete, DescribeModule());
}

// The shared modules that must be there; every .xm file in the folder must load.
const char* const kSharedModules[] = {
    "arpeggio.xm", "autovibrato-turnoff.xm", "dream-candy.xm", "effect-memory.xm", "ghosts.xm",
    "glissando-control.xm", "instrument-fadeout.xm", "note-delay.xm", "panning-law.xm",
    "pattern-loop-quirk.xm", "period-clamp.xm", "period-wraparound.xm", "pitch-slides.xm",
    "position-jump.xm", "retrigger-effect-multi.xm", "retrigger-effect.xm", "sample-offset.xm",
    "tone-portamento.xm", "tremor.xm", "trigger-types-invalid.xm", "vibrato-amiga.xm",
    "vibrato.xm", "waveform-control-autovibrato.xm", "waveform-control-tremolo.xm",
};

TEST_F(LoaderRobustness, RealModulesLoadAndKeepTheInvariants)
{
    std::vector<std::string> names;
    // Without the shared folder the test is skipped rather than failed.
    if (!ListSharedModules(&names))
        GTEST_SKIP() << SharedModulesFolder << " is absent";
    for (const char* name : kSharedModules)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " is missing";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes image;
        ASSERT_TRUE(ReadWholeFile(SharedModulePath(name), &image));
        EXPECT_TRUE(LoadImage(image)) << "refused";
        // The read position may stop short of the file's end but must never pass it.
        EXPECT_LE(Source.readPosition, Source.imageSize);
        EXPECT_EQ("", ModuleInvariantFault());
    }
}

// The values read straight from the file's header and its pattern, instrument
// and sample headers, walked by hand.
TEST_F(LoaderRobustness, DreamCandyListsAsPublished)
{
    std::vector<std::string> names;
    if (!ListSharedModules(&names))
        GTEST_SKIP() << SharedModulesFolder << " is absent";
    Bytes image;
    ASSERT_TRUE(ReadWholeFile(SharedModulePath("dream-candy.xm"), &image));
    ASSERT_TRUE(LoadImage(image));
    // Loading this file consumes 143634 bytes.
    EXPECT_EQ(143634, Source.readPosition);
    EXPECT_EQ(24u, Module.channelCount);
    EXPECT_EQ(86, Module.songLength);
    EXPECT_EQ(0, Module.restartPosition);
    EXPECT_EQ(51, Module.patternCount);
    EXPECT_EQ(8, Module.instrumentCount);
    EXPECT_EQ(LinearFrequencyTable, Module.flags);
    EXPECT_EQ(2, Module.defaultTempo);
    EXPECT_EQ(118, Module.defaultBpm);
    EXPECT_EQ(8, Module.orderTable[0]);
    EXPECT_EQ(50, Module.orderTable[85]);
    EXPECT_EQ(64, Module.patterns[50].rows);
    // This is instrument 2's first sample. Its loop of 63 + 14925 ends exactly at the length
    // 14988.
    const XmSample* pad = Module.instruments[2].samples[0];
    ASSERT_NE(nullptr, pad);
    EXPECT_EQ(14988u, pad->length);
    EXPECT_EQ(63u, pad->loopStart);
    EXPECT_EQ(14925u, pad->loopLength);
    EXPECT_EQ(LoopForward, pad->loopType);
    // Instrument 4 has no first sample.
    EXPECT_EQ(nullptr, Module.instruments[4].samples[0]);
    EXPECT_EQ(LoopPingPong, Module.instruments[7].samples[0]->loopType);
}

}  // namespace
