// What the message digests share: the pointer result, and the input and
// padding of MD4, MD5 and SHA-1, whose records all have a
// 64-byte block buffer, a byte total and a fill count (in different orders).
// Invariant kept here: every block byte at or past fill is zero between steps.
#pragma once
#include <string.h>
#include "bytes.h"
#include "digest.h"

enum { BlockSize = 64, LengthOffset = 56 };

// SHA-0 and SHA-256 set their tail-pending flag to this until the tail is built.
static const uint32_t TailPending = 0xFFFFFFFF;

// The tail of SHA-0 and SHA-256: the last r (0 to 63) input bytes, the 0x80
// marker, zeros, and the bit length as a 64-bit big-endian number, the full
// product of the 32-bit byte total and 8. Returns the tail's length: one
// block, or two when the length no longer fits behind the marker.
static inline uint32_t BuildShaTail(uint8_t* tail, const uint8_t* source, uint32_t r, uint32_t total)
{
    uint32_t length = r < LengthOffset ? BlockSize : 2 * BlockSize;
    if (r > 0)
        memcpy(tail, source, r);
    tail[r] = 0x80;
    uint32_t end = length - 8;
    memset(tail + r + 1, 0, end - r - 1);
    StoreBe32(tail + end, total >> 29);
    StoreBe32(tail + end + 4, total << 3);
    return length;
}

static inline DigestResult DigestPointer(const uint8_t* bytes)
{
    DigestResult result;
    result.bytes = bytes;
    return result;
}

// A one-shot core starts with an empty block buffer: the whole blocks go
// straight from the caller's bytes, and only the rest into the buffer.
#define TAKE_ONE_SHOT_INPUT(work, compressBlocks, data, length)        \
    do {                                                                \
        uint32_t whole = (length) / BlockSize;                          \
        compressBlocks((work).chain, (data), whole);                    \
        (work).total = (length);                                        \
        (work).fill = (length) - whole * BlockSize;                     \
        if ((work).fill > 0)                                            \
            memcpy((work).block, (data) + whole * BlockSize, (work).fill); \
    } while (0)

// The 0x80 marker, then the length in bits as a 64-bit number stored by
// storeWord (low word first for little-endian, high first for big-endian):
// the byte total is 32-bit, so its bit count needs the three bits that
// shifting it left pushes out of the low word.
#define FINISH_BLOCKS(work, compress, lowOffset, highOffset, storeWord) \
    do {                                                                \
        (work).block[(work).fill] = 0x80;                               \
        if ((work).fill >= LengthOffset) {                              \
            compress();                                                 \
            memset((work).block, 0, BlockSize);                         \
            (work).fill = 0;                                            \
        }                                                               \
        storeWord((work).block + (lowOffset), (work).total << 3);       \
        storeWord((work).block + (highOffset), (work).total >> 29);     \
        compress();                                                     \
    } while (0)
