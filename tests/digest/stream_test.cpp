// The streaming form against the one-shot functions (themselves checked
// against the standards and the peers): however the input is cut, the result
// is the same.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "digest.h"
#include "digest_stream.h"
#include "digest_test_util.h"

namespace {

std::string OneShotHex(uint32_t row, const std::vector<uint8_t>& data)
{
    return DigestHex(DigestTable[row].function(data.data(), (uint32_t)data.size()), DigestTable[row].resultLength);
}

// Feeds data in pieces of the given sizes (the last piece takes the rest).
std::string StreamHex(uint32_t row, const std::vector<uint8_t>& data, const std::vector<uint32_t>& pieces)
{
    DigestStream stream;
    StartDigestStream(&stream, row);
    uint32_t offset = 0;
    for (uint32_t piece : pieces) {
        FeedDigestStream(&stream, data.data() + offset, piece);
        offset += piece;
    }
    FeedDigestStream(&stream, data.data() + offset, (uint32_t)data.size() - offset);
    return DigestHex(FinishDigestStream(&stream), DigestTable[row].resultLength);
}

TEST(DigestStream, RowsNameTheTable)
{
    const struct {
        DigestRow row;
        const char* name;
    } rows[] = {{Adler32Row, "Adler32"}, {Crc16Row, "CRC16"}, {Crc16CcittRow, "CRC16CCITT"}, {Crc32Row, "CRC32"},
                {Crc32bRow, "CRC32b"}, {Md2Row, "MD2"}, {Md4Row, "MD4"}, {Md5Row, "MD5"},
                {Sha0Row, "SHA0"}, {Sha1Row, "SHA1"}, {Sha256Row, "SHA256"}, {Sha224Row, "SHA224"},
                {Sha384Row, "SHA384"}, {Sha512Row, "SHA512"}, {Blake2bRow, "BLAKE2b"}, {Blake3Row, "BLAKE3"}};
    ASSERT_EQ((size_t)AlgorithmCount, sizeof rows / sizeof rows[0]);
    for (const auto& r : rows)
        EXPECT_STREQ(r.name, DigestTable[r.row].name);
}

// Two pieces, cut at every offset of inputs up to three blocks (two of 128
// bytes) and a bit long: every fill level meets every kind of second piece
// (shorter than the room, filling it exactly, carrying whole blocks, leaving
// a tail), and every tail shape of the padding.
TEST(DigestStream, EveryCutOfShortInputs)
{
    const uint32_t lengths[] = {0,   1,   15,  16,  17,  31,  32,  33,  54,  55,  56,  57,  63,  64, 65,
                                111, 112, 113, 119, 120, 127, 128, 129, 200, 239, 240, 255, 256, 257};
    for (uint32_t row = 0; row < AlgorithmCount; row++) {
        size_t failures = 0;
        for (uint32_t length : lengths) {
            std::vector<uint8_t> data = NoiseBytes(length, 31 * length + row);
            std::string expected = OneShotHex(row, data);
            for (uint32_t cut = 0; cut <= length; cut++) {
                std::string streamed = StreamHex(row, data, {cut});
                if (streamed != expected && ++failures <= 5)
                    ADD_FAILURE() << DigestTable[row].name << ", " << length << " bytes cut at " << cut
                                  << ": streamed " << streamed << ", one-shot " << expected;
            }
        }
        EXPECT_EQ(0u, failures) << DigestTable[row].name;
    }
}

// Byte by byte, and in three pieces around each block boundary.
TEST(DigestStream, ManySmallPieces)
{
    std::vector<uint8_t> data = NoiseBytes(300, 5);
    for (uint32_t row = 0; row < AlgorithmCount; row++) {
        SCOPED_TRACE(DigestTable[row].name);
        std::string expected = OneShotHex(row, data);
        EXPECT_EQ(expected, StreamHex(row, data, std::vector<uint32_t>(299, 1)));
        EXPECT_EQ(expected, StreamHex(row, data, {15, 2, 47, 1, 63, 64, 0, 65}));
        EXPECT_EQ(expected, StreamHex(row, data, {0, 0, 16, 16, 128}));
    }
}

// Longer inputs in random pieces, from empty ones to many blocks.
TEST(DigestStream, RandomPieces)
{
    uint32_t seed = 2024;
    for (int round = 0; round < 6; round++) {
        seed = seed * 1103515245u + 12345u;
        uint32_t length = 1000 + (seed >> 8) % 200000;
        std::vector<uint8_t> data = NoiseBytes(length, seed);
        std::vector<uint32_t> pieces;
        uint32_t used = 0;
        while (true) {
            seed = seed * 1103515245u + 12345u;
            uint32_t piece = (seed >> 16) % 4 == 0 ? (seed >> 8) % 20000 : (seed >> 8) % 150;
            if (used + piece > length)
                break;
            pieces.push_back(piece);
            used += piece;
        }
        for (uint32_t row = 0; row < AlgorithmCount; row++)
            EXPECT_EQ(OneShotHex(row, data), StreamHex(row, data, pieces))
                << DigestTable[row].name << ", " << length << " bytes in " << pieces.size() + 1 << " pieces";
    }
}

// A finished stream started again is a new computation.
TEST(DigestStream, StartingAgainForgetsTheLastInput)
{
    std::vector<uint8_t> abc = {'a', 'b', 'c'};
    std::vector<uint8_t> noise = NoiseBytes(1000, 3);
    for (uint32_t row = 0; row < AlgorithmCount; row++) {
        DigestStream stream;
        StartDigestStream(&stream, row);
        FeedDigestStream(&stream, noise.data(), (uint32_t)noise.size());
        FinishDigestStream(&stream);
        StartDigestStream(&stream, row);
        FeedDigestStream(&stream, abc.data(), 3);
        EXPECT_EQ(OneShotHex(row, abc), DigestHex(FinishDigestStream(&stream), DigestTable[row].resultLength))
            << DigestTable[row].name;
    }
}

}  // namespace
