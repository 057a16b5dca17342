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
const char* const kNames[MessageDigestCount] = {"MD2", "MD4", "MD5", "SHA-0", "SHA-1", "SHA-256"};

// A text repeated `repeat` times; a null expectation means the standard gives none.
struct VectorCase {
    const char* text;
    uint32_t repeat;
    const char* expected[MessageDigestCount];
};

const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz";
const char kAlphanumeric[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const char kDigits[] = "1234567890";
const char kShaTwoBlocks[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

// RFC 1319, 1320 and 1321 test suites; FIPS 180, 180-1 and 180-2 examples; the
// empty input and "abc" of all six as the panel shows them.
const VectorCase kVectors[] = {
    {"", 1, {"8350E5A3E24C153DF2275C9F80692773", "31D6CFE0D16AE931B73C59D7E0C089C0",
             "D41D8CD98F00B204E9800998ECF8427E", "F96CEA198AD1DD5617AC084A3D92C6107708C0EF",
             "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
             "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"}},
    {"a", 1, {"32EC01EC4A6DAC72C0AB96FB34C0B5D1", "BDE52CB31DE33E46245E05FBDBD6FB24",
              "0CC175B9C0F1B6A831C399E269772661", nullptr, nullptr, nullptr}},
    {"abc", 1, {"DA853B0D3F88D99B30283A69E6DED6BB", "A448017AAF21D8525FC10AE87AA6729D",
                "900150983CD24FB0D6963F7D28E17F72", "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880",
                "A9993E364706816ABA3E25717850C26C9CD0D89D",
                "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"}},
    {"message digest", 1, {"AB4F496BFB2A530B219FF33031FE06B0", "D9130A8164549FE818874806E1C7014B",
                           "F96B697D7CB7938D525A2F31AAF161D0", nullptr, nullptr, nullptr}},
    {kAlphabet, 1, {"4E8DDFF3650292AB5A4108C3AA47940B", "D79E1C308AA5BBCDEEA8ED63DF412DA9",
                    "C3FCD3D76192E4007DFB496CCA67E13B", nullptr, nullptr, nullptr}},
    {kAlphanumeric, 1, {"DA33DEF2A42DF13975352846C30338CD", "043F8582F241DB351CE627E153E7F0E4",
                        "D174AB98D277D9F5A5611C2C9F419D9F", nullptr, nullptr, nullptr}},
    {kDigits, 8, {"D5976F79D83D3A0DC9806C3C66F3EFD8", "E33B4DDC9C38F2199C3E7B164FCC0536",
                  "57EDF4A22BE3C955AC49DA2E2107B67A", nullptr, nullptr, nullptr}},
    {kShaTwoBlocks, 1, {nullptr, nullptr, nullptr, "D2516EE1ACFA5BAF33DFC1C471E438449EF134C8",
                        "84983E441C3BD26EBAAE4AA1F95129E5E54670F1",
                        "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"}},
    {"a", 1000000, {nullptr, nullptr, "7707D6AE4E027C70EEA2A935C2296F21",
                    "3232AFFA48628A26653B5AAA44541FD90D690603",
                    "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F",
                    "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"}},
};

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

TEST(MessageDigests, StandardVectors)
{
    for (const VectorCase& c : kVectors) {
        std::string text;
        for (uint32_t i = 0; i < c.repeat; i++)
            text += c.text;
        std::vector<uint8_t> input(text.begin(), text.end());
        for (int algorithm = 0; algorithm < MessageDigestCount; algorithm++) {
            if (c.expected[algorithm] == nullptr)
                continue;
            SCOPED_TRACE(std::string(kNames[algorithm]) + " of \"" + c.text + "\" x" + std::to_string(c.repeat));
            EXPECT_EQ(c.expected[algorithm], Hex(algorithm, input));
        }
    }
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
        EXPECT_EQ(kVectors[0].expected[algorithm], DigestHex(kDigests[algorithm](nullptr, 0), kLengths[algorithm]));
    }
}

}  // namespace
