/*
 * Tests the module writer's pattern packing, its 8- and 16-bit delta coding, its 4-bit delta codes
 * and the byte layout of a whole file. The local decoders follow the loader's rules, so each
 * encoder is checked by a round trip. Le16 and Le32 read little-endian fields out of the written
 * bytes. SmallSong is a minimal song whose file offsets the layout test checks field by field.
 */
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>
#include <vector>
#include "instruments.h"
#include "xm_writer.h"

namespace {

// b.at throws std::out_of_range on a read past the end, so a short file fails the test rather than
// reading beyond the buffer.
uint32_t Le16(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// The loader's decodings, as the file format defines them.
std::vector<int> DecodeDelta8(const Bytes& bytes)
{
    std::vector<int> values;
    // The int8_t sum wraps modulo 256: 127 followed by -128 is stored as the delta 1, and 127 + 1
    // decodes back to -128.
    int8_t sum = 0;
    for (uint8_t b : bytes)
        values.push_back(sum = static_cast<int8_t>(sum + b));
    return values;
}

std::vector<int> DecodeDelta16(const Bytes& bytes)
{
    std::vector<int> values;
    int16_t sum = 0;
    // Each value takes a little-endian pair of bytes; a lone trailing byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        values.push_back(sum = static_cast<int16_t>(sum + Le16(bytes, i)));
    return values;
}

// The first 16 bytes are a table of signed 8-bit steps; every later byte holds two 4-bit indices
// into it, low nibble first, and each step is added to a wrapping 8-bit accumulator.
std::vector<int> DecodeDeltaCodes4(const Bytes& bytes)
{
    std::vector<int> values;
    int8_t accumulator = 0;
    for (size_t i = 16; i < bytes.size(); ++i)
        for (int nibble : {bytes[i] & 15, bytes[i] >> 4}) {
            // bytes[nibble] reads from the table at the start of the data.
            accumulator = static_cast<int8_t>(accumulator + static_cast<int8_t>(bytes[nibble]));
            values.push_back(accumulator);
        }
    return values;
}

struct PackCase {
    const char* what;
    SongCell cell;
    Bytes packed;
};

// A cell with any field zero becomes a mask byte, bit 7 plus one bit per nonzero field, followed
// by those fields: note 49 and instrument 3 give 0x80 | 1 | 2 = 0x83, 49, 3. A cell with all five
// fields set is five plain bytes, one byte shorter than a mask and five fields.
TEST(XmWriter, PacksEachCellByItsNonZeroFields)
{
    const PackCase kCases[] = {
        {"empty", {0, 0, 0, 0, 0}, {0x80}},
        {"note and instrument", {49, 3, 0, 0, 0}, {0x83, 49, 3}},
        {"volume column only", {0, 0, 0x40, 0, 0}, {0x84, 0x40}},
        {"effect with zero parameter", {0, 0, 0, 4, 0}, {0x88, 4}},
        {"arpeggio: effect 0 with a parameter", {0, 0, 0, 0, 0x37}, {0x90, 0x37}},
        {"key-off with effect", {97, 0, 0, 0xE, 0xD2}, {0x99, 97, 0xE, 0xD2}},
        {"every field: stored whole", {49, 1, 0x50, 0xF, 6}, {49, 1, 0x50, 0xF, 6}},
    };
    for (const PackCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A pattern of one row holding this one cell.
        SongPattern pattern = {1, {c.cell}};
        EXPECT_EQ(c.packed, PackPattern(pattern));
    }
}

TEST(XmWriter, DeltaCodingRoundTripsThroughTheWrap)
{
    // Both lists step across the wrap: 127 to -128 here, 32767 to -32768 below.
    std::vector<int16_t> bytes = {0, 127, -128, 1, -1, 64, -64, 0, 100};
    std::vector<int16_t> words = {0, 32767, -32768, 1, -1, 12345, -23456, 0};
    EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.end()), DecodeDelta8(DeltaEncode8(bytes)));
    EXPECT_EQ(std::vector<int>(words.begin(), words.end()), DecodeDelta16(DeltaEncode16(words)));
    // The 16-bit coding adds no header: two bytes per value.
    EXPECT_EQ(2 * words.size(), DeltaEncode16(words).size());
}

