// The static working records: what each call leaves behind, and that the
// algorithms keep to their own records.
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>
#include <string>
#include <vector>
#include "blocks.h"
#include "digest.h"
#include "digest_state.h"
#include "digest_test_util.h"

namespace {

struct DigestRow {
    const char* name;
    DigestFunction function;
    uint32_t length;
};

const DigestRow kDigests[] = {
    {"MD2", Md2Digest, 16}, {"MD4", Md4Digest, 16}, {"MD5", Md5Digest, 16},
    {"SHA-0", Sha0Digest, 20}, {"SHA-1", Sha1Digest, 20}, {"SHA-256", Sha256Digest, 32},
};

// Counts the non-zero bytes of a record in front of its digest field.
size_t NonZeroBytes(const void* record, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    size_t count = 0;
    for (size_t i = 0; i < length; i++)
        count += bytes[i] != 0;
    return count;
}

// Every length class of the tail: one tail block, two, and whole input blocks before it.
const uint32_t kTailLengths[] = {0, 3, 55, 56, 63, 64, 65, 200};

TEST(DigestState, Sha0KeepsOnlyTheDigest)
{
    for (uint32_t length : kTailLengths) {
        std::vector<uint8_t> input = NoiseBytes(length, length + 1);
        std::string expected = DigestHex(Sha0Digest(input.data(), length), 20);
        SCOPED_TRACE(length);
        EXPECT_EQ(0u, NonZeroBytes(&Sha0Work, offsetof(Sha0State, digest)));
        EXPECT_EQ(expected, DigestHex(Sha0Digest(input.data(), length), 20));
    }
}

TEST(DigestState, Sha256KeepsOnlyTheDigest)
{
    for (uint32_t length : kTailLengths) {
        std::vector<uint8_t> input = NoiseBytes(length, length + 1);
        std::string expected = DigestHex(Sha256Digest(input.data(), length), 32);
        SCOPED_TRACE(length);
        EXPECT_EQ(0u, NonZeroBytes(&Sha256Work, offsetof(Sha256State, digest)));
        EXPECT_EQ(expected, DigestHex(Sha256Digest(input.data(), length), 32));
    }
}

// The end of a message as the standards lay it out, for each family's shape:
// the input's last bytes stay, then 0x80, zeros, and the bit length (the full
// product of the byte total and 8; modulo 2^64 in an 8-byte field) in the last
// bytes of one block or, when it no longer fits behind the marker, of a
// second. Nothing past the end is written.
TEST(DigestState, PadTailLaysOutTheEnd)
{
    const BlockFamily wide = {128, 16, true};  // the shape of SHA-384 and SHA-512
    const struct {
        const char* family;
        const BlockFamily& shape;
        uint32_t fill;
        uint64_t total;
        uint32_t end;
        uint8_t field[16];
    } cases[] = {
        {"SHA", ShaFamily, 0, 0, 64, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"SHA", ShaFamily, 3, 3, 64, {0, 0, 0, 0, 0, 0, 0, 0x18}},
        {"SHA", ShaFamily, 1, 0x20000001, 64, {0, 0, 0, 1, 0, 0, 0, 0x08}},
        {"SHA", ShaFamily, 55, 0x20000037, 64, {0, 0, 0, 1, 0, 0, 0x01, 0xB8}},
        {"SHA", ShaFamily, 63, 0x1FFFFFFF, 128, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF8}},
        {"SHA", ShaFamily, 56, 56, 128, {0, 0, 0, 0, 0, 0, 0x01, 0xC0}},
        {"SHA", ShaFamily, 63, 0xFFFFFFFF, 128, {0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xF8}},
        {"MD", MdFamily, 55, 0x20000037, 64, {0xB8, 0x01, 0, 0, 1, 0, 0, 0}},
        {"MD", MdFamily, 63, 0xFFFFFFFF, 128, {0xF8, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}},
        {"MD", MdFamily, 56, (1ull << 61) + 56, 128, {0xC0, 0x01, 0, 0, 0, 0, 0, 0}},
        {"wide", wide, 111, 111, 128, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x78}},
        {"wide", wide, 112, (1ull << 61) + 112, 256, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x03, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + ", " + std::to_string(c.fill) + " bytes, total " +
                     std::to_string(c.total));
        std::vector<uint8_t> input = NoiseBytes(c.fill, c.fill + 5);
        uint8_t tail[2 * 128 + 16];
        memset(tail, 0xEE, sizeof tail);
        memcpy(tail, input.data(), c.fill);
        ASSERT_EQ(c.end, PadTail(tail, c.fill, c.total, c.shape));
        uint32_t fieldAt = c.end - c.shape.lengthSize;
        EXPECT_EQ(input, std::vector<uint8_t>(tail, tail + c.fill));
        EXPECT_EQ(0x80, tail[c.fill]);
        EXPECT_EQ(0u, NonZeroBytes(tail + c.fill + 1, fieldAt - c.fill - 1));
        EXPECT_EQ(std::vector<uint8_t>(c.field, c.field + c.shape.lengthSize),
                  std::vector<uint8_t>(tail + fieldAt, tail + c.end));
        EXPECT_EQ(std::vector<uint8_t>(sizeof tail - c.end, 0xEE), std::vector<uint8_t>(tail + c.end, tail + sizeof tail));
    }
}

