// The end of every Merkle-Damgard message, for the one-shot functions and the
// streams alike, and the one-shot run of the records that gather into one
// block. Built for size: each runs once per message.
#include "blocks.h"

const BlockFamily MdFamily = {BlockSize, 8, false};
const BlockFamily ShaFamily = {BlockSize, 8, true};
const BlockFamily Sha512Family = {Sha512BlockSize, 16, true};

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

const uint8_t* HashThroughBlock(const BlockRecord& record, const uint32_t* start, const uint8_t* data,
                                uint32_t length)
{
    memcpy(record.chain, start, record.words * sizeof start[0]);
    uint32_t whole = length / BlockSize;
    record.compress(record.chain, data, whole);
    *record.total = length;
    *record.fill = length - whole * BlockSize;
    uint8_t tail[2 * BlockSize];
    if (*record.fill > 0)
        memcpy(tail, data + whole * BlockSize, *record.fill);
    uint32_t end = PadTail(tail, *record.fill, length, *record.family);
    record.compress(record.chain, tail, end / BlockSize);
    memcpy(record.block, tail + end - BlockSize, BlockSize);
    if (end > BlockSize)
        *record.fill = 0;
    StoreChain((uint8_t*)record.chain, record.chain, record.words, record.family->bigEndian);
    return (const uint8_t*)record.chain;
}
