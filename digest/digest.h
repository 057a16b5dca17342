// The checksums and message digests, each a one-shot function over one byte
// buffer. A length of 0 never reads the data pointer.
#pragma once
#include <stdint.h>

// The checksums return their value; the message digests return a pointer to
// their bytes in output order, inside the algorithm's own static record and
// valid until that algorithm runs again. So: one thread, one call at a time.
union DigestResult {
    uint32_t value;
    const uint8_t* bytes;
};

typedef DigestResult (*DigestFunction)(const uint8_t* data, uint32_t length);

// Checksums: the one-shot functions pass their algorithm's start value to the core.
DigestResult Adler32Checksum(const uint8_t* data, uint32_t length);
DigestResult Crc16Checksum(const uint8_t* data, uint32_t length);
DigestResult Crc16CcittChecksum(const uint8_t* data, uint32_t length);
DigestResult Crc32Checksum(const uint8_t* data, uint32_t length);
DigestResult Crc32bChecksum(const uint8_t* data, uint32_t length);

uint32_t Adler32Core(const uint8_t* data, uint32_t length, uint32_t start);
uint32_t Crc16Core(const uint8_t* data, uint32_t length, uint32_t start);
uint32_t Crc16CcittCore(const uint8_t* data, uint32_t length, uint32_t start);
uint32_t Crc32Core(const uint8_t* data, uint32_t length, uint32_t start);
uint32_t Crc32bCore(const uint8_t* data, uint32_t length, uint32_t start);

// Message digests.
DigestResult Md2Digest(const uint8_t* data, uint32_t length);
DigestResult Md4Digest(const uint8_t* data, uint32_t length);
DigestResult Md5Digest(const uint8_t* data, uint32_t length);
DigestResult Sha0Digest(const uint8_t* data, uint32_t length);
DigestResult Sha1Digest(const uint8_t* data, uint32_t length);
DigestResult Sha256Digest(const uint8_t* data, uint32_t length);

// The message digests past the main window's eleven: 28, 48, 64, 64 and 32 bytes.
DigestResult Sha224Digest(const uint8_t* data, uint32_t length);
DigestResult Sha384Digest(const uint8_t* data, uint32_t length);
DigestResult Sha512Digest(const uint8_t* data, uint32_t length);
DigestResult Blake2bDigest(const uint8_t* data, uint32_t length);
DigestResult Blake3Digest(const uint8_t* data, uint32_t length);

// Their cores take the standard's start values as arguments and return the
// address of the digest bytes. Md2Core copies s0..s3 as they lie in memory.
const uint8_t* Md2Core(const uint8_t* data, uint32_t length, uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3);
const uint8_t* Md4Core(const uint8_t* data, uint32_t length, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
const uint8_t* Md5Core(const uint8_t* data, uint32_t length, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
const uint8_t* Sha0Core(const uint8_t* data, uint32_t length,
                        uint32_t h0, uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4);
const uint8_t* Sha1Core(const uint8_t* data, uint32_t length,
                        uint32_t h0, uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4);
const uint8_t* Sha256Core(const uint8_t* data, uint32_t length, uint32_t h0, uint32_t h1, uint32_t h2,
                          uint32_t h3, uint32_t h4, uint32_t h5, uint32_t h6, uint32_t h7);

// Every algorithm the library has, in a fixed order: first the main window's
// eleven results, in the order they are computed and shown everywhere
// (DigestCount of them), then five more (AlgorithmCount in all). A row
// number indexes this table wherever any algorithm is meant.
struct DigestAlgorithm {
    const char* name;        // as the saved report spells the eleven: "Adler32" ... "SHA256"; then "SHA224" ... "BLAKE3"
    DigestFunction function;
    uint32_t resultLength;   // bytes: 2 or 4 for a value, 16 to 64 for a digest
};

// LongestDigestHex is the longest of the eleven results in hex digits,
// LongestAlgorithmHex the longest of all.
enum { DigestCount = 11, AlgorithmCount = 16, LongestDigestHex = 64, LongestAlgorithmHex = 128 };
extern const DigestAlgorithm DigestTable[AlgorithmCount];

// Writes 2 * length uppercase hex digits and a NUL: a value (length 2 or 4) most
// significant byte first, a digest's bytes in memory order.
void FormatDigestHex(DigestResult result, uint32_t length, char* text);
