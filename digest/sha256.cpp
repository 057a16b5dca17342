// SHA-256 (FIPS 180-2) and SHA-224 (FIPS 180-4), which is SHA-256 from other
// start values, cut to seven words. Whole blocks are compressed straight from
// the caller's bytes; only the last one or two are built in the tail buffer.
#include <stddef.h>
#include <string.h>
#include "blocks.h"
#include "compress_blocks.h"
#include "digest.h"
#include "digest_state.h"
#include "fast_paths.h"

Sha256State Sha256Work;
Sha256State Sha224Work;

static uint32_t Ch(uint32_t x, uint32_t y, uint32_t z)  { return z ^ (x & (y ^ z)); }
static uint32_t Maj(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (z & (x | y)); }
static uint32_t BigSigma0(uint32_t x)   { return RotateRight(x, 2) ^ RotateRight(x, 13) ^ RotateRight(x, 22); }
static uint32_t BigSigma1(uint32_t x)   { return RotateRight(x, 6) ^ RotateRight(x, 11) ^ RotateRight(x, 25); }
static uint32_t SmallSigma0(uint32_t x) { return RotateRight(x, 7) ^ RotateRight(x, 18) ^ (x >> 3); }
static uint32_t SmallSigma1(uint32_t x) { return RotateRight(x, 17) ^ RotateRight(x, 19) ^ (x >> 10); }

// Schedule word t, kept in slot t mod 16 of the ring.
static inline uint32_t Sha256Word(const uint8_t* source, uint32_t* ring, int t)
{
    uint32_t word = t < 16
        ? LoadBe32(source + 4 * t)
        : SmallSigma1(ring[(t - 2) & 15]) + ring[(t - 7) & 15] + SmallSigma0(ring[(t - 15) & 15]) + ring[t & 15];
    ring[t & 15] = word;
    return word;
}

// The word that held h becomes the new a, the one that held d the new e; the
// callers rotate the names, so after eight steps the roles are back in place.
#define SHA256_STEP(a, b, c, d, e, f, g, h, t)                                                              \
    {                                                                                                      \
        uint32_t t1 = h + BigSigma1(e) + Ch(e, f, g) + Sha256RoundConstants[t] + Sha256Word(block, schedule, t); \
        d += t1;                                                                                           \
        h = t1 + BigSigma0(a) + Maj(a, b, c);                                                              \
    }
#define SHA256_EIGHT(t)                          \
    SHA256_STEP(a, b, c, d, e, f, g, h, t)       \
    SHA256_STEP(h, a, b, c, d, e, f, g, t + 1)   \
    SHA256_STEP(g, h, a, b, c, d, e, f, t + 2)   \
    SHA256_STEP(f, g, h, a, b, c, d, e, t + 3)   \
    SHA256_STEP(e, f, g, h, a, b, c, d, t + 4)   \
    SHA256_STEP(d, e, f, g, h, a, b, c, t + 5)   \
    SHA256_STEP(c, d, e, f, g, h, a, b, t + 6)   \
    SHA256_STEP(b, c, d, e, f, g, h, a, t + 7)

// work receives a..h after the block, their roles back where they started.
COMPRESSION_STEPS Sha256Steps(uint32_t* v, const uint8_t* block, uint32_t* schedule, uint32_t* work)
{
    uint32_t &a = v[0], &b = v[1], &c = v[2], &d = v[3], &e = v[4], &f = v[5], &g = v[6], &h = v[7];
    SHA256_EIGHT(0) SHA256_EIGHT(8) SHA256_EIGHT(16) SHA256_EIGHT(24)
    SHA256_EIGHT(32) SHA256_EIGHT(40) SHA256_EIGHT(48) SHA256_EIGHT(56)
    memcpy(work, v, 8 * sizeof v[0]);
}

void Sha256CompressBlocks(uint32_t chain[8], const uint8_t* data, size_t blocks, uint32_t schedule[16],
                          uint32_t work[8])
{
    if (ChosenDigestPaths.sha256)
        ChosenDigestPaths.sha256(chain, data, blocks);
    else
        CompressEach<8, Sha256Steps>(chain, data, blocks, schedule, work);
}

static void CompressSha256Work(const uint8_t* source, size_t blocks)
{
    Sha256CompressBlocks(Sha256Work.chain, source, blocks, Sha256Work.schedule, Sha256Work.work);
}

const uint8_t* Sha256Core(const uint8_t* data, uint32_t length, uint32_t h0, uint32_t h1, uint32_t h2,
                          uint32_t h3, uint32_t h4, uint32_t h5, uint32_t h6, uint32_t h7)
{
    const uint32_t start[8] = {h0, h1, h2, h3, h4, h5, h6, h7};
    return HashWithTail(Sha256Work, start, CompressSha256Work, ShaFamily, data, length);
}

DigestResult Sha256Digest(const uint8_t* data, uint32_t length)
{
    const uint32_t* h = Sha256Initial;
    return DigestPointer(Sha256Core(data, length, h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]));
}

static void CompressSha224Work(const uint8_t* source, size_t blocks)
{
    Sha256CompressBlocks(Sha224Work.chain, source, blocks, Sha224Work.schedule, Sha224Work.work);
}

DigestResult Sha224Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(HashWithTail(Sha224Work, Sha224Initial, CompressSha224Work, ShaFamily, data, length));
}
