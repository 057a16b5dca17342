// Adler-32 with SSE2 or SSSE3, 32 bytes a step. A step adds its bytes to A
// and adds to B the step's A before it 32 times plus the bytes weighted 32
// down to 1 (SSSE3: PMADDUBSW, then PMADDWD; SSE2: bytes widened to 16 bits,
// then PMADDWD); the reductions modulo 65521 wait until B could overflow, as
// in the portable code.
#include <immintrin.h>
#include "compress_blocks.h"
#include "cpu_features.h"
#include "fast_paths.h"

// A run holds at most AdlerStepsBeforeReduction steps, which covers AdlerBlock bytes: the span
// after which the portable code also reduces modulo 65521 before B can overflow 32 bits.
enum : uint32_t { AdlerStep = 32, AdlerStepsBeforeReduction = AdlerBlock / AdlerStep };

// Horizontal sum of four 32-bit lanes. 0x4E swaps the 64-bit halves and 0xB1 swaps neighbouring
// lanes, so after both every lane holds the total and the low lane is returned.
static inline FAST_PATH("sse2") uint32_t SumLanes(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return (uint32_t)_mm_cvtsi128_si32(v);
}

// The bytes of a step times 32 down to 1, summed into four 32-bit lanes.
static inline FAST_PATH("ssse3") __m128i WeighSsse3(__m128i first, __m128i second)
{
    const __m128i firstWeights = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i secondWeights = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    // PMADDUBSW multiplies unsigned bytes by the signed weights and adds neighbouring pairs into
    // 16 bits. The largest sum of two pairs, 255×(32+31) + 255×(16+15) = 23970, stays below 32767,
    // so nothing saturates. PMADDWD with ones then adds pairs of those into 32-bit lanes.
    __m128i pairs = _mm_add_epi16(_mm_maddubs_epi16(first, firstWeights), _mm_maddubs_epi16(second, secondWeights));
    return _mm_madd_epi16(pairs, _mm_set1_epi16(1));
}

static inline FAST_PATH("sse2") __m128i WeighSse2(__m128i first, __m128i second)
{
    const __m128i zero = _mm_setzero_si128();
    // SSE2 lacks PMADDUBSW, so bytes are widened to 16 bits against zero and PMADDWD multiplies by
    // 16-bit weights, adding each pair of products into a 32-bit lane.
    __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi8(first, zero), _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpackhi_epi8(first, zero), _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17)));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(second, zero), _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9)));
    return _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpackhi_epi8(second, zero), _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1)));
}

// start is a checksum to continue from, A in its low half and B in its high half. For a run of n
// steps, b first gets a × 32n for the A held before the run. earlierA sums, before each step, the
// A gathered by the run so far; shifted left by 5 it adds that A 32 times per step. For example,
// three steps with byte sums S1, S2, S3 give earlierA = S1 + (S1 + S2). PSADBW puts two 8-byte
// sums in lanes 0 and 2, leaving lanes 1 and 3 zero. Leftover bytes under 32 go one at a time.
#define ADLER32_STEPS(weigh)                                                                          \
    uint32_t a = start & 0xFFFF;                                                                      \
    uint32_t b = start >> 16;                                                                         \
    const __m128i zero = _mm_setzero_si128();                                                         \
    while (length >= AdlerStep) {                                                                     \
        uint32_t steps = length / AdlerStep;                                                          \
        if (steps > AdlerStepsBeforeReduction)                                                        \
            steps = AdlerStepsBeforeReduction;                                                        \
        length -= steps * AdlerStep;                                                                  \
        b += a * steps * AdlerStep;                                                                   \
        __m128i sumA = zero, sumB = zero, earlierA = zero;                                            \
        for (; steps > 0; steps--, data += AdlerStep) {                                               \
            __m128i first = _mm_loadu_si128((const __m128i*)data);                                    \
            __m128i second = _mm_loadu_si128((const __m128i*)(data + 16));                            \
            earlierA = _mm_add_epi32(earlierA, sumA);                                                 \
            sumA = _mm_add_epi32(sumA, _mm_add_epi32(_mm_sad_epu8(first, zero), _mm_sad_epu8(second, zero))); \
            sumB = _mm_add_epi32(sumB, weigh(first, second));                                         \
        }                                                                                             \
        sumB = _mm_add_epi32(sumB, _mm_slli_epi32(earlierA, 5));                                      \
        a = (a + SumLanes(sumA)) % AdlerModulus;                                                      \
        b = (b + SumLanes(sumB)) % AdlerModulus;                                                      \
    }                                                                                                 \
    for (; length > 0; length--) {                                                                    \
        a += *data++;                                                                                 \
        b += a;                                                                                       \
    }                                                                                                 \
    return ((b % AdlerModulus) << 16) | (a % AdlerModulus);

// The SSSE3 form of the shared step loop.
FAST_PATH("ssse3") uint32_t Adler32Ssse3(const uint8_t* data, uint32_t length, uint32_t start)
{
    ADLER32_STEPS(WeighSsse3)
}

// The SSE2 form, with the same result as the SSSE3 one.
FAST_PATH("sse2") uint32_t Adler32Sse2(const uint8_t* data, uint32_t length, uint32_t start)
{
    ADLER32_STEPS(WeighSse2)
}
