// SHA-256 (FIPS 180-2). Whole blocks are compressed straight from the caller's
// bytes; only the last one or two are built in the tail buffer.
#include <stddef.h>
#include <string.h>
#include "blocks.h"
#include "compress_blocks.h"
#include "digest.h"
#include "digest_state.h"

Sha256State Sha256Work;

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
#define SHA256_STEP(a, b, c, d, e, f, g, h, t, k)                                    \
    {                                                                                \
        uint32_t t1 = h + BigSigma1(e) + Ch(e, f, g) + (k) + Sha256Word(data, schedule, t);  \
        d += t1;                                                                     \
        h = t1 + BigSigma0(a) + Maj(a, b, c);                                        \
    }
#define SHA256_EIGHT(t, k0, k1, k2, k3, k4, k5, k6, k7) \
    SHA256_STEP(a, b, c, d, e, f, g, h, t, k0)          \
    SHA256_STEP(h, a, b, c, d, e, f, g, t + 1, k1)      \
    SHA256_STEP(g, h, a, b, c, d, e, f, t + 2, k2)      \
    SHA256_STEP(f, g, h, a, b, c, d, e, t + 3, k3)      \
    SHA256_STEP(e, f, g, h, a, b, c, d, t + 4, k4)      \
    SHA256_STEP(d, e, f, g, h, a, b, c, t + 5, k5)      \
    SHA256_STEP(c, d, e, f, g, h, a, b, t + 6, k6)      \
    SHA256_STEP(b, c, d, e, f, g, h, a, t + 7, k7)

void Sha256CompressBlocks(uint32_t chain[8], const uint8_t* data, size_t blocks, uint32_t schedule[16],
                          uint32_t work[8])
{
    for (; blocks > 0; blocks--, data += BlockSize) {
        uint32_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
        uint32_t e = chain[4], f = chain[5], g = chain[6], h = chain[7];
        // The round constants of FIPS 180-2: the cube roots of the first 64 primes.
        SHA256_EIGHT(0, 0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5)
        SHA256_EIGHT(8, 0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174)
        SHA256_EIGHT(16, 0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA)
        SHA256_EIGHT(24, 0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967)
        SHA256_EIGHT(32, 0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85)
        SHA256_EIGHT(40, 0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070)
        SHA256_EIGHT(48, 0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3)
        SHA256_EIGHT(56, 0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2)
        work[0] = a;
        work[1] = b;
        work[2] = c;
        work[3] = d;
        work[4] = e;
        work[5] = f;
        work[6] = g;
        work[7] = h;
        for (int i = 0; i < 8; i++)
            chain[i] += work[i];
    }
}

// Makes the tail buffer the source, with the last bytes, padding and length.
static const uint8_t* Sha256BuildTail(const uint8_t* source)
{
    Sha256Work.tailPending = 0;
    Sha256Work.remaining = BuildShaTail(Sha256Work.tail, source, Sha256Work.remaining, Sha256Work.total);
    return Sha256Work.tail;
}

const uint8_t* Sha256Core(const uint8_t* data, uint32_t length, uint32_t h0, uint32_t h1, uint32_t h2,
                          uint32_t h3, uint32_t h4, uint32_t h5, uint32_t h6, uint32_t h7)
{
    uint32_t* chain = Sha256Work.chain;
    chain[0] = h0;
    chain[1] = h1;
    chain[2] = h2;
    chain[3] = h3;
    chain[4] = h4;
    chain[5] = h5;
    chain[6] = h6;
    chain[7] = h7;
    Sha256Work.total = length;
    Sha256Work.remaining = length;
    Sha256Work.tailPending = TailPending;
    const uint8_t* source = data;
    for (;;) {
        uint32_t blocks = Sha256Work.remaining / BlockSize;
        if (blocks > 0) {
            Sha256CompressBlocks(chain, source, blocks, Sha256Work.schedule, Sha256Work.work);
            source += blocks * BlockSize;
            Sha256Work.remaining -= blocks * BlockSize;
        }
        if (!Sha256Work.tailPending)
            break;
        source = Sha256BuildTail(source);
    }
    for (int i = 0; i < 8; i++)
        StoreBe32(Sha256Work.digest + 4 * i, chain[i]);
    memset(&Sha256Work, 0, offsetof(Sha256State, digest));
    return Sha256Work.digest;
}

DigestResult Sha256Digest(const uint8_t* data, uint32_t length)
{
    const uint32_t* h = Sha256Initial;
    return DigestPointer(Sha256Core(data, length, h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]));
}
