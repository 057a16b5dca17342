// What the message digests share: the pointer result, and the block
// gathering of MD4, MD5 and SHA-1, whose records all have a
// 64-byte block buffer, a byte total and a fill count (in different orders).
// Invariant kept here: every block byte at or past fill is zero between steps.
#pragma once
#include <string.h>
#include "bytes.h"
#include "digest.h"

enum { BlockSize = 64, LengthOffset = 56 };

static inline DigestResult DigestPointer(const uint8_t* bytes)
{
    DigestResult result;
    result.bytes = bytes;
    return result;
}

// Copies the input through the block buffer; a chunk that fills it is
// compressed at once, so fill never stays at 64.
#define GATHER_BLOCKS(work, compress, data, length)                     \
    do {                                                                \
        (work).total += (length);                                       \
        while ((length) > 0) {                                          \
            uint32_t room = BlockSize - (work).fill;                    \
            if (room > (length)) {                                      \
                memcpy((work).block + (work).fill, (data), (length));   \
                (work).fill += (length);                                \
                break;                                                  \
            }                                                           \
            memcpy((work).block + (work).fill, (data), room);           \
            (data) += room;                                             \
            (length) -= room;                                           \
            compress();                                                 \
            (work).fill = 0;                                            \
            memset((work).block, 0, BlockSize);                         \
        }                                                               \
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
