// The committed resources/module.xm: that the generator still makes exactly
// it, and that its headers are what the loader needs.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <set>
#include <string>
#include <vector>
#include "score.h"
#include "test_files.h"

namespace {

// The file in the source tree, checked against a new run of the generator.
const char kCommittedModule[] = SOURCE_ROOT "/resources/module.xm";
const char kGeneratedModule[] = BUILD_ROOT "/modulegen-module.xm";

// b.at throws on an index past the end, so a bad offset fails the test and is never read out of
// bounds.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

TEST(ModuleFile, GeneratorReproducesCommittedModule)
{
    // Removed first, so a file left from an earlier run cannot pass if the generator writes
    // nothing.
    remove(kGeneratedModule);
    std::string command = std::string("\"") + MODULEGEN_PROGRAM + "\" \"" + kGeneratedModule + "\"";
    ASSERT_EQ(0, system(command.c_str()));
    std::vector<uint8_t> generated = FileBytes(kGeneratedModule);
    std::vector<uint8_t> committed = FileBytes(kCommittedModule);
    ASSERT_FALSE(generated.empty());
    // The sizes are compared first so that the loop below can index both vectors.
    ASSERT_EQ(committed.size(), generated.size()) << "regenerate: modulegen resources/module.xm";
    for (size_t i = 0; i < committed.size(); ++i)
        ASSERT_EQ(committed[i], generated[i]) << "first difference at byte " << i;
}

// What the headers of the committed file say, gathered by walking them.
struct FileShape {
    // The offset just past the last sample's data, as the walk reaches it.
    size_t endOfData;
    int patterns, instruments, emptyInstruments, samples;
    std::set<int> loopTypes;
    bool has8Bit, has16Bit, has4BitCodes;
    bool volumeSustain, volumeLoop, panningEnvelope, panningSustainOrLoop, autoVibrato, fadeout;
};

FileShape WalkHeaders(const std::vector<uint8_t>& file)
{
    FileShape shape = {};
    // The header size at offset 60 counts from offset 60, so the first pattern header begins at 60
    // + 276 = 336.
    size_t at = 60 + Le32(file, 60);
    shape.patterns = static_cast<int>(Le16(file, 70));
    for (int p = 0; p < shape.patterns; ++p) {
        EXPECT_EQ(9u, Le32(file, at)) << "pattern " << p;
        uint32_t rows = Le16(file, at + 5);
        EXPECT_TRUE(rows >= 1 && rows <= 256) << "pattern " << p;
        // A pattern header is 9 bytes and its packed data size sits at offset 7, so the next
        // pattern starts 9 + that size further on.
        at += 9 + Le16(file, at + 7);
    }
    shape.instruments = static_cast<int>(Le16(file, 72));
    for (int i = 0; i < shape.instruments; ++i) {
        size_t start = at;
        uint32_t headerSize = Le32(file, at);
        uint32_t sampleCount = Le16(file, at + 27);
        EXPECT_LE(sampleCount, 16u) << "instrument " << i + 1;
        // Sample headers begin where the instrument header ends, whatever size that header gives.
        at = start + headerSize;
        if (sampleCount == 0) {
            ++shape.emptyInstruments;
            continue;
        }
        uint32_t sampleHeaderSize = Le32(file, start + 29);
        EXPECT_EQ(40u, sampleHeaderSize) << "instrument " << i + 1;
        uint8_t volumeType = file.at(start + 233), panningType = file.at(start + 234);
        // The masks test bit 0 together with bit 1 for a sustain and with bit 2 for a loop;
        // sustain also needs at least 2 points.
        shape.volumeSustain |= (volumeType & 3) == 3 && file.at(start + 225) >= 2;
        shape.volumeLoop |= (volumeType & 5) == 5;
        shape.panningEnvelope |= (panningType & 1) && file.at(start + 226) >= 2;
        shape.panningSustainOrLoop |= (panningType & 1) && (panningType & 6);
        shape.autoVibrato |= file.at(start + 237) != 0 && file.at(start + 238) != 0;
        shape.fadeout |= Le16(file, start + 239) != 0;
        size_t dataSize = 0;
        for (uint32_t s = 0; s < sampleCount; ++s, at += sampleHeaderSize) {
            uint32_t length = Le32(file, at), loopStart = Le32(file, at + 4), loopLength = Le32(file, at + 8);
            uint8_t type = file.at(at + 14), packing = file.at(at + 17);
            bool is16Bit = (type & 0x10) != 0;
            EXPECT_TRUE(!is16Bit || (length % 2 == 0 && loopStart % 2 == 0 && loopLength % 2 == 0));
            EXPECT_LE(loopStart + loopLength, length) << "instrument " << i + 1;
            if (type & 3) {
                EXPECT_GT(loopLength, 0u) << "instrument " << i + 1;
            }
            shape.loopTypes.insert(type & 3);
            shape.has16Bit |= is16Bit;
            shape.has8Bit |= !is16Bit && packing != 0xAD;
            shape.has4BitCodes |= packing == 0xAD;
            EXPECT_TRUE(packing != 0xAD || !is16Bit) << "4-bit codes stand for 8-bit values";
            // Data packed as 4-bit codes (0xAD) takes 16 bytes plus half the length rounded up:
            // length 101 takes 16 + 51 = 67 bytes.
            dataSize += packing == 0xAD ? 16 + (length + 1) / 2 : length;
            ++shape.samples;
        }
        // An instrument's sample data follows all of its sample headers, in the same order.
        at += dataSize;
    }
    shape.endOfData = at;
    return shape;
}

TEST(ModuleFile, HeadersAddUpToTheFile)
{
    std::vector<uint8_t> file = FileBytes(kCommittedModule);
    // 336 is 60 + 276, the end of the header whose size is checked below.
    ASSERT_GE(file.size(), 336u);
    EXPECT_LE(file.size(), 65536u);
    EXPECT_EQ(0, memcmp(file.data(), "Extended Module: ", 17));
    EXPECT_EQ(0x1A, file[37]);
    EXPECT_EQ(0x0104u, Le16(file, 58));
    EXPECT_EQ(276u, Le32(file, 60));
    uint32_t songLength = Le16(file, 64), restart = Le16(file, 66), channels = Le16(file, 68);
    EXPECT_TRUE(songLength >= 1 && songLength <= 256);
    EXPECT_LT(restart, songLength);
    EXPECT_TRUE(channels >= 8 && channels <= 12);
    EXPECT_EQ(1u, Le16(file, 74) & 1) << "linear frequency table";
    for (uint32_t i = 0; i < songLength; ++i)
        EXPECT_LT(file[80 + i], Le16(file, 70)) << "order " << i << " names a stored pattern";

    FileShape shape = WalkHeaders(file);
    EXPECT_EQ(file.size(), shape.endOfData);
    EXPECT_GE(shape.emptyInstruments, 1);
    // An instrument that is not empty has at least one sample, so this equality allows exactly one
    // sample in each.
    EXPECT_EQ(shape.instruments - shape.emptyInstruments, shape.samples);
    EXPECT_TRUE(shape.has8Bit);
    EXPECT_TRUE(shape.has16Bit);
    EXPECT_TRUE(shape.has4BitCodes);
    EXPECT_EQ(1u, shape.loopTypes.count(1)) << "a forward loop";
    EXPECT_EQ(1u, shape.loopTypes.count(2)) << "a ping-pong loop";
    EXPECT_TRUE(shape.volumeSustain);
    EXPECT_TRUE(shape.volumeLoop);
    EXPECT_TRUE(shape.panningEnvelope);
    EXPECT_TRUE(shape.panningSustainOrLoop);
    EXPECT_TRUE(shape.autoVibrato);
    EXPECT_TRUE(shape.fadeout);
}

// The score should give the player's effects something to do: every effect
// and volume column command below appears somewhere.
TEST(ModuleFile, ScoreUsesTheCommonEffects)
{
    Song song = ComposeSong();
    std::set<int> effects, extended, columns;
    bool keyOff = false, arpeggio = false;
    for (const SongPattern& pattern : song.patterns)
        for (const SongCell& cell : pattern.cells) {
            if (cell.effect != 0)
                effects.insert(cell.effect);
            // Effect 0 with a nonzero parameter is an arpeggio; effect 0 with parameter 0 is no
            // effect.
            arpeggio |= cell.effect == 0 && cell.param != 0;
            if (cell.effect == 0xE)
                extended.insert(cell.param >> 4);
            if (cell.volume >= 0x10)
                columns.insert(cell.volume >= 0x60 ? cell.volume >> 4 : 1);
            // Note 97 is a key-off.
            keyOff |= cell.note == 97;
        }
    EXPECT_TRUE(arpeggio);
    EXPECT_TRUE(keyOff);
    for (int effect : {0x1, 0x2, 0x3, 0x4, 0x8, 0xA, 0xC, 0xD, 0xF})
        EXPECT_EQ(1u, effects.count(effect)) << "effect " << std::hex << effect;
    for (int x : {0x9, 0xC, 0xD})
        EXPECT_EQ(1u, extended.count(x)) << "effect E" << std::hex << x;
    for (int column : {0x1, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF})
        EXPECT_EQ(1u, columns.count(column)) << "volume column " << std::hex << column;
}

}  // namespace
