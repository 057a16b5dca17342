// The table of the eleven results and their hexadecimal text.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "digest.h"
#include "digest_test_util.h"

namespace {

struct FormatCase {
    uint32_t value;
    uint32_t length;
    const char* expected;
};

// Values print most significant byte first; a 2-byte result shows only the low half.
const FormatCase kValues[] = {
    {0x091E01DE, 4, "091E01DE"},
    {0x00000001, 4, "00000001"},
    {0xFFFFFFFF, 4, "FFFFFFFF"},
    {0x0000BB3D, 2, "BB3D"},
    {0x12340000, 2, "0000"},
    {0xABCDEF09, 2, "EF09"},
};

TEST(FormatDigestHex, ValuesMostSignificantByteFirst)
{
    for (const FormatCase& c : kValues) {
        DigestResult result;
        result.value = c.value;
        char text[LongestDigestHex + 2];
        memset(text, '#', sizeof text);
        FormatDigestHex(result, c.length, text);
        SCOPED_TRACE(c.expected);
        EXPECT_STREQ(c.expected, text);
        EXPECT_EQ('#', text[2 * c.length + 1]);
    }
}

TEST(FormatDigestHex, DigestBytesInMemoryOrder)
{
    uint8_t bytes[32];
    for (int i = 0; i < 32; i++)
        bytes[i] = (uint8_t)(0xD4 + 0x13 * i);
    const struct {
        uint32_t length;
        const char* expected;
    } cases[] = {
        {16, "D4E7FA0D203346596C7F92A5B8CBDEF1"},
        {20, "D4E7FA0D203346596C7F92A5B8CBDEF10417"
             "2A3D"},
        {32, "D4E7FA0D203346596C7F92A5B8CBDEF104172A3D50637689"
             "9CAFC2D5E8FB0E21"},
    };
    for (const auto& c : cases) {
        DigestResult result;
        result.bytes = bytes;
        char text[LongestDigestHex + 2];
        memset(text, '#', sizeof text);
        FormatDigestHex(result, c.length, text);
        EXPECT_STREQ(c.expected, text);
        EXPECT_EQ('#', text[2 * c.length + 1]);
    }
}

// The order, report names and lengths that every caller walks: the eleven of
// the main window, then the five more that lists and mhcalc know.
TEST(DigestTable, OrderNamesAndLengths)
{
    const struct {
        const char* name;
        DigestFunction function;
        uint32_t length;
    } expected[AlgorithmCount] = {
        {"Adler32", Adler32Checksum, 4}, {"CRC16", Crc16Checksum, 2},
        {"CRC16CCITT", Crc16CcittChecksum, 2}, {"CRC32", Crc32Checksum, 4},
        {"CRC32b", Crc32bChecksum, 4}, {"MD2", Md2Digest, 16}, {"MD4", Md4Digest, 16},
        {"MD5", Md5Digest, 16}, {"SHA0", Sha0Digest, 20}, {"SHA1", Sha1Digest, 20},
        {"SHA256", Sha256Digest, 32}, {"SHA224", Sha224Digest, 28}, {"SHA384", Sha384Digest, 48},
        {"SHA512", Sha512Digest, 64}, {"BLAKE2b", Blake2bDigest, 64}, {"BLAKE3", Blake3Digest, 32},
    };
    for (int i = 0; i < AlgorithmCount; i++) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(expected[i].name, DigestTable[i].name);
        EXPECT_EQ(expected[i].function, DigestTable[i].function);
        EXPECT_EQ(expected[i].length, DigestTable[i].resultLength);
        EXPECT_LE(2 * DigestTable[i].resultLength,
                  (uint32_t)(i < DigestCount ? LongestDigestHex : LongestAlgorithmHex));
    }
}

// The empty input as the panel shows it after the Input box is cleared.
TEST(DigestTable, EmptyInputTexts)
{
    for (int i = 0; i < DigestCount; i++) {
        char text[LongestDigestHex + 1];
        FormatDigestHex(DigestTable[i].function(nullptr, 0), DigestTable[i].resultLength, text);
        EXPECT_STREQ(kEmpty.hex[i], text) << DigestTable[i].name;
    }
}

}  // namespace
