// SHA-384 and SHA-512 (FIPS 180-4): SHA-256's steps on 64-bit words, 80 of
// them over 128-byte blocks. SHA-384 starts from other values and keeps six
// words of the result.
#include <stddef.h>
#include <string.h>
#include "blocks.h"
#include "compress_blocks.h"
#include "digest.h"
#include "digest_state.h"
#include "fast_paths.h"
#include "sha512_steps.h"

Sha512State Sha384Work;
Sha512State Sha512Work;

// Schedule word t, kept in slot t mod 16 of the ring.
static inline uint64_t Sha512Word(const uint8_t* source, uint64_t* ring, int t)
{
    uint64_t word = t < 16
        ? LoadBe64(source + 8 * t)
        : SmallSigma1(ring[(t - 2) & 15]) + ring[(t - 7) & 15] + SmallSigma0(ring[(t - 15) & 15]) + ring[t & 15];
    ring[t & 15] = word;
    return word;
}

#define PORTABLE_WORD(t) Sha512Word(block, ring, t) + Sha512RoundConstants[t]

COMPRESSION_STEPS Sha512Steps(uint64_t* v, const uint8_t* block)
{
    uint64_t &a = v[0], &b = v[1], &c = v[2], &d = v[3], &e = v[4], &f = v[5], &g = v[6], &h = v[7];
    uint64_t ring[16];
    uint64_t lastAb = b ^ c;
    for (int t = 0; t < 80; t += 8) {
        SHA512_EIGHT(t, PORTABLE_WORD)
    }
}

void Sha512CompressBlocks(uint64_t chain[8], const uint8_t* data, size_t blocks)
{
    if (ChosenDigestPaths.sha512)
        ChosenDigestPaths.sha512(chain, data, blocks);
    else
        CompressEach<8, Sha512Steps>(chain, data, blocks);
}

static void CompressSha384Work(const uint8_t* source, size_t blocks)
{
    Sha512CompressBlocks(Sha384Work.chain, source, blocks);
}

static void CompressSha512Work(const uint8_t* source, size_t blocks)
{
    Sha512CompressBlocks(Sha512Work.chain, source, blocks);
}

DigestResult Sha384Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(HashWithTail(Sha384Work, Sha384Initial, CompressSha384Work, Sha512Family, data, length));
}

DigestResult Sha512Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(HashWithTail(Sha512Work, Sha512Initial, CompressSha512Work, Sha512Family, data, length));
}
