// Adler-32 (RFC 1950) and four table-driven CRCs.
#include "compress_blocks.h"
#include "crc_model.h"
#include "digest.h"
#include "fast_paths.h"

// A and B ride in one word, B in the high 16 bits and A in the low, as this returns them, so a
// previous result can be passed back as `start` to continue over more data.
uint32_t Adler32Core(const uint8_t* data, uint32_t length, uint32_t start)
{
    if (ChosenDigestPaths.adler32)
        return ChosenDigestPaths.adler32(data, length, start);
    uint32_t a = start & 0xFFFF;
    uint32_t b = start >> 16;
    while (length > 0) {
        // Sums are reduced only once per block of at most AdlerBlock bytes, which keeps B from
        // overflowing 32 bits between reductions.
        uint32_t n = length < AdlerBlock ? length : AdlerBlock;
        length -= n;
        while (n--) {
            a += *data++;
            b += a;
        }
        a %= AdlerModulus;
        b %= AdlerModulus;
    }
    // On empty input the start comes back unchanged: from Adler32Start, 1.
    return (b << 16) + a;
}

// The CRCs' portable code goes a byte at a time through slice 0 of the models,
// which the choice of paths builds before main from each CRC's polynomial.
uint32_t Crc16Core(const uint8_t* data, uint32_t length, uint32_t start)
{
    if (ChosenDigestPaths.crc16)
        return ChosenDigestPaths.crc16(data, length, start);
    const uint32_t* table = CrcModels[Crc16ArcKind].slices[0];
    uint32_t crc = start & 0xFFFF;
    // Reflected (LSB-first) update: the low byte of the register, mixed with the next byte, picks
    // the table entry.
    while (length--)
        crc = (crc >> 8) ^ table[(crc ^ *data++) & 0xFF];
    return crc;
}

uint32_t Crc16CcittCore(const uint8_t* data, uint32_t length, uint32_t start)
{
    if (ChosenDigestPaths.crc16Ccitt)
        return ChosenDigestPaths.crc16Ccitt(data, length, start);
    const uint32_t* table = CrcModels[Crc16Ibm3740Kind].slices[0];
    uint32_t crc = start & 0xFFFF;
    // Only the register's 16 bits are kept, so (crc >> 8) ^ byte stays within 0..255; the table
    // entry's upper 16 bits are the ones used here.
    while (length--)
        crc = ((crc << 8) & 0xFFFF) ^ table[(crc >> 8) ^ *data++] >> 16;
    return crc;
}

uint32_t Crc32Core(const uint8_t* data, uint32_t length, uint32_t start)
{
    if (ChosenDigestPaths.crc32)
        return ChosenDigestPaths.crc32(data, length, start);
    const uint32_t* table = CrcModels[Crc32ZlibKind].slices[0];
    // The register is inverted on entry and again on exit, so a start of 0 runs the register from
    // 0xFFFFFFFF, and a previous result, inverted back, continues where it stopped.
    uint32_t crc = ~start;
    while (length--)
        crc = (crc >> 8) ^ table[(crc ^ *data++) & 0xFF];
    return ~crc;
}

uint32_t Crc32bCore(const uint8_t* data, uint32_t length, uint32_t start)
{
    if (ChosenDigestPaths.crc32b)
        return ChosenDigestPaths.crc32b(data, length, start);
    const uint32_t* table = CrcModels[Crc32Bzip2Kind].slices[0];
    uint32_t crc = ~start;
    // MSB-first update: the register's top byte, mixed with the next byte, picks the entry.
    while (length--)
        crc = (crc << 8) ^ table[((crc >> 24) ^ *data++) & 0xFF];
    return ~crc;
}

// Only `value` is set.
static DigestResult Value(uint32_t value)
{
    DigestResult result;
    result.value = value;
    return result;
}

DigestResult Adler32Checksum(const uint8_t* data, uint32_t length)    { return Value(Adler32Core(data, length, Adler32Start)); }
DigestResult Crc16Checksum(const uint8_t* data, uint32_t length)      { return Value(Crc16Core(data, length, Crc16Start)); }
DigestResult Crc16CcittChecksum(const uint8_t* data, uint32_t length) { return Value(Crc16CcittCore(data, length, Crc16CcittStart)); }
DigestResult Crc32Checksum(const uint8_t* data, uint32_t length)      { return Value(Crc32Core(data, length, Crc32Start)); }
DigestResult Crc32bChecksum(const uint8_t* data, uint32_t length)     { return Value(Crc32bCore(data, length, Crc32bStart)); }
