// How the loader reads the module header, the patterns and the instruments,
// and what it leaves in the song state and the table block.
#include <gtest/gtest.h>
#include <string.h>
#include "engine/channel_state.h"
#include "engine/mixer.h"
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "module_check.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "xm_image.h"

namespace {

class Loader : public testing::Test {
protected:
    void TearDown() override { DestroyPlayerHeap(); }
};

// One 1-channel pattern of two rows whose first cell is C-4 with instrument 0.
ImageModule TwoRowModule()
{
    ImageModule m;
    m.channelField = 1;
    ImagePattern p;
    p.rows = 2;
    p.packed = {0x81, 49, 0x81, 50};
    m.patterns.push_back(p);
    return m;
}

struct HeaderSizeCase {
    uint32_t headerSize;
    bool padded;
};

// 276 is the standard body; 300 is skipped up to its end; targets beyond the
// data, also one whose 60 + size wraps at 32 bits, are ignored and the
// patterns are read from offset 336.
const HeaderSizeCase kHeaderSizes[] = {
    {276, true}, {300, true}, {1000, false}, {0x7FFFFFF0, false}, {0xFFFFFFF0, false},
};

TEST_F(Loader, HeaderSizeFieldPlacesThePatternData)
{
    for (const HeaderSizeCase& c : kHeaderSizes) {
        SCOPED_TRACE(c.headerSize);
        ImageModule m = TwoRowModule();
        m.headerSize = c.headerSize;
        m.padHeader = c.padded;
        Bytes image = BuildImage(m);
        ASSERT_TRUE(LoadImage(image));
        EXPECT_EQ(2, Module.patterns[0].rows);
        EXPECT_EQ(49, Module.patterns[0].cells[0].note);
        EXPECT_EQ(50, Module.patterns[0].cells[1].note);
        EXPECT_EQ(int32_t(image.size()), Source.readPosition);
    }
}

// A header size of 267 moves the cursor back into the order table, whose
// unused last nine entries then serve as the pattern header.
TEST_F(Loader, ShortHeaderSizeMovesTheCursorBack)
{
    ImageModule m;
    m.headerSize = 267;
    m.channelField = 1;
    m.patternCountField = 1;
    const uint8_t patternHeader[9] = {9, 0, 0, 0, 0, 1, 0, 2, 0};
    memcpy(m.order + 247, patternHeader, 9);
    Bytes image = BuildImage(m);
    image.push_back(0x81);
    image.push_back(61);
    ASSERT_TRUE(LoadImage(image));
    EXPECT_EQ(1, Module.patterns[0].rows);
    EXPECT_EQ(61, Module.patterns[0].cells[0].note);
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
}

TEST_F(Loader, OrderTableBeyondStoredPatternsAddsEmptySixtyFourRowPatterns)
{
    ImageModule m;
    m.channelField = 3;
    m.songLength = 3;
    m.order[0] = 0;
    m.order[1] = 5;
    m.order[2] = 1;
    m.order[3] = 200;   // past the song length: does not count
    m.patterns.push_back(EmptyCellsPattern(4, 3));
    m.patterns.push_back(EmptyCellsPattern(8, 3));
    ASSERT_TRUE(LoadImage(BuildImage(m)));
    EXPECT_EQ(6, Module.patternCount);
    EXPECT_EQ(4, Module.patterns[0].rows);
    EXPECT_EQ(8, Module.patterns[1].rows);
    for (int p = 2; p < 6; p++) {
        SCOPED_TRACE(p);
        const XmPattern& pattern = Module.patterns[p];
        EXPECT_EQ(64, pattern.rows);
        EXPECT_EQ(0, pattern.packedSize);
        ASSERT_NE(nullptr, pattern.cells);
        for (int i = 0; i < 64 * 3; i++)
            ASSERT_EQ(0, pattern.cells[i].note | pattern.cells[i].instrument | pattern.cells[i].effect);
    }
    EXPECT_EQ("", ModuleInvariantFault());
}

struct CellCase {
    const char* name;
    Bytes bytes;     // the first cell; the second cell, 0x81 7, follows
    XmCell cell;
};

// In a module of 56 instruments.
const CellCase kCells[] = {
    {"mask 0x83: note and instrument", {0x83, 49, 3}, {49, 3, 0, 0, 0}},
    {"mask 0x80: empty, no further byte", {0x80}, {0, 0, 0, 0, 0}},
    {"mask 0x9F: all five", {0x9F, 1, 2, 0x40, 0x0F, 6}, {1, 2, 0x40, 0x0F, 6}},
    {"mask 0x98: effect and parameter", {0x98, 0x0C, 0x20}, {0, 0, 0, 0x0C, 0x20}},
    {"mask 0x84: volume", {0x84, 0x10}, {0, 0, 0x10, 0, 0}},
    {"unpacked", {61, 2, 0x40, 0x0C, 0x20}, {61, 2, 0x40, 0x0C, 0x20}},
    {"key off and a note above it stored as read", {0x81, 200}, {200, 0, 0, 0, 0}},
    {"instrument 60 of 56", {0x83, 97, 60}, {97, 0, 0, 0, 0}},
    {"instrument 56 of 56", {0x83, 97, 56}, {97, 56, 0, 0, 0}},
    {"unpacked instrument 57 of 56", {1, 57, 0, 0, 0}, {1, 0, 0, 0, 0}},
};

TEST_F(Loader, PackedCellsUnpackIntoFiveBytes)
{
    for (const CellCase& c : kCells) {
        SCOPED_TRACE(c.name);
        ImageModule m;
        m.channelField = 1;
        ImagePattern p;
        p.rows = 2;
        p.packed = c.bytes;
        p.packed.push_back(0x81);
        p.packed.push_back(7);
        m.patterns.push_back(p);
        for (int i = 0; i < 56; i++)
            m.instruments.push_back(EmptyInstrument(29));
        Bytes image = BuildImage(m);
        ASSERT_TRUE(LoadImage(image));
        const XmCell& cell = Module.patterns[0].cells[0];
        EXPECT_EQ(c.cell.note, cell.note);
        EXPECT_EQ(c.cell.instrument, cell.instrument);
        EXPECT_EQ(c.cell.volume, cell.volume);
        EXPECT_EQ(c.cell.effect, cell.effect);
        EXPECT_EQ(c.cell.param, cell.param);
        EXPECT_EQ(7, Module.patterns[0].cells[1].note);
        EXPECT_EQ(int32_t(image.size()), Source.readPosition);
    }
}

// Decoding reads rows x channels cells whatever the packed size says, and a
// packed size of 0 leaves the pattern without cells at any row count.
TEST_F(Loader, PackedSizeNeitherBoundsDecodingNorChecksAnEmptyPattern)
{
    ImageModule m;
    m.channelField = 2;
    m.patternCountField = 4;
    ImagePattern short_;
    short_.rows = 1;
    short_.packedSizeField = 1;
    short_.packed = {0x81, 10, 0x81, 11};
    ImagePattern empty0, empty300, emptyNormal;
    empty0.rows = 0;
    empty300.rows = 300;
    emptyNormal.rows = 64;
    m.patterns = {short_, empty0, empty300, emptyNormal};
    Bytes image = BuildImage(m);
    ASSERT_TRUE(LoadImage(image));
    EXPECT_EQ(10, Module.patterns[0].cells[0].note);
    EXPECT_EQ(11, Module.patterns[0].cells[1].note);
    const uint16_t rows[] = {0, 300, 64};
    for (int p = 1; p < 4; p++) {
        EXPECT_EQ(rows[p - 1], Module.patterns[p].rows);
        EXPECT_EQ(nullptr, Module.patterns[p].cells);
    }
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
}

// Header sizes 29 (read four bytes too far, moved back), 33 and 263 each
// leave the cursor on the next instrument; so does 241 for an instrument with
// samples (no reserved bytes after the fadeout).
TEST_F(Loader, EmptyInstrumentsOfEveryHeaderSizeEndWhereTheNextBegins)
{
    ImageSample s;
    s.length = 2;
    s.data = {0x10, 0x10};
    ImageInstrument compact = OneSampleInstrument(s);
    compact.headerSize = 241;
    ImageModule m = TwoRowModule();
    m.instruments = {EmptyInstrument(29), EmptyInstrument(33), EmptyInstrument(263),
                     compact, EmptyInstrument(29), OneSampleInstrument(s)};
    Bytes image = BuildImage(m);
    ASSERT_TRUE(LoadImage(image));
    for (int i : {0, 1, 2, 4}) {
        EXPECT_EQ(nullptr, Module.instruments[i].samples[0]) << i;
        EXPECT_EQ(0, Module.instruments[i].fadeout) << i;
    }
    EXPECT_EQ(0x2000, Module.instruments[3].samples[0]->data[1]);
    const XmSample* sample = Module.instruments[5].samples[0];
    ASSERT_NE(nullptr, sample);
    EXPECT_EQ(2u, sample->length);
    EXPECT_EQ(0x1000, sample->data[0]);
    EXPECT_EQ(0x2000, sample->data[1]);
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
}

TEST_F(Loader, InstrumentBodyIsKeptAsStoredExceptFadeoutAndEnvelopeTypes)
{
    ImageSample s;
    ImageInstrument in = OneSampleInstrument(s);
    for (int n = 0; n < 96; n++)
        in.body[n] = uint8_t(n % 20);   // 16 and above stay
    PutLe16(in.body + BodyVolumeEnvelope + 4, 10);   // point 1: x 10, y 64
    PutLe16(in.body + BodyVolumeEnvelope + 6, 64);
    in.body[BodyVolumePointCount] = 1;
    in.body[BodyVolumeType] = 7;       // one point: forced off
    in.body[BodyPanningPointCount] = 13;
    in.body[BodyPanningType] = 3;      // kept, as is the count above 12
    PutLe16(in.body + BodyFadeout, 0x8001);   // doubled, wrapping at 16 bits
    ImageInstrument second = OneSampleInstrument(s);
    PutLe16(second.body + BodyFadeout, 300);
    ImageModule m = TwoRowModule();
    m.instruments = {in, second};
    ASSERT_TRUE(LoadImage(BuildImage(m)));
    const XmInstrument& a = Module.instruments[0];
    EXPECT_EQ(19, a.keymap[19]);
    EXPECT_EQ(15, a.keymap[95]);
    EXPECT_EQ(10, a.volumeEnvelope[1].x);
    EXPECT_EQ(64, a.volumeEnvelope[1].y);
    EXPECT_EQ(1, a.volumePointCount);
    EXPECT_EQ(0, a.volumeType);
    EXPECT_EQ(13, a.panningPointCount);
    EXPECT_EQ(3, a.panningType);
    EXPECT_EQ(2, a.fadeout);
    EXPECT_EQ(600, Module.instruments[1].fadeout);
}

// Only the low bytes of the channel and instrument counts count.
TEST_F(Loader, HeaderFieldsSongStateAndTableBlock)
{
    ImageModule m;
    m.channelField = 0x0103;
    m.instrumentCountField = 0x0102;
    m.songLength = 2;
    m.restartPosition = 1;
    m.flags = 0;
    m.tempo = 3;
    m.bpm = 138;
    m.order[1] = 1;
    m.patterns = {EmptyCellsPattern(2, 3), EmptyCellsPattern(3, 3)};
    m.instruments = {EmptyInstrument(29), EmptyInstrument(29)};
    memset(&Song, 0x5A, sizeof Song);
    ASSERT_TRUE(LoadImage(BuildImage(m)));

    EXPECT_EQ(3u, Module.channelCount);
    EXPECT_EQ(2, Module.instrumentCount);
    EXPECT_EQ(2, Module.songLength);
    EXPECT_EQ(1, Module.restartPosition);
    EXPECT_EQ(2, Module.patternCount);
    EXPECT_EQ(0, Module.flags);
    EXPECT_EQ(3, Module.defaultTempo);
    EXPECT_EQ(138, Module.defaultBpm);
    EXPECT_EQ(1, Module.orderTable[1]);

    EXPECT_EQ(0u, Song.samplesToTick);
    EXPECT_EQ(64, Song.globalVolume);
    EXPECT_EQ(0, Song.tick);
    EXPECT_EQ(3, Song.speed);
    EXPECT_EQ(0, Song.patternDelay);
    EXPECT_EQ(0, Song.nextOrder);
    EXPECT_EQ(0, Song.nextRow);
    EXPECT_EQ(869u, Song.samplesPerTick);
    EXPECT_EQ(0, Song.globalVolumeSlideMemory);

    // Voices, channels, pattern table and instrument table, back to back.
    const uint8_t* block = reinterpret_cast<const uint8_t*>(Song.voices);
    EXPECT_EQ(block + 6 * sizeof(MixerVoice), reinterpret_cast<const uint8_t*>(Song.channels));
    EXPECT_EQ(block + 6 * sizeof(MixerVoice) + 3 * sizeof(ChannelState),
              reinterpret_cast<const uint8_t*>(Module.patterns));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(Module.patterns) + 2 * sizeof(XmPattern),
              reinterpret_cast<const uint8_t*>(Module.instruments));
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(&Song.voices[2 * c], Song.channels[c].voice) << c;
        EXPECT_EQ(0, Song.channels[c].volume) << c;
        EXPECT_EQ(0, Song.channels[c].patternLoopRow) << c;
    }
    for (int v = 0; v < 6; v++)
        EXPECT_EQ(nullptr, Song.voices[v].sample) << v;
}

TEST_F(Loader, ModuleWithoutInstrumentsLoadsAndDropsInstrumentNumbers)
{
    ImageModule m;
    m.channelField = 1;
    ImagePattern p;
    p.rows = 1;
    p.packed = {0x83, 49, 1};
    m.patterns.push_back(p);
    Bytes image = BuildImage(m);
    ASSERT_TRUE(LoadImage(image));
    EXPECT_EQ(0, Module.instrumentCount);
    EXPECT_EQ(0, Module.patterns[0].cells[0].instrument);
    EXPECT_EQ(int32_t(image.size()), Source.readPosition);
}

// The empty sample's room past its end reads as zeros like every sample's.
TEST(EmptySampleRecord, HasNoLengthNoLoopAndZeroRoom)
{
    EXPECT_EQ(0u, EmptySample.length);
    EXPECT_EQ(0u, EmptySample.loopStart);
    EXPECT_EQ(0u, EmptySample.loopLength);
    EXPECT_EQ(LoopNone, EmptySample.loopType);
    ASSERT_NE(nullptr, EmptySample.data);
    for (int i = 0; i < SampleGuardValues; i++)
        EXPECT_EQ(0, EmptySample.data[i]);
}

}  // namespace