// After a call the block buffer holds exactly the final block: the input's
// last bytes, the marker, zeros and the length; nothing of an earlier call
// and nothing of an earlier block of this call survives. fill counts the
// input bytes in it: none when the length took a block of its own.
uint32_t FinalFill(size_t length)
{
    return length % 64 < 56 ? length % 64 : 0;
}

std::vector<uint8_t> ExpectedFinalBlock(const std::vector<uint8_t>& input, bool bigEndian)
{
    std::vector<uint8_t> block(64, 0);
    uint32_t fill = input.size() % 64;
    if (fill < 56) {
        memcpy(block.data(), input.data() + input.size() - fill, fill);
        block[fill] = 0x80;
    }
    uint64_t bits = (uint64_t)input.size() * 8;
    for (int i = 0; i < 8; i++)
        block[bigEndian ? 63 - i : 56 + i] = (uint8_t)(bits >> (8 * i));
    return block;
}

TEST(DigestState, BlockBufferIsZeroPastTheData)
{
    const uint32_t lengths[] = {0, 1, 54, 55, 56, 63, 64, 65, 127, 128, 130};
    const std::vector<uint8_t> dirt(1000, 0xFF);
    for (uint32_t length : lengths) {
        std::vector<uint8_t> input = NoiseBytes(length, 7 * length + 1);
        SCOPED_TRACE(length);
        Md4Digest(dirt.data(), 1000);
        Md4Digest(input.data(), length);
        EXPECT_EQ(ExpectedFinalBlock(input, false), std::vector<uint8_t>(Md4Work.block, Md4Work.block + 64));
        EXPECT_EQ(length, Md4Work.total);
        EXPECT_EQ(FinalFill(length), Md4Work.fill);
        Md5Digest(dirt.data(), 1000);
        Md5Digest(input.data(), length);
        EXPECT_EQ(ExpectedFinalBlock(input, false), std::vector<uint8_t>(Md5Work.block, Md5Work.block + 64));
        EXPECT_EQ(length, Md5Work.total);
        EXPECT_EQ(FinalFill(length), Md5Work.fill);
        Sha1Digest(dirt.data(), 1000);
        Sha1Digest(input.data(), length);
        EXPECT_EQ(ExpectedFinalBlock(input, true), std::vector<uint8_t>(Sha1Work.block, Sha1Work.block + 64));
        EXPECT_EQ(length, Sha1Work.total);
        EXPECT_EQ(FinalFill(length), Sha1Work.fill);
    }
}

// Each algorithm overwrites its own last digest, in the same place.
TEST(DigestState, SecondCallReplacesTheFirst)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    for (const DigestRow& row : kDigests) {
        SCOPED_TRACE(row.name);
        DigestResult first = row.function(abc, 3);
        std::string firstHex = DigestHex(first, row.length);
        DigestResult second = row.function(nullptr, 0);
        EXPECT_EQ(first.bytes, second.bytes);
        EXPECT_NE(firstHex, DigestHex(first, row.length));
        EXPECT_EQ(firstHex, DigestHex(row.function(abc, 3), row.length));
    }
}

// Running any one algorithm leaves the other five digests as they were.
TEST(DigestState, AlgorithmsKeepToTheirOwnRecords)
{
    const size_t count = sizeof kDigests / sizeof kDigests[0];
    std::vector<uint8_t> other = NoiseBytes(300, 99);
    for (size_t runner = 0; runner < count; runner++) {
        std::vector<DigestResult> results;
        std::vector<std::string> texts;
        for (const DigestRow& row : kDigests) {
            results.push_back(row.function(reinterpret_cast<const uint8_t*>("abc"), 3));
            texts.push_back(DigestHex(results.back(), row.length));
        }
        kDigests[runner].function(other.data(), (uint32_t)other.size());
        for (size_t i = 0; i < count; i++) {
            if (i == runner)
                continue;
            SCOPED_TRACE(std::string(kDigests[runner].name) + " disturbed " + kDigests[i].name);
            EXPECT_EQ(texts[i], DigestHex(results[i], kDigests[i].length));
        }
    }
}

}  // namespace
