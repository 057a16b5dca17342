// What the message digests share: the pointer result, the end of a message
// (the 0x80 marker, the zeros and the bit length) for every Merkle-Damgard
// family, the portable compressions' block loop, and the two ways the one-shot
// functions drive their records. The streams end through the same PadTail, so
// one-shot and streamed results cannot come apart.
#pragma once
#include <stddef.h>
#include <string.h>
#include "bytes.h"
#include "digest.h"

enum { BlockSize = 64 };

// How a family ends its message: the length, in bits, fills the last
// lengthSize bytes of the last block, in the family's byte order.
struct BlockFamily {
    uint32_t blockSize;
    uint32_t lengthSize;
    bool bigEndian;
};

enum { Sha512BlockSize = 128 };

extern const BlockFamily MdFamily;       // MD4, MD5
extern const BlockFamily ShaFamily;      // SHA-0, SHA-1, SHA-224, SHA-256
extern const BlockFamily Sha512Family;   // SHA-384, SHA-512

// Pads the message's last `fill` bytes (fewer than a block) at the start of
// `tail`, which has room for two blocks: the 0x80 marker, zeros, and the bit
// length, 8 * total in full (a 32-bit total's product needs 35 bits; a
// 64-bit total's is taken modulo 2^64 in an 8-byte field). Returns the
// tail's length: one block, or two when the length no longer fits behind
// the marker.
uint32_t PadTail(uint8_t* tail, uint32_t fill, uint64_t total, const BlockFamily& family);

// The chaining values in the family's byte order: the digest. `out` may be the
// chaining values themselves, each word is read before its bytes are written.
static inline void StoreChain(uint8_t* out, const uint32_t* chain, uint32_t words, bool bigEndian)
{
    for (uint32_t i = 0; i < words; i++) {
        if (bigEndian)
            StoreBe32(out + 4 * i, chain[i]);
        else
            StoreLe32(out + 4 * i, chain[i]);
    }
}

// SHA-384's and SHA-512's 64-bit chaining values, big-endian.
static inline void StoreChain(uint8_t* out, const uint64_t* chain, uint32_t words, bool)
{
    for (uint32_t i = 0; i < words; i++)
        StoreBe64(out + 8 * i, chain[i]);
}

static inline DigestResult DigestPointer(const uint8_t* bytes)
{
    DigestResult result;
    result.bytes = bytes;
    return result;
}

// The block loop of the portable compressions: each block's steps work on
// values v that start as the chaining values and are added back to them after
// the block (the feed-forward). Steps names them as locals (`uint32_t& a =
// v[0]`) and is declared COMPRESSION_STEPS, so it is inlined into the loop and
// v lives in registers rather than memory; scratch is what a compression keeps
// outside them (a schedule ring, SHA-256's a..h). A block is sixteen words:
// 64 bytes of 32-bit words, SHA-512's 128 of 64-bit ones.
#define COMPRESSION_STEPS static inline __attribute__((always_inline)) void

template <int Words, auto Steps, typename Word, typename... Scratch>
static inline void CompressEach(Word* chain, const uint8_t* data, size_t blocks, Scratch... scratch)
{
    for (; blocks > 0; blocks--, data += 16 * sizeof(Word)) {
        Word v[Words];
        for (int i = 0; i < Words; i++)
            v[i] = chain[i];
        Steps(v, data, scratch...);
        for (int i = 0; i < Words; i++)
            chain[i] += v[i];
    }
}

typedef void (*ChainCompress)(uint32_t* chain, const uint8_t* data, size_t blocks);

// MD4, MD5 and SHA-1 keep one block buffer, the byte total, the fill and the
// chaining values, in an order of their own: where each lies, and how the
// algorithm compresses and ends.
struct BlockRecord {
    uint8_t* block;
    uint32_t* total;
    uint32_t* fill;
    uint32_t* chain;
    uint32_t words;
    ChainCompress compress;
    const BlockFamily* family;
};

// Their one-shot run: whole blocks go straight from the caller's bytes; the
// end, one block or two, is built beside the buffer, which keeps the last
// block as if the message had been padded in it (the rest of the input, the
// marker and zeros up to the length; fill then counts the input bytes in it).
// The chaining values become the digest in place; returns their address.
const uint8_t* HashThroughBlock(const BlockRecord& record, const uint32_t* start, const uint8_t* data,
                                uint32_t length);

// HashWithTail's records set their tail-pending flag to this until the tail is built.
static const uint32_t TailPending = 0xFFFFFFFF;

// SHA-0, SHA-224, SHA-256, SHA-384 and SHA-512: whole blocks straight from
// the caller's bytes, then the last one or two built in the record's tail
// buffer; compress runs blocks from a source into the record. Only the digest
// is left: every field in front of it is wiped.
template <typename Record, typename Word>
const uint8_t* HashWithTail(Record& work, const Word* start, void (*compress)(const uint8_t* source, size_t blocks),
                            const BlockFamily& family, const uint8_t* data, uint32_t length)
{
    memcpy(work.chain, start, sizeof work.chain);
    work.total = length;
    work.remaining = length;
    work.tailPending = TailPending;
    const uint8_t* source = data;
    for (;;) {
        uint32_t blocks = work.remaining / family.blockSize;
        if (blocks > 0) {
            compress(source, blocks);
            source += blocks * family.blockSize;
            work.remaining -= blocks * family.blockSize;
        }
        if (!work.tailPending)
            break;
        // The tail becomes the source: the last bytes, padding and length.
        work.tailPending = 0;
        if (work.remaining > 0)
            memcpy(work.tail, source, work.remaining);
        work.remaining = PadTail(work.tail, work.remaining, work.total, family);
        source = work.tail;
    }
    StoreChain(work.digest, work.chain, sizeof work.chain / sizeof work.chain[0], family.bigEndian);
    memset(&work, 0, offsetof(Record, digest));
    return work.digest;
}
