// SHA-384's and SHA-512's step functions and their step (FIPS 180-4), shared
// by the portable compression and the fast path, which differ only in where
// each step's schedule word comes from.
#pragma once
#include <stdint.h>
#include "bytes.h"

static inline uint64_t Ch64(uint64_t x, uint64_t y, uint64_t z) { return z ^ (x & (y ^ z)); }
static inline uint64_t BigSigma0(uint64_t x) { return RotateRight64(x, 28) ^ RotateRight64(x, 34) ^ RotateRight64(x, 39); }
static inline uint64_t BigSigma1(uint64_t x) { return RotateRight64(x, 14) ^ RotateRight64(x, 18) ^ RotateRight64(x, 41); }
static inline uint64_t SmallSigma0(uint64_t x) { return RotateRight64(x, 1) ^ RotateRight64(x, 8) ^ (x >> 7); }
static inline uint64_t SmallSigma1(uint64_t x) { return RotateRight64(x, 19) ^ RotateRight64(x, 61) ^ (x >> 6); }

// One step, `wordPlusConstant` being W[t] + K[t]. The word that held h becomes
// the new a, the one that held d the new e; the callers rotate the names, so
// after eight steps the roles are back in place. Maj(a, b, c) is
// ((a ^ b) & (b ^ c)) ^ b, and this step's b ^ c is the last step's a ^ b,
// kept in `lastAb` (set to b ^ c before the first step).
#define SHA512_STEP(a, b, c, d, e, f, g, h, wordPlusConstant)                 \
    {                                                                         \
        uint64_t t1 = h + (wordPlusConstant) + Ch64(e, f, g) + BigSigma1(e);  \
        uint64_t ab = a ^ b;                                                  \
        d += t1;                                                              \
        h = t1 + BigSigma0(a) + ((ab & lastAb) ^ b);                          \
        lastAb = ab;                                                          \
    }
#define SHA512_EIGHT(t, word)                              \
    SHA512_STEP(a, b, c, d, e, f, g, h, word(t))           \
    SHA512_STEP(h, a, b, c, d, e, f, g, word(t + 1))       \
    SHA512_STEP(g, h, a, b, c, d, e, f, word(t + 2))       \
    SHA512_STEP(f, g, h, a, b, c, d, e, word(t + 3))       \
    SHA512_STEP(e, f, g, h, a, b, c, d, word(t + 4))       \
    SHA512_STEP(d, e, f, g, h, a, b, c, word(t + 5))       \
    SHA512_STEP(c, d, e, f, g, h, a, b, word(t + 6))       \
    SHA512_STEP(b, c, d, e, f, g, h, a, word(t + 7))
