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

// The tail's length field is the full 64-bit product of the byte total and 8:
// from 2^29 bytes on, its high word is no longer zero.
TEST(DigestState, ShaTailCarriesTheFullBitLength)
{
    const struct {
        uint32_t total;
        uint8_t field[8];
    } cases[] = {
        {3, {0, 0, 0, 0, 0, 0, 0, 0x18}},
        {0x1FFFFFFF, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF8}},
        {0x20000001, {0, 0, 0, 1, 0, 0, 0, 0x08}},
        {0xFFFFFFFF, {0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xF8}},
    };
    const uint8_t source[3] = {'a', 'b', 'c'};
    for (const auto& c : cases) {
        uint8_t tail[128];
        memset(tail, 0xEE, sizeof tail);
        ASSERT_EQ(64u, BuildShaTail(tail, source, 3, c.total));
        EXPECT_EQ(0, memcmp(tail, "abc\x80", 4));
        EXPECT_EQ(0u, NonZeroBytes(tail + 4, 52));
        EXPECT_EQ(0, memcmp(tail + 56, c.field, 8)) << std::hex << c.total;
    }
}

// After a call the block buffer holds exactly the final block: the input's
// last bytes, the marker, zeros and the length; nothing of an earlier call
// and nothing of an earlier block of this call survives.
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
        Md5Digest(dirt.data(), 1000);
        Md5Digest(input.data(), length);
        EXPECT_EQ(ExpectedFinalBlock(input, false), std::vector<uint8_t>(Md5Work.block, Md5Work.block + 64));
        EXPECT_EQ(length, Md5Work.total);
        Sha1Digest(dirt.data(), 1000);
        Sha1Digest(input.data(), length);
        EXPECT_EQ(ExpectedFinalBlock(input, true), std::vector<uint8_t>(Sha1Work.block, Sha1Work.block + 64));
        EXPECT_EQ(length, Sha1Work.total);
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
