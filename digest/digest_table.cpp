// The fixed order of the algorithms, and their results' hexadecimal text.
#include "digest.h"

// The rows must stay in DigestRow order. A resultLength of 2 or 4 marks a value rather than bytes.
const DigestAlgorithm DigestTable[AlgorithmCount] = {
    {"Adler32", Adler32Checksum, 4},
    {"CRC16", Crc16Checksum, 2},
    {"CRC16CCITT", Crc16CcittChecksum, 2},
    {"CRC32", Crc32Checksum, 4},
    {"CRC32b", Crc32bChecksum, 4},
    {"MD2", Md2Digest, 16},
    {"MD4", Md4Digest, 16},
    {"MD5", Md5Digest, 16},
    {"SHA0", Sha0Digest, 20},
    {"SHA1", Sha1Digest, 20},
    {"SHA256", Sha256Digest, 32},
    {"SHA224", Sha224Digest, 28},
    {"SHA384", Sha384Digest, 48},
    {"SHA512", Sha512Digest, 64},
    {"BLAKE2b", Blake2bDigest, 64},
    {"BLAKE3", Blake3Digest, 32},
};

enum { LongestValue = 4 };

static const char HexDigits[] = "0123456789ABCDEF";

void FormatDigestHex(DigestResult result, uint32_t length, char* text)
{
    for (uint32_t i = 0; i < length; i++) {
        // A length of 4 or less reads the value, most significant byte first. For example, CRC16
        // 0x1234 with length 2 shifts by 8 and then by 0, giving "1234". text needs room for 2 *
        // length + 1 characters.
        uint32_t byte = length <= LongestValue
            ? (result.value >> (8 * (length - 1 - i))) & 0xFF
            : result.bytes[i];
        *text++ = HexDigits[byte >> 4];
        *text++ = HexDigits[byte & 0xF];
    }
    *text = '\0';
}
