// SHA-384 and SHA-512 with AVX2 and BMI2, or AVX-512. Each block's schedule
// is computed two words at a time in vector registers (word t + 1 does not
// need word t), with the round constants added, into a table; the steps,
// one chain of dependent operations, stay in the general registers, where
// BMI2's rotation (RORX) takes three operands and leaves the flags alone.
// The schedule runs sixteen words ahead of the steps, eight steps and four
// pairs of words at a time, so the processor finds both kinds of work side by
// side and fills the steps' waits with the schedule's. AVX-512 rotates the
// vector lanes in one instruction instead of three, and xors three at once.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#include "blocks.h"
#include "compress_blocks.h"
#include "cpu_features.h"
#include "fast_paths.h"
#include "sha512_steps.h"

// Each of the schedule's sigmas is two rotations and a shift, xored: AVX2
// rotates with shifts and an or; AVX-512 has the rotation, and a three-way
// xor in one instruction.
static inline FAST_PATH("avx2") __m128i Avx2Sigma(__m128i x, int first, int second, int shift)
{
    __m128i r1 = _mm_or_si128(_mm_srli_epi64(x, first), _mm_slli_epi64(x, 64 - first));
    __m128i r2 = _mm_or_si128(_mm_srli_epi64(x, second), _mm_slli_epi64(x, 64 - second));
    return _mm_xor_si128(_mm_xor_si128(r1, r2), _mm_srli_epi64(x, shift));
}
static inline FAST_PATH("avx512f,avx512vl") __m128i Avx512Sigma(__m128i x, int first, int second, int shift)
{
    return _mm_ternarylogic_epi64(_mm_ror_epi64(x, first), _mm_ror_epi64(x, second), _mm_srli_epi64(x, shift), 0x96);
}

// Words t and t + 1 from the eight pairs of the last sixteen; pair t / 2 mod 8
// holds words t - 16 and t - 15, and takes the new pair's place.
#define NEXT_PAIR(w, t, sigma)                                                               \
    {                                                                                        \
        __m128i w15 = _mm_alignr_epi8(w[((t) / 2 + 1) % 8], w[((t) / 2) % 8], 8);             \
        __m128i w7 = _mm_alignr_epi8(w[((t) / 2 + 5) % 8], w[((t) / 2 + 4) % 8], 8);          \
        __m128i w2 = w[((t) / 2 + 7) % 8];                                                   \
        __m128i sigma0 = sigma(w15, 1, 8, 7);                                                \
        __m128i sigma1 = sigma(w2, 19, 61, 6);                                               \
        w[((t) / 2) % 8] = _mm_add_epi64(_mm_add_epi64(w[((t) / 2) % 8], sigma0), _mm_add_epi64(w7, sigma1));  \
        _mm_store_si128((__m128i*)(wk + (t)),                                                \
                        _mm_add_epi64(w[((t) / 2) % 8], _mm_load_si128((const __m128i*)(Sha512RoundConstants + (t))))); \
    }

#define TABLE_WORD(t) wk[t]

// Unrolled, the ring of eight pairs stays in registers, as the x86-64 build
// wants (a fifth faster there). The i686 build keeps a..h and its ring in
// memory whichever way, on its eight general and eight vector registers, so
// it keeps one copy of the loop, a sixth of the code, at the same speed.
#if defined(__x86_64__)
#define UNROLL_STEP_GROUPS _Pragma("GCC unroll 10")
#else
#define UNROLL_STEP_GROUPS
#endif

// The steps read W[t] + K[t] back from the table as memory operands of their
// additions; without this the compiler would take each word out of its
// vector register, at twice the cost, on the units the steps need.
#define TAKE_WORDS_FROM_MEMORY __asm__ volatile("" : : : "memory");

// The blocks, with the schedule's sigma function named `sigma`.
#define SHA512_BLOCKS(sigma)                                                                           \
    const __m128i swap = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);          \
    alignas(16) uint64_t wk[80];                                                                       \
    for (; blocks > 0; blocks--, data += Sha512BlockSize) {                                            \
        __m128i w[8];                                                                                  \
        for (int k = 0; k < 8; k++) {                                                                  \
            w[k] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + 16 * k)), swap);           \
            _mm_store_si128((__m128i*)(wk + 2 * k),                                                    \
                            _mm_add_epi64(w[k], _mm_load_si128((const __m128i*)(Sha512RoundConstants + 2 * k)))); \
        }                                                                                              \
        uint64_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];                               \
        uint64_t e = chain[4], f = chain[5], g = chain[6], h = chain[7], lastAb = b ^ c;                               \
        UNROLL_STEP_GROUPS for (int t = 0; t < 80; t += 8) {                                           \
            if (t + 16 < 80) {                                                                         \
                NEXT_PAIR(w, t + 16, sigma)                                                            \
                NEXT_PAIR(w, t + 18, sigma)                                                            \
                NEXT_PAIR(w, t + 20, sigma)                                                            \
                NEXT_PAIR(w, t + 22, sigma)                                                            \
            }                                                                                          \
            TAKE_WORDS_FROM_MEMORY                                                                     \
            SHA512_EIGHT(t, TABLE_WORD)                                                                \
        }                                                                                              \
        chain[0] += a;                                                                                 \
        chain[1] += b;                                                                                 \
        chain[2] += c;                                                                                 \
        chain[3] += d;                                                                                 \
        chain[4] += e;                                                                                 \
        chain[5] += f;                                                                                 \
        chain[6] += g;                                                                                 \
        chain[7] += h;                                                                                 \
    }

FAST_PATH("avx2,bmi2") void Sha512BlocksAvx2(uint64_t* chain, const uint8_t* data, size_t blocks)
{
    SHA512_BLOCKS(Avx2Sigma)
}

FAST_PATH("avx512f,avx512vl,bmi2") void Sha512BlocksAvx512(uint64_t* chain, const uint8_t* data, size_t blocks)
{
    SHA512_BLOCKS(Avx512Sigma)
}
