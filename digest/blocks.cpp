// The end of every Merkle-Damgard message, for the one-shot functions and the
// streams alike.
#include "blocks.h"

uint32_t PadTail(uint8_t* tail, uint32_t fill, uint64_t total, const BlockFamily& family)
{
    uint32_t lengthAt = family.blockSize - family.lengthSize;
    uint32_t end = fill < lengthAt ? family.blockSize : 2 * family.blockSize;
    tail[fill] = 0x80;
    memset(tail + fill + 1, 0, end - family.lengthSize - fill - 1);
    // The bit count is 8 * total: the low 64 bits, and above them the three
    // bits that shifting total left pushes out, for a field wider than 8 bytes.
    uint64_t low = total << 3, high = total >> 61;
    uint8_t* field = tail + end - family.lengthSize;
    for (uint32_t i = 0; i < family.lengthSize; i++) {
        uint64_t word = i < 8 ? low : high;
        uint8_t byte = (uint8_t)(word >> (8 * (i % 8)));    // byte i, counted from the least significant
        field[family.bigEndian ? family.lengthSize - 1 - i : i] = byte;
    }
    return end;
}