TEST(XmWriter, FourBitCodesFollowAReachableSignalExactly)
{
    // Every step between neighbours is one of the table's steps.
    std::vector<int16_t> values = {0, 3, 11, 27, 55, 125, 122, 114, 98, 70, 25, -80, 25, -103, -100, -55, -55};
    Bytes codes = EncodeDeltaCodes4(values);
    // A 16-byte table, then one byte per pair of values rounded up: 17 values give 16 + 9 = 25
    // bytes.
    ASSERT_EQ(16 + (values.size() + 1) / 2, codes.size());
    std::vector<int> decoded = DecodeDeltaCodes4(codes);
    // Nine code bytes decode to 18 values, one more than were encoded.
    ASSERT_EQ(values.size() + 1, decoded.size());  // odd length: one spare nibble
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()),
              std::vector<int>(decoded.begin(), decoded.end() - 1));
    // The padding nibble must index a zero step, so the last value comes out twice.
    EXPECT_EQ(decoded[values.size() - 1], decoded.back()) << "the spare nibble adds nothing";
}

TEST(XmWriter, FourBitCodesTrackALargeSwingWithoutDrifting)
{
    std::vector<int16_t> values;
    // A square wave of 400 values that flips between 100 and -100 every 25 values; the checks
    // below land 12 values into each plateau.
    for (int i = 0; i < 400; ++i)
        values.push_back(static_cast<int16_t>((i / 25) % 2 == 0 ? 100 : -100));
    std::vector<int> decoded = DecodeDeltaCodes4(EncodeDeltaCodes4(values));
    // Each jump of 200 takes a few codes; by the middle of each plateau the
    // decoder is back within half the smallest step of the value.
    for (size_t i = 12; i < values.size(); i += 25)
        EXPECT_NEAR(values[i], decoded[i], 1) << "value " << i;
}

// The hi-hat is the module's sample stored as 4-bit codes: its noise has to
// come through them well above the noise of the coding itself.
TEST(XmWriter, FourBitCodesCarryTheHatClearly)
{
    std::vector<SongInstrument> instruments = BuildInstruments();
    // Instrument numbers start at 1 and the vector at 0.
    const SongSample& hat = instruments.at(kHat - 1).samples.at(0);
    ASSERT_TRUE(hat.packed4Bit);
    std::vector<int> decoded = DecodeDeltaCodes4(EncodeDeltaCodes4(hat.values));
    // Energies of the signal and of the coding error, summed over the sample.
    double signal = 0.0, noise = 0.0;
    for (size_t i = 0; i < hat.values.size(); ++i) {
        signal += static_cast<double>(hat.values[i]) * hat.values[i];
        noise += static_cast<double>(decoded[i] - hat.values[i]) * (decoded[i] - hat.values[i]);
    }
    // 15 dB means the error's energy is at most about 1/31.6 of the signal's.
    EXPECT_GE(10.0 * log10(signal / noise), 15.0) << "signal to coding noise, dB";
}

// One channel, one pattern of two rows, a 16-bit looped sample with both
// envelopes and an empty short-header instrument.
Song SmallSong()
{
    SongSample sample = {};
    sample.name = "wave";
    sample.values = {0, 1000, -1000, 500, 0, 7};
    sample.is16Bit = true;
    // The loop covers the values 1000, -1000, 500 and 0.
    sample.loopType = kPingPongLoop;
    sample.loopStart = 1;
    sample.loopLength = 4;
    sample.volume = 48;
    sample.finetune = -3;
    sample.panning = 200;
    sample.relativeNote = -12;
    SongInstrument voiced = {};
    voiced.name = "voiced";
    voiced.samples = {sample};
    // The three indices are the sustain point, the loop start and the loop end, with -1 for none:
    // the volume envelope sustains at point 1, and the panning envelope loops from point 1 to
    // point 2.
    voiced.volumeEnvelope = SongEnvelope{{{0, 64}, {10, 32}, {20, 0}}, 1, -1, -1};
    voiced.panningEnvelope = SongEnvelope{{{0, 32}, {8, 0}, {16, 64}}, -1, 1, 2};
    // Only the last field, the rate, is checked below, as the byte at instrument + 238.
    voiced.vibrato = AutoVibrato{1, 2, 3, 4};
    voiced.fadeout = 0x1234;
    SongInstrument empty = {};
    empty.name = "empty";
    // Written as a 29-byte header with no samples.
    empty.shortHeader = true;
    empty.volumeEnvelope = SongEnvelope{{}, -1, -1, -1};
    empty.panningEnvelope = empty.volumeEnvelope;
    Song song = {};
    song.name = "small";
    song.channelCount = 1;
    song.speed = 3;
    song.bpm = 138;
    song.restartPosition = 0;
    // Pattern 0 is played twice, so the song length is 2.
    song.orderTable = {0, 0};
    song.patterns = {SongPattern{2, {{49, 1, 0, 0, 0}, {0, 0, 0, 0, 0}}}};
    song.instruments = {voiced, empty};
    return song;
}

