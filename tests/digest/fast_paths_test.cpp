// Every fast path this processor can run against the portable code, over
// every short length at every start alignment and over large random inputs.
// The portable code itself meets the standards' vectors in the other digest
// tests, which ctest also runs with every fast path turned off.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "cpu_features.h"
#include "digest.h"
#include "digest_stream.h"
#include "digest_test_util.h"
#include "fast_paths.h"

namespace {

struct PathSet {
    const char* name;
    uint32_t features;
};

// Each fast path on its own, then all that this processor has.
const PathSet kPathSets[] = {
    {"slicing CRCs", CpuSlicing},
    {"SSE2 Adler-32", CpuSse2},
    {"SSSE3 Adler-32", CpuSsse3},
    {"folding CRCs", CpuSlicing | CpuSsse3 | CpuPclmul},
    {"SHA extensions", CpuSsse3 | CpuSse41 | CpuSha},
    {"SSE4.1 BLAKE", CpuSse41},
    {"AVX2", CpuAvx2},
    {"AVX-512", CpuAvx512 | CpuAvx2},
    {"everything", CpuAllFeatures & ~CpuSse2},  // SSE2's Adler-32 gives way to SSSE3's
};

typedef std::vector<std::string> Results;

// The results of rows first..last - 1 (all by default).
Results Algorithms(const uint8_t* data, uint32_t length, int first, int last)
{
    Results results;
    for (int row = first; row < last; row++)
        results.push_back(DigestHex(DigestTable[row].function(data, length), DigestTable[row].resultLength));
    return results;
}

enum { LongestShort = 300, Alignments = 16 };

class FastPath : public ::testing::TestWithParam<PathSet> {
protected:
    void SetUp() override
    {
        startChoice = ChosenDigestPaths;
        uint32_t wanted = GetParam().features & DetectCpuFeatures();
        if (wanted == 0 && GetParam().features != 0)
            GTEST_SKIP() << "this processor has none of " << GetParam().name;
    }
    void TearDown() override { ChosenDigestPaths = startChoice; }

    // Chooses the path set as far as this processor has it.
    void ChooseFastPath()
    {
        uint32_t wanted = GetParam().features & DetectCpuFeatures();
        ASSERT_EQ(wanted, ChooseDigestPaths(wanted)) << "not every feature asked for was taken";
    }

    void ExpectSameAsPortable(const uint8_t* data, uint32_t length, size_t& failures, int first = 0,
                              int last = AlgorithmCount)
    {
        ChooseDigestPaths(0);
        Results portable = Algorithms(data, length, first, last);
        ChooseFastPath();
        Results fast = Algorithms(data, length, first, last);
        for (int i = 0; i < last - first; i++)
            if (fast[i] != portable[i] && ++failures <= 10)
                ADD_FAILURE() << DigestTable[first + i].name << " over " << length << " bytes at address mod 16 = "
                              << ((uintptr_t)data & 15) << ": fast " << fast[i] << ", portable " << portable[i];
    }

    DigestPaths startChoice;
};

TEST_P(FastPath, EveryShortLengthAtEveryAlignment)
{
    alignas(64) static uint8_t buffer[LongestShort + Alignments];
    std::vector<uint8_t> noise = NoiseBytes(sizeof buffer, 99);
    memcpy(buffer, noise.data(), sizeof buffer);
    size_t failures = 0;
    for (uint32_t alignment = 0; alignment < Alignments; alignment++)
        for (uint32_t length = 0; length <= LongestShort; length++)
            ExpectSameAsPortable(buffer + alignment, length, failures);
    EXPECT_EQ(0u, failures);
}

TEST_P(FastPath, LargeRandomInputs)
{
    const uint32_t lengths[] = {(1u << 20) + 37, 3 * 65536 + 5, 5552 * 32 + 31};
    size_t failures = 0;
    uint32_t seed = 7;
    for (uint32_t length : lengths) {
        std::vector<uint8_t> data = NoiseBytes(length + Alignments, seed++);
        ExpectSameAsPortable(data.data() + seed % Alignments, length, failures);
    }
    EXPECT_EQ(0u, failures);
}

// BLAKE3 on either side of every count of its chunks up to forty (each
// remainder of the four, eight and sixteen lanes, the groups joined in
// vectors) and of larger subtrees.
TEST_P(FastPath, ChunkCounts)
{
    std::vector<uint8_t> noise = NoiseBytes(65 * 1024 + 80, 98);
    size_t failures = 0;
    std::vector<uint32_t> lengths;
    for (int chunks = 1; chunks <= 40; chunks++)
        for (int delta : {-1, 0, 1, 64})
            lengths.push_back(chunks * 1024 + delta);
    for (int chunks : {63, 64, 65})
        for (int delta : {-1, 0, 1})
            lengths.push_back(chunks * 1024 + delta);
    for (uint32_t length : lengths)
        ExpectSameAsPortable(noise.data() + length % 7, length, failures, Blake3Row, Blake3Row + 1);
    EXPECT_EQ(0u, failures);
}

// All 0xFF bytes keep Adler-32's sums at their largest between reductions.
TEST_P(FastPath, LargestByteValues)
{
    std::vector<uint8_t> data(5552 * 3 + 100, 0xFF);
    size_t failures = 0;
    ExpectSameAsPortable(data.data(), (uint32_t)data.size(), failures);
    EXPECT_EQ(0u, failures);
}

INSTANTIATE_TEST_SUITE_P(Digests, FastPath, ::testing::ValuesIn(kPathSets),
                         [](const ::testing::TestParamInfo<PathSet>& set) {
                             std::string name;
                             for (const char* c = set.param.name; *c; c++)
                                 if (isalnum((unsigned char)*c))
                                     name += *c;
                             return name;
                         });

TEST(CpuFeatures, NamesTurnFeaturesOff)
{
    struct Case {
        const char* names;
        uint32_t features;
    };
    const Case cases[] = {
        {"", 0},
        {"sha", CpuSha},
        {"pclmul,ssse3", CpuPclmul | CpuSsse3},
        {"slicing,sse2,sse41", CpuSlicing | CpuSse2 | CpuSse41},
        {"all", CpuAllFeatures},
        {"avx2,sse41", CpuAvx2 | CpuSse41},
        {"avx512", CpuAvx512},
        {"avx,sha,", CpuSha},
        {"shaa,sh", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.features, ParseCpuFeatures(c.names)) << c.names;
}

// The choice made at start honours the environment variable (ctest runs the
// digest tests once with it set to "all").
TEST(CpuFeatures, StartChoiceLeavesOutWhatTheEnvironmentTurnsOff)
{
    uint32_t off = ParseCpuFeatures(getenv(CPU_FEATURES_OFF_VARIABLE));
    EXPECT_EQ(0u, ChosenDigestPaths.features & off);
    EXPECT_EQ(0u, ChosenDigestPaths.features & ~DetectCpuFeatures());
    if (off == CpuAllFeatures) {
        EXPECT_EQ(nullptr, ChosenDigestPaths.crc32);
        EXPECT_EQ(nullptr, ChosenDigestPaths.sha256);
        EXPECT_EQ(nullptr, ChosenDigestPaths.blake2b);
        EXPECT_EQ(nullptr, ChosenDigestPaths.blake3);
    }
}

}  // namespace
