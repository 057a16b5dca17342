// The six message digests against the standards' published vectors and
// against inputs whose lengths sit on either side of the block boundaries.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "digest.h"
#include "digest_test_util.h"

namespace {

enum { Md2Index, Md4Index, Md5Index, Sha0Index, Sha1Index, Sha256Index, MessageDigestCount };

const DigestFunction kDigests[MessageDigestCount] = {
    Md2Digest, Md4Digest, Md5Digest, Sha0Digest, Sha1Digest, Sha256Digest,
};
const uint32_t kLengths[MessageDigestCount] = {16, 16, 16, 20, 20, 32};
// As the report names them, which is how the known answers name them.
const char* const kNames[MessageDigestCount] = {"MD2", "MD4", "MD5", "SHA0", "SHA1", "SHA256"};

// Input of n bytes 0, 1, 2, ... (mod 256); values from an independent
// reference written from the standards.
struct BoundaryCase {
    uint32_t length;
    const char* expected[MessageDigestCount];
};

const BoundaryCase kBoundaries[] = {
#include "boundary_digests.inc"
};

std::string Hex(int algorithm, const std::vector<uint8_t>& input)
{
    return DigestHex(kDigests[algorithm](input.data(), (uint32_t)input.size()), kLengths[algorithm]);
}

// The RFC 1319, 1320 and 1321 test suites and the FIPS 180, 180-1 and 180-2
// examples, with empty input and "abc" of all six.
TEST(MessageDigests, StandardVectors)
{
    int checked = 0;
    for (const KnownAnswer& answer : kKnownAnswers) {
        std::string text = KnownInput(answer);
        std::vector<uint8_t> input(text.begin(), text.end());
        for (int algorithm = 0; algorithm < MessageDigestCount; algorithm++) {
            if (strcmp(answer.label, kNames[algorithm]) != 0)
                continue;
            SCOPED_TRACE(std::string(kNames[algorithm]) + " of \"" + answer.text + "\" x" + std::to_string(answer.repeat));
            EXPECT_EQ(answer.hex, Hex(algorithm, input));
            checked++;
        }
    }
    EXPECT_EQ(34, checked);
}

TEST(MessageDigests, LengthsAroundBlockBoundaries)
{
    for (const BoundaryCase& c : kBoundaries) {
        std::vector<uint8_t> input = CountingBytes(c.length);
        for (int algorithm = 0; algorithm < MessageDigestCount; algorithm++) {
            SCOPED_TRACE(std::string(kNames[algorithm]) + " of " + std::to_string(c.length) + " bytes");
            EXPECT_EQ(c.expected[algorithm], Hex(algorithm, input));
        }
    }
}

// The data may lie anywhere: results must not depend on its alignment.
TEST(MessageDigests, UnalignedInput)
{
    std::vector<uint8_t> input = CountingBytes(200);
    for (int algorithm = 0; algorithm < MessageDigestCount; algorithm++) {
        std::vector<uint8_t> shifted(input.size() + 3);
        for (uint32_t offset = 1; offset < 4; offset++) {
            memcpy(shifted.data() + offset, input.data(), input.size());
            SCOPED_TRACE(std::string(kNames[algorithm]) + " at offset " + std::to_string(offset));
            EXPECT_EQ(Hex(algorithm, input),
                      DigestHex(kDigests[algorithm](shifted.data() + offset, (uint32_t)input.size()), kLengths[algorithm]));
        }
    }
}

// The cores take the start values they are given, not the standard's: each
// with other start values over the bytes 0..99, against an independent
// reference. Md2Core's words are copied as they lie in memory, so the test
// builds them from the bytes 0..15 the same way.
TEST(MessageDigests, CoresTakeTheirStartValues)
{
    std::vector<uint8_t> input = CountingBytes(100);
    const uint8_t* data = input.data();
    std::vector<uint8_t> md2Start = CountingBytes(16);
    uint32_t s[4];
    memcpy(s, md2Start.data(), sizeof s);
    const uint32_t a = 0x01234567, b = 0x89ABCDEF, c = 0xFEDCBA98, d = 0x76543210, e = 0xF0E1D2C3;
    DigestResult result;
    result.bytes = Md2Core(data, 100, s[0], s[1], s[2], s[3]);
    EXPECT_EQ("62360FE13EA25D9E820C576DDA318BB8", DigestHex(result, 16));
    result.bytes = Md4Core(data, 100, a, b, c, d);
    EXPECT_EQ("B35CF254E8F64B82F2E1E07C2D917068", DigestHex(result, 16));
    result.bytes = Md5Core(data, 100, a, b, c, d);
    EXPECT_EQ("07C2C72EC0C9DA43EE088998D4E4528C", DigestHex(result, 16));
    result.bytes = Sha0Core(data, 100, a, b, c, d, e);
    EXPECT_EQ("BD3782E946651AF3BCF62AD3722DDF4815C93294", DigestHex(result, 20));
    result.bytes = Sha1Core(data, 100, a, b, c, d, e);
    EXPECT_EQ("3F30A2C9FE1B5EC7338ABEC44B580087908F13B9", DigestHex(result, 20));
    result.bytes = Sha256Core(data, 100, 0x11111111, 0x22222222, 0x33333333, 0x44444444,
                              0x55555555, 0x66666666, 0x77777777, 0x88888888);
    EXPECT_EQ("34813F74437DB5AA2EE012E8F306283B65C4AEAAAA0FD10E751CFA3036705474", DigestHex(result, 32));
}

// A length of 0 never reads the data pointer.
TEST(MessageDigests, EmptyInputWithNullPointer)
{
    for (int algorithm = 0; algorithm < MessageDigestCount; algorithm++) {
        SCOPED_TRACE(kNames[algorithm]);
        EXPECT_EQ(KnownHex("", kNames[algorithm]), DigestHex(kDigests[algorithm](nullptr, 0), kLengths[algorithm]));
    }
}

}  // namespace
