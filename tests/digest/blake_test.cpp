// BLAKE2b and BLAKE3 against their standards' published vectors; their
// streams around the block and chunk boundaries; BLAKE3's crew against one
// thread; the records wiped when a stream finishes; and the vector paths'
// counters past 32 bits. (The streams of every length class, the boundary
// table and the fast paths at every length are the tests of all rows.)
#include <gtest/gtest.h>
#include <ctype.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "blake2b.h"
#include "blake3.h"
#include "blake3_nodes.h"
#include "cpu_features.h"
#include "digest_stream.h"
#include "digest_test_util.h"
#include "fast_paths.h"

namespace {

// Lower case, as the standards and b3sum write digests.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = (char)tolower((unsigned char)c);
    return text;
}

// The input of BLAKE3's published vectors: the bytes 0, 1, ... 250, 0, 1, ...
std::vector<uint8_t> Blake3TestInput(uint32_t length)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = (uint8_t)(i % 251);
    return bytes;
}

std::string OneShotHex(uint32_t row, const std::vector<uint8_t>& data)
{
    return Lower(DigestHex(DigestTable[row].function(data.data(), (uint32_t)data.size()), DigestTable[row].resultLength));
}

// The row's stream fed in pieces of the given sizes, cut short at the input's
// end (the last piece takes the rest), with BLAKE3's large pieces shared with
// `crew` when one is given.
std::string StreamHex(uint32_t row, const std::vector<uint8_t>& data, const std::vector<size_t>& pieces,
                      Blake3Crew* crew = nullptr)
{
    DigestStream stream;
    StartDigestStream(&stream, row);
    ShareDigestStream(&stream, crew);
    size_t offset = 0;
    for (size_t piece : pieces) {
        piece = std::min(piece, data.size() - offset);
        FeedDigestStream(&stream, data.data() + offset, (uint32_t)piece);
        offset += piece;
    }
    FeedDigestStream(&stream, data.data() + offset, (uint32_t)(data.size() - offset));
    return Lower(DigestHex(FinishDigestStream(&stream), DigestTable[row].resultLength));
}

// RFC 7693, appendix A: BLAKE2b-512 of "abc".
TEST(Blake2b, RfcAppendixVector)
{
    const std::vector<uint8_t> abc = {'a', 'b', 'c'};
    EXPECT_EQ("ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
              "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923",
              OneShotHex(Blake2bRow, abc));
}

// BLAKE3's test_vectors.json: the first 32 bytes of each case's "hash".
struct Blake3Vector {
    uint32_t length;
    const char* hash;
};

