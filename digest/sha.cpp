// SHA-0 (FIPS 180) and SHA-1 (FIPS 180-1): the same 80 steps; SHA-1 rotates
// each expanded schedule word left by one bit, SHA-0 does not.
#include <stddef.h>
#include <string.h>
#include "blocks.h"
#include "compress_blocks.h"
#include "digest.h"
#include "digest_state.h"
#include "fast_paths.h"

Sha0State Sha0Work;
Sha1State Sha1Work;

// Bitwise choose: where x has a 1 the result takes y's bit, elsewhere z's. Used in steps 0 to 19.
static uint32_t Ch(uint32_t x, uint32_t y, uint32_t z)     { return z ^ (x & (y ^ z)); }
static uint32_t Parity(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// Bitwise majority: each result bit is whichever value at least two of x, y and z hold. Used in
// steps 40 to 59.
static uint32_t Maj(uint32_t x, uint32_t y, uint32_t z)    { return (x & y) | (z & (x | y)); }

// One step; the callers rotate the names instead of moving five values.
#define SHA_STEP(f, k, a, b, c, d, e, w) \
    e += RotateLeft(a, 5) + f(b, c, d) + (k) + (w); b = RotateLeft(b, 30);
// Five steps that pass the target down the names a, e, d, c, b. After five steps each value is
// back under its own name, so groups can follow one another without moves.
#define SHA_FIVE(f, k, word, t)                     \
    SHA_STEP(f, k, a, b, c, d, e, word(t))          \
    SHA_STEP(f, k, e, a, b, c, d, word(t + 1))      \
    SHA_STEP(f, k, d, e, a, b, c, word(t + 2))      \
    SHA_STEP(f, k, c, d, e, a, b, word(t + 3))      \
    SHA_STEP(f, k, b, c, d, e, a, word(t + 4))
#define SHA_TWENTY(f, k, word, t) \
    SHA_FIVE(f, k, word, t) SHA_FIVE(f, k, word, t + 5) SHA_FIVE(f, k, word, t + 10) SHA_FIVE(f, k, word, t + 15)
// The four groups of twenty steps, each with its own function and round constant.
#define SHA_EIGHTY(word)                        \
    SHA_TWENTY(Ch, 0x5A827999, word, 0)         \
    SHA_TWENTY(Parity, 0x6ED9EBA1, word, 20)    \
    SHA_TWENTY(Maj, 0x8F1BBCDC, word, 40)       \
    SHA_TWENTY(Parity, 0xCA62C1D6, word, 60)

// ---- SHA-0 ----

static uint32_t RingWord(const uint8_t* ring, int slot)
{
    uint32_t word;
    // Four bytes copied from the byte buffer, so the slot is read without a cast or an alignment
    // need.
    memcpy(&word, ring + 4 * slot, 4);
    return word;
}

// Schedule word t, kept in slot t mod 16 of the ring. When the source is the
// ring itself each word is read before its slot is written.
static inline uint32_t Sha0Word(const uint8_t* source, uint8_t* ring, int t)
{
    // For t of 16 or more, slot t & 15 still holds word t - 16. For t = 20, slots 1, 12, 6 and 4
    // give words 17, 12, 6 and 4. This is SHA-0, so there is no rotation.
    uint32_t word = t < 16
        ? LoadBe32(source + 4 * t)
        : RingWord(ring, (t - 3) & 15) ^ RingWord(ring, (t - 8) & 15) ^ RingWord(ring, (t - 14) & 15) ^
              RingWord(ring, t & 15);
    // Word t - 16 in this slot is no longer needed. The slot next serves as word t - 16 for step t
    // + 16.
    memcpy(ring + 4 * (t & 15), &word, 4);
    return word;
}

// The steps call this once per t in order 0 to 79. Each ring slot is therefore read before it is
// overwritten.
#define SHA0_WORD(t) Sha0Word(block, ring, t)

COMPRESSION_STEPS Sha0Steps(uint32_t* v, const uint8_t* block, uint8_t* ring)
{
    // References, so the steps update v in place.
    uint32_t &a = v[0], &b = v[1], &c = v[2], &d = v[3], &e = v[4];
    SHA_EIGHTY(SHA0_WORD)
}

void Sha0CompressBlocks(uint32_t chain[5], const uint8_t* data, size_t blocks, uint8_t ring[ShaRingSize])
{
    // When a fast path is chosen, the ring goes unused.
    if (ChosenDigestPaths.sha0)
        ChosenDigestPaths.sha0(chain, data, blocks);
    else
        CompressEach<5, Sha0Steps>(chain, data, blocks, ring);
}

// The schedule ring is the first half of the tail buffer.
static void CompressSha0Work(const uint8_t* source, size_t blocks)
{
    Sha0CompressBlocks(Sha0Work.chain, source, blocks, Sha0Work.tail);
}

const uint8_t* Sha0Core(const uint8_t* data, uint32_t length,
                        uint32_t h0, uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4)
{
    const uint32_t start[5] = {h0, h1, h2, h3, h4};
    return HashWithTail(Sha0Work, start, CompressSha0Work, ShaFamily, data, length);
}

// ---- SHA-1 ----

#define SHA1_WORD(t) w[t]

COMPRESSION_STEPS Sha1Steps(uint32_t* v, const uint8_t* block)
{
    // All 80 words are kept, so no ring is needed.
    uint32_t w[80];
    for (int t = 0; t < 16; t++)
        w[t] = LoadBe32(block + 4 * t);
    // Two words per pass. The newest term of word t + 1 is word t - 2, so the pair does not depend
    // on each other.
    for (int t = 16; t < 80; t += 2) {
        // The one-bit rotation is all that separates SHA-1 from SHA-0.
        w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        w[t + 1] = RotateLeft(w[t - 2] ^ w[t - 7] ^ w[t - 13] ^ w[t - 15], 1);
    }
    uint32_t &a = v[0], &b = v[1], &c = v[2], &d = v[3], &e = v[4];
    SHA_EIGHTY(SHA1_WORD)
}

void Sha1CompressBlocks(uint32_t chain[5], const uint8_t* data, size_t blocks)
{
    if (ChosenDigestPaths.sha1)
        ChosenDigestPaths.sha1(chain, data, blocks);
    else
        CompressEach<5, Sha1Steps>(chain, data, blocks);
}

// Sha1Work's buffer, byte count, fill level and five-word chain, with the compressor and padding
// family, for HashThroughBlock.
static const BlockRecord Sha1Record = {Sha1Work.block, &Sha1Work.total, &Sha1Work.fill, Sha1Work.chain, 5,
                                      Sha1CompressBlocks, &ShaFamily};

const uint8_t* Sha1Core(const uint8_t* data, uint32_t length,
                        uint32_t h0, uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4)
{
    const uint32_t start[5] = {h0, h1, h2, h3, h4};
    return HashThroughBlock(Sha1Record, start, data, length);
}

DigestResult Sha0Digest(const uint8_t* data, uint32_t length)
{
    // SHA-0 and SHA-1 start from the same ShaInitial words.
    return DigestPointer(Sha0Core(data, length, ShaInitial[0], ShaInitial[1], ShaInitial[2], ShaInitial[3], ShaInitial[4]));
}

DigestResult Sha1Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(Sha1Core(data, length, ShaInitial[0], ShaInitial[1], ShaInitial[2], ShaInitial[3], ShaInitial[4]));
}
