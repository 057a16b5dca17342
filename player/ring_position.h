// Where the audio device is in the output ring. The device counts the bytes it
// has played in 32 bits; the ring is 65536 bytes of 16 blocks of 4096, so the
// count's low 16 bits are the place in the ring, before and after the count
// wraps (2^32 is a whole number of rings).
#pragma once
#include <stdint.h>

enum { RingBlockShift = 12, RingBlockMask = 15 };

// The ring block that sounds at byte count bytesPlayed.
inline int32_t RingBlockAt(uint32_t bytesPlayed)
{
    return int32_t((bytesPlayed >> RingBlockShift) & RingBlockMask);
}
