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

static uint32_t Ch(uint32_t x, uint32_t y, uint32_t z)     { return z ^ (x & (y ^ z)); }
static uint32_t Parity(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
static uint32_t Maj(uint32_t x, uint32_t y, uint32_t z)    { return (x & y) | (z & (x | y)); }

// One step; the callers rotate the names instead of moving five values.
#define SHA_STEP(f, k, a, b, c, d, e, w) \
    e += RotateLeft(a, 5) + f(b, c, d) + (k) + (w); b = RotateLeft(b, 30);
#define SHA_FIVE(f, k, word, t)                     \
    SHA_STEP(f, k, a, b, c, d, e, word(t))          \
    SHA_STEP(f, k, e, a, b, c, d, word(t + 1))      \
    SHA_STEP(f, k, d, e, a, b, c, word(t + 2))      \
    SHA_STEP(f, k, c, d, e, a, b, word(t + 3))      \
    SHA_STEP(f, k, b, c, d, e, a, word(t + 4))
#define SHA_TWENTY(f, k, word, t) \
    SHA_FIVE(f, k, word, t) SHA_FIVE(f, k, word, t + 5) SHA_FIVE(f, k, word, t + 10) SHA_FIVE(f, k, word, t + 15)
#define SHA_EIGHTY(word)                        \
    SHA_TWENTY(Ch, 0x5A827999, word, 0)         \
    SHA_TWENTY(Parity, 0x6ED9EBA1, word, 20)    \
    SHA_TWENTY(Maj, 0x8F1BBCDC, word, 40)       \
    SHA_TWENTY(Parity, 0xCA62C1D6, word, 60)

// ---- SHA-0 ----

static uint32_t RingWord(const uint8_t* ring, int slot)
{
    uint32_t word;
    memcpy(&word, ring + 4 * slot, 4);
    return word;
}

// Schedule word t, kept in slot t mod 16 of the ring. When the source is the
// ring itself each word is read before its slot is written.
static inline uint32_t Sha0Word(const uint8_t* source, uint8_t* ring, int t)
{
    uint32_t word = t < 16
        ? LoadBe32(source + 4 * t)
        : RingWord(ring, (t - 3) & 15) ^ RingWord(ring, (t - 8) & 15) ^ RingWord(ring, (t - 14) & 15) ^
              RingWord(ring, t & 15);
    memcpy(ring + 4 * (t & 15), &word, 4);
    return word;
}

#define SHA0_WORD(t) Sha0Word(data, ring, t)

void Sha0CompressBlocks(uint32_t chain[5], const uint8_t* data, size_t blocks, uint8_t ring[ShaRingSize])
{
    if (ChosenDigestPaths.sha0) {
        ChosenDigestPaths.sha0(chain, data, blocks);
        return;
    }
    uint32_t h0 = chain[0], h1 = chain[1], h2 = chain[2], h3 = chain[3], h4 = chain[4];
    for (; blocks > 0; blocks--, data += BlockSize) {
        uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;
        SHA_EIGHTY(SHA0_WORD)
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    chain[0] = h0;
    chain[1] = h1;
    chain[2] = h2;
    chain[3] = h3;
    chain[4] = h4;
}

// Makes the tail buffer the source, with the last bytes, padding and length.
static const uint8_t* Sha0BuildTail(const uint8_t* source)
{
    Sha0Work.tailPending = 0;
    Sha0Work.remaining = BuildShaTail(Sha0Work.tail, source, Sha0Work.remaining, Sha0Work.total);
    return Sha0Work.tail;
}

// Whole blocks straight from the caller's bytes, then the tail; the schedule
// ring is the first half of the tail buffer.
const uint8_t* Sha0Core(const uint8_t* data, uint32_t length,
                        uint32_t h0, uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4)
{
    uint32_t* h = Sha0Work.chain;
    h[0] = h0;
    h[1] = h1;
    h[2] = h2;
    h[3] = h3;
    h[4] = h4;
    Sha0Work.total = length;
    Sha0Work.remaining = length;
    Sha0Work.tailPending = TailPending;
    const uint8_t* source = data;
    for (;;) {
        uint32_t blocks = Sha0Work.remaining / BlockSize;
        if (blocks > 0) {
            Sha0CompressBlocks(h, source, blocks, Sha0Work.tail);
            source += blocks * BlockSize;
            Sha0Work.remaining -= blocks * BlockSize;
        }
        if (!Sha0Work.tailPending)
            break;
        source = Sha0BuildTail(source);
    }
    for (int i = 0; i < 5; i++)
        StoreBe32(Sha0Work.digest + 4 * i, h[i]);
    memset(&Sha0Work, 0, offsetof(Sha0State, digest));
    return Sha0Work.digest;
}

// ---- SHA-1 ----

#define SHA1_WORD(t) w[t]

void Sha1CompressBlocks(uint32_t chain[5], const uint8_t* data, size_t blocks)
{
    if (ChosenDigestPaths.sha1) {
        ChosenDigestPaths.sha1(chain, data, blocks);
        return;
    }
    uint32_t h0 = chain[0], h1 = chain[1], h2 = chain[2], h3 = chain[3], h4 = chain[4];
    for (; blocks > 0; blocks--, data += BlockSize) {
        uint32_t w[80];
        for (int t = 0; t < 16; t++)
            w[t] = LoadBe32(data + 4 * t);
        for (int t = 16; t < 80; t += 2) {
            w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
            w[t + 1] = RotateLeft(w[t - 2] ^ w[t - 7] ^ w[t - 13] ^ w[t - 15], 1);
        }
        uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;
        SHA_EIGHTY(SHA1_WORD)
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    chain[0] = h0;
    chain[1] = h1;
    chain[2] = h2;
    chain[3] = h3;
    chain[4] = h4;
}

static void Sha1Compress()
{
    Sha1CompressBlocks(Sha1Work.chain, Sha1Work.block, 1);
}

// The chaining values are turned into the digest bytes in place.
static const uint8_t* Sha1Final()
{
    FINISH_BLOCKS(Sha1Work, Sha1Compress, LengthOffset + 4, LengthOffset, StoreBe32);
    for (int i = 0; i < 5; i++)
        StoreBe32((uint8_t*)&Sha1Work.chain[i], Sha1Work.chain[i]);
    return (const uint8_t*)Sha1Work.chain;
}

const uint8_t* Sha1Core(const uint8_t* data, uint32_t length,
                        uint32_t h0, uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4)
{
    memset(Sha1Work.block, 0, BlockSize);
    Sha1Work.total = 0;
    Sha1Work.fill = 0;
    uint32_t* h = Sha1Work.chain;
    h[0] = h0;
    h[1] = h1;
    h[2] = h2;
    h[3] = h3;
    h[4] = h4;
    TAKE_ONE_SHOT_INPUT(Sha1Work, Sha1CompressBlocks, data, length);
    return Sha1Final();
}

DigestResult Sha0Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(Sha0Core(data, length, ShaInitial[0], ShaInitial[1], ShaInitial[2], ShaInitial[3], ShaInitial[4]));
}

DigestResult Sha1Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(Sha1Core(data, length, ShaInitial[0], ShaInitial[1], ShaInitial[2], ShaInitial[3], ShaInitial[4]));
}