const Blake3Vector kBlake3Vectors[] = {
    {0, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
    {1, "2d3adedff11b61f14c886e35afa036736dcd87a74d27b5c1510225d0f592e213"},
    {1023, "10108970eeda3eb932baac1428c7a2163b0e924c9a9e25b35bba72b28f70bd11"},
    {1024, "42214739f095a406f3fc83deb889744ac00df831c10daa55189b5d121c855af7"},
    {1025, "d00278ae47eb27b34faecf67b4fe263f82d5412916c1ffd97c8cb7fb814b8444"},
    {2048, "e776b6028c7cd22a4d0ba182a8bf62205d2ef576467e838ed6f2529b85fba24a"},
    {2049, "5f4d72f40d7a5f82b15ca2b2e44b1de3c2ef86c426c95c1af0b6879522563030"},
    {3072, "b98cb0ff3623be03326b373de6b9095218513e64f1ee2edd2525c7ad1e5cffd2"},
    {3073, "7124b49501012f81cc7f11ca069ec9226cecb8a2c850cfe644e327d22d3e1cd3"},
    {4096, "015094013f57a5277b59d8475c0501042c0b642e531b0a1c8f58d2163229e969"},
    {4097, "9b4052b38f1c5fc8b1f9ff7ac7b27cd242487b3d890d15c96a1c25b8aa0fb995"},
    {5120, "9cadc15fed8b5d854562b26a9536d9707cadeda9b143978f319ab34230535833"},
    {5121, "628bd2cb2004694adaab7bbd778a25df25c47b9d4155a55f8fbd79f2fe154cff"},
    {6144, "3e2e5b74e048f3add6d21faab3f83aa44d3b2278afb83b80b3c35164ebeca205"},
    {6145, "f1323a8631446cc50536a9f705ee5cb619424d46887f3c376c695b70e0f0507f"},
    {7168, "61da957ec2499a95d6b8023e2b0e604ec7f6b50e80a9678b89d2628e99ada77a"},
    {7169, "a003fc7a51754a9b3c7fae0367ab3d782dccf28855a03d435f8cfe74605e7817"},
    {8192, "aae792484c8efe4f19e2ca7d371d8c467ffb10748d8a5a1ae579948f718a2a63"},
    {8193, "bab6c09cb8ce8cf459261398d2e7aef35700bf488116ceb94a36d0f5f1b7bc3b"},
    {16384, "f875d6646de28985646f34ee13be9a576fd515f76b5b0a26bb324735041ddde4"},
    {31744, "62b6960e1a44bcc1eb1a611a8d6235b6b4b78f32e7abc4fb4c6cdcce94895c47"},
    {102400, "bc3e3d41a1146b069abffad3c0d44860cf664390afce4d9661f7902e7943e085"},
};

// Each vector one-shot, streamed byte by byte and streamed in blocks and chunks.
TEST(Blake3, PublishedVectors)
{
    for (const Blake3Vector& v : kBlake3Vectors) {
        std::vector<uint8_t> input = Blake3TestInput(v.length);
        EXPECT_EQ(v.hash, OneShotHex(Blake3Row, input)) << v.length << " bytes, one-shot";
        EXPECT_EQ(v.hash, StreamHex(Blake3Row, input, std::vector<size_t>(v.length, 1)))
            << v.length << " bytes, byte by byte";
        EXPECT_EQ(v.hash, StreamHex(Blake3Row, input, {64, 960, 1024, 1, 1023, 2048}))
            << v.length << " bytes in blocks and chunks";
    }
}

// Two pieces cut at every offset, for inputs around BLAKE3's chunk boundaries
// and its first subtrees of two and four chunks: every fill of a chunk meets
// every kind of second piece.
TEST(Blake3, EveryCutAroundTheChunks)
{
    size_t failures = 0;
    for (uint32_t length : {1023u, 1024u, 1025u, 2047u, 2048u, 2049u, 3072u, 4096u, 4097u}) {
        std::vector<uint8_t> data = NoiseBytes(length, 7 * length + 1);
        std::string expected = OneShotHex(Blake3Row, data);
        for (size_t cut = 0; cut <= length; cut++) {
            std::string streamed = StreamHex(Blake3Row, data, {cut});
            if (streamed != expected && ++failures <= 5)
                ADD_FAILURE() << length << " bytes cut at " << cut << ": streamed " << streamed << ", one-shot "
                              << expected;
        }
    }
    EXPECT_EQ(0u, failures);
}

// Wiped when finished: nothing of the input stays behind in the record.
TEST(Blake, FinishWipesTheRecord)
{
    std::vector<uint8_t> data = NoiseBytes(5000, 11);
    Blake2bState blake2b;
    StartBlake2b(&blake2b);
    FeedBlake2b(&blake2b, data.data(), data.size());
    Blake3State blake3;
    StartBlake3(&blake3, nullptr);
    FeedBlake3(&blake3, data.data(), data.size());
    uint8_t digest[64];
    FinishBlake2b(&blake2b, digest);
    FinishBlake3(&blake3, digest);
    const Blake2bState zero2b = {};
    const Blake3State zero3 = {};
    EXPECT_EQ(0, memcmp(&zero2b, &blake2b, sizeof blake2b));
    EXPECT_EQ(0, memcmp(&zero3, &blake3, sizeof blake3));
}

// The crew's parts against one thread: crews of one to four helpers, the
// input fed whole, in the pieces the file job reads, and in odd pieces.
TEST(Blake3Crew, SameAsOneThread)
{
    const uint32_t length = 9 * (1 << 20) + 4099;
    std::vector<uint8_t> data = NoiseBytes(length, 5);
    const std::vector<size_t> cuts[] = {
        {}, std::vector<size_t>(9, 1 << 20), {100, 3 << 20, 1023, (1 << 21) + 5, 64},
    };
    for (uint32_t helpers = 1; helpers <= 4; helpers++) {
        Blake3Crew* crew = StartBlake3Crew(helpers);
        ASSERT_NE(nullptr, crew) << helpers << " helpers";
        for (const std::vector<size_t>& pieces : cuts)
            EXPECT_EQ(StreamHex(Blake3Row, data, pieces), StreamHex(Blake3Row, data, pieces, crew))
                << helpers << " helpers, " << pieces.size() + 1 << " pieces";
        StopBlake3Crew(crew);
    }
    EXPECT_EQ(nullptr, StartBlake3Crew(0));
    EXPECT_EQ(StreamHex(Blake3Row, data, {}), OneShotHex(Blake3Row, data)) << "one-shot, which brings its own crew";
}

// ---- fast paths ----

struct PathSet {
    const char* name;
    uint32_t features;
};

const PathSet kPathSets[] = {{"SSE41", CpuSse41}, {"AVX2", CpuAvx2}, {"AVX512", CpuAvx512 | CpuAvx2}};

class BlakeFastPath : public ::testing::TestWithParam<PathSet> {
protected:
    void SetUp() override
    {
        startChoice = ChosenDigestPaths;
        if ((GetParam().features & DetectCpuFeatures()) != GetParam().features)
            GTEST_SKIP() << "this processor has no " << GetParam().name;
    }
    void TearDown() override { ChosenDigestPaths = startChoice; }

    void ChooseFastPath() { ASSERT_EQ(GetParam().features, ChooseDigestPaths(GetParam().features)); }

    DigestPaths startChoice;
};

// Many chunks and parents with counters whose low word carries into the high
// word inside one batch of lanes, and BLAKE2b's counter past 2^32.
TEST_P(BlakeFastPath, CountersAcrossTheWordBoundary)
{
    std::vector<uint8_t> data = NoiseBytes(20 * 1024, 3);
    const uint64_t counters[] = {0, 0xFFFFFFFDull, 0x1FFFFFFF9ull};
    for (uint64_t counter : counters) {
        for (size_t count : {1u, 4u, 7u, 8u, 11u, 16u, 17u, 20u}) {
            std::vector<uint32_t> portable(8 * count), fast(8 * count);
            ChooseDigestPaths(0);
            HashBlake3Many(data.data(), count, Blake3BlocksPerChunk, counter, 1, 0, Blake3ChunkStart, Blake3ChunkEnd,
                           portable.data());
            ChooseFastPath();
            HashBlake3Many(data.data(), count, Blake3BlocksPerChunk, counter, 1, 0, Blake3ChunkStart, Blake3ChunkEnd,
                           fast.data());
            EXPECT_EQ(portable, fast) << count << " chunks from counter " << counter;
            ChooseDigestPaths(0);
            HashBlake3Many(data.data(), count, 1, counter, 0, Blake3Parent, 0, 0, portable.data());
            ChooseFastPath();
            HashBlake3Many(data.data(), count, 1, counter, 0, Blake3Parent, 0, 0, fast.data());
            EXPECT_EQ(portable, fast) << count << " parents";
        }
        uint64_t chain[2][8] = {};
        ChooseDigestPaths(0);
        Blake2bCompressBlocks(chain[0], data.data(), 3, counter, ~0ull);
        ChooseFastPath();
        Blake2bCompressBlocks(chain[1], data.data(), 3, counter, ~0ull);
        EXPECT_EQ(0, memcmp(chain[0], chain[1], sizeof chain[0])) << "BLAKE2b from counter " << counter;
    }
}

INSTANTIATE_TEST_SUITE_P(Digests, BlakeFastPath, ::testing::ValuesIn(kPathSets),
                         [](const ::testing::TestParamInfo<PathSet>& set) { return std::string(set.param.name); });

}  // namespace