TEST(XmWriter, LaysOutHeaderPatternInstrumentAndSample)
{
    Bytes file = WriteXmModule(SmallSong());
    // "Extended Module: " is 17 characters, and the song name follows it directly: 17 + 5 = 22.
    EXPECT_EQ(0, memcmp(file.data(), "Extended Module: small", 22));
    EXPECT_EQ(0x0104u, Le16(file, 58));
    // The header size is counted from offset 60, so the pattern data begins at 60 + 276 = 336.
    EXPECT_EQ(276u, Le32(file, 60));
    EXPECT_EQ(2u, Le16(file, 64));  // song length
    EXPECT_EQ(1u, Le16(file, 68));  // channels
    EXPECT_EQ(1u, Le16(file, 70));  // patterns
    EXPECT_EQ(2u, Le16(file, 72));  // instruments
    EXPECT_EQ(1u, Le16(file, 74));  // linear table
    EXPECT_EQ(3u, Le16(file, 76));
    EXPECT_EQ(138u, Le16(file, 78));

    const size_t pattern = 336;
    EXPECT_EQ(9u, Le32(file, pattern));
    EXPECT_EQ(2u, Le16(file, pattern + 5));
    // The first cell packs to 0x83 49 1, three bytes, and the empty second cell to 0x80, one byte.
    EXPECT_EQ(4u, Le16(file, pattern + 7));  // 0x83 49 1, then 0x80

    // The first instrument follows the 9-byte pattern header and the 4 packed bytes, at 349.
    const size_t instrument = pattern + 9 + 4;
    EXPECT_EQ(263u, Le32(file, instrument));
    EXPECT_EQ(1u, Le16(file, instrument + 27));
    EXPECT_EQ(40u, Le32(file, instrument + 29));
    // Volume points start at instrument + 129 with four bytes each, x then y, so the second
    // point's x is at + 133.
    EXPECT_EQ(10u, Le16(file, instrument + 129 + 4));  // second volume point's tick
    EXPECT_EQ(3, file[instrument + 225]);              // volume points
    EXPECT_EQ(1, file[instrument + 227]);              // volume sustain point
    EXPECT_EQ(1, file[instrument + 231]);              // panning loop start
    EXPECT_EQ(2, file[instrument + 232]);              // panning loop end
    EXPECT_EQ(3, file[instrument + 233]);              // volume: on, sustain
    EXPECT_EQ(5, file[instrument + 234]);              // panning: on, loop
    EXPECT_EQ(4, file[instrument + 238]);              // vibrato rate
    EXPECT_EQ(0x1234u, Le16(file, instrument + 239));

    // The sample header comes straight after the 263-byte instrument header.
    const size_t header = instrument + 263;
    // Six 16-bit values take 12 bytes; the loop start of 1 and the length of 4 double to 2 and 8.
    EXPECT_EQ(12u, Le32(file, header));      // lengths in bytes for 16-bit data
    EXPECT_EQ(2u, Le32(file, header + 4));
    EXPECT_EQ(8u, Le32(file, header + 8));
    EXPECT_EQ(48, file[header + 12]);
    EXPECT_EQ(0xFD, file[header + 13]);      // finetune -3
    // 0x10 marks 16-bit data and 2 a ping-pong loop.
    EXPECT_EQ(0x12, file[header + 14]);      // 16-bit, ping-pong
    EXPECT_EQ(0xF4, file[header + 16]);      // relative note -12
    EXPECT_EQ(0, file[header + 17]);
    // The delta-coded data follows the 40-byte sample header.
    const size_t data = header + 40;
    EXPECT_EQ((std::vector<int>{0, 1000, -1000, 500, 0, 7}),
              DecodeDelta16(Bytes(file.begin() + data, file.begin() + data + 12)));

    const size_t empty = data + 12;
    EXPECT_EQ(29u, Le32(file, empty));
    EXPECT_EQ(0u, Le16(file, empty + 27));
    // The file ends with the short header: no sample headers or data follow it.
    EXPECT_EQ(empty + 29, file.size());
}

}  // namespace
