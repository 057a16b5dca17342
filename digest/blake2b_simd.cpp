// BLAKE2b's compression with SSE4.1, AVX2 and AVX-512 (AVX2's code with
// the rotations of AVX-512's 256-bit form). The four columns' G run
// side by side: SSE4.1 holds each row of the matrix in two registers (words
// 0-1 and 2-3), AVX2 in one. One compression is a single chain of dependent
// steps, so its length sets the speed: between the column and the diagonal
// step the rows a, c and d turn (by three, one and two words) and b stays, as
// b is the last row G writes and the first it reads next, while a, c and d
// have their turns done before they are needed.
//
// The message stays in eight registers of two words each, (0, 1), (2, 3) ...
// (14, 15); any two words a round asks for, in either order, are then one
// instruction away (an unpack, a blend or a byte alignment), chosen at
// compile time from the schedule.
// GCC 12's AVX-512 intrinsics start their results from an undefined register
// value, which its own uninitialised-value warnings then report at the
// header's lines; they are quieted for the header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#include "blake2b.h"
#include "blake2b_sigma.h"
#include "compress_blocks.h"
#include "cpu_features.h"
#include "fast_paths.h"

// Message words i and j, i in the low lane.
template <int i, int j>
static inline FAST_PATH("sse4.1") __m128i Words(const __m128i* m)
{
    if constexpr (i % 2 == 0 && j % 2 == 0)
        return _mm_unpacklo_epi64(m[i / 2], m[j / 2]);
    else if constexpr (i % 2 == 1 && j % 2 == 1)
        return _mm_unpackhi_epi64(m[i / 2], m[j / 2]);
    else if constexpr (i % 2 == 0)
        return _mm_blend_epi16(m[i / 2], m[j / 2], 0xF0);
    else
        return _mm_alignr_epi8(m[j / 2], m[i / 2], 8);
}

// ---- SSE4.1: each row in two registers ----

static inline FAST_PATH("sse4.1") __m128i Rotate32(__m128i x) { return _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1)); }
static inline FAST_PATH("sse4.1") __m128i Rotate24(__m128i x)
{
    return _mm_shuffle_epi8(x, _mm_setr_epi8(3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10));
}
static inline FAST_PATH("sse4.1") __m128i Rotate16(__m128i x)
{
    return _mm_shuffle_epi8(x, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9));
}
static inline FAST_PATH("sse4.1") __m128i Rotate63(__m128i x)
{
    return _mm_xor_si128(_mm_srli_epi64(x, 63), _mm_add_epi64(x, x));
}

// One half of G in both registers of each row: add the message words, then
// the two rotations given.
#define SSE_HALF_G(x0, x1, rotateD, rotateB)                                       \
    a0 = _mm_add_epi64(_mm_add_epi64(a0, x0), b0);                                 \
    a1 = _mm_add_epi64(_mm_add_epi64(a1, x1), b1);                                 \
    d0 = rotateD(_mm_xor_si128(d0, a0));                                           \
    d1 = rotateD(_mm_xor_si128(d1, a1));                                           \
    c0 = _mm_add_epi64(c0, d0);                                                    \
    c1 = _mm_add_epi64(c1, d1);                                                    \
    b0 = rotateB(_mm_xor_si128(b0, c0));                                           \
    b1 = rotateB(_mm_xor_si128(b1, c1));

// The column step takes words s[0..7]; the diagonal step s[8..15], with
// lane 0 on the fourth diagonal (v3 v4 v9 v14), since b's first word is v4.
#define SSE_G(x0, x1, x2, x3, y0, y1, y2, y3)                                      \
    SSE_HALF_G((Words<x0, x1>(m)), (Words<x2, x3>(m)), Rotate32, Rotate24)         \
    SSE_HALF_G((Words<y0, y1>(m)), (Words<y2, y3>(m)), Rotate16, Rotate63)

// a (3 0)(1 2), c (9 10)(11 8), d (14 15)(12 13) against b (4 5)(6 7); and back.
#define SSE_DIAGONALIZE                                                  \
    {                                                                    \
        __m128i t = _mm_alignr_epi8(a0, a1, 8);                          \
        a1 = _mm_alignr_epi8(a1, a0, 8);                                 \
        a0 = t;                                                          \
        t = _mm_alignr_epi8(c1, c0, 8);                                  \
        c1 = _mm_alignr_epi8(c0, c1, 8);                                 \
        c0 = t;                                                          \
        t = d0; d0 = d1; d1 = t;                                         \
    }
#define SSE_UNDIAGONALIZE                                                \
    {                                                                    \
        __m128i t = _mm_alignr_epi8(a1, a0, 8);                          \
        a1 = _mm_alignr_epi8(a0, a1, 8);                                 \
        a0 = t;                                                          \
        t = _mm_alignr_epi8(c0, c1, 8);                                  \
        c1 = _mm_alignr_epi8(c1, c0, 8);                                 \
        c0 = t;                                                          \
        t = d0; d0 = d1; d1 = t;                                         \
    }

#define SSE_ROUND(r)                                                                 \
    {                                                                                \
        constexpr const uint8_t* s = Blake2bSigma[(r) % Blake2bSigmaRows];           \
        SSE_G(s[0], s[2], s[4], s[6], s[1], s[3], s[5], s[7])                        \
        SSE_DIAGONALIZE                                                              \
        SSE_G(s[14], s[8], s[10], s[12], s[15], s[9], s[11], s[13])                  \
        SSE_UNDIAGONALIZE                                                            \
    }

FAST_PATH("sse4.1")
void Blake2bBlocksSse41(uint64_t* chain, const uint8_t* data, size_t blocks, uint64_t counter, uint64_t finalFlag)
{
    const __m128i* h = (const __m128i*)chain;
    __m128i h0 = _mm_loadu_si128(h), h1 = _mm_loadu_si128(h + 1);
    __m128i h2 = _mm_loadu_si128(h + 2), h3 = _mm_loadu_si128(h + 3);
    const __m128i* iv = (const __m128i*)Sha512Initial;
    for (; blocks > 0; blocks--, data += Blake2bBlockSize, counter += Blake2bBlockSize) {
        __m128i m[8];
        for (int k = 0; k < 8; k++)
            m[k] = _mm_loadu_si128((const __m128i*)(data + 16 * k));
        __m128i a0 = h0, a1 = h1, b0 = h2, b1 = h3;
        __m128i c0 = _mm_loadu_si128(iv), c1 = _mm_loadu_si128(iv + 1);
        __m128i d0 = _mm_xor_si128(_mm_loadu_si128(iv + 2), _mm_set_epi64x(0, (long long)counter));
        __m128i d1 = _mm_xor_si128(_mm_loadu_si128(iv + 3),
                                   _mm_set_epi64x(0, (long long)(blocks == 1 ? finalFlag : 0)));
        SSE_ROUND(0) SSE_ROUND(1) SSE_ROUND(2) SSE_ROUND(3) SSE_ROUND(4) SSE_ROUND(5)
        SSE_ROUND(6) SSE_ROUND(7) SSE_ROUND(8) SSE_ROUND(9) SSE_ROUND(10) SSE_ROUND(11)
        h0 = _mm_xor_si128(h0, _mm_xor_si128(a0, c0));
        h1 = _mm_xor_si128(h1, _mm_xor_si128(a1, c1));
        h2 = _mm_xor_si128(h2, _mm_xor_si128(b0, d0));
        h3 = _mm_xor_si128(h3, _mm_xor_si128(b1, d1));
    }
    __m128i* out = (__m128i*)chain;
    _mm_storeu_si128(out, h0);
    _mm_storeu_si128(out + 1, h1);
    _mm_storeu_si128(out + 2, h2);
    _mm_storeu_si128(out + 3, h3);
}

// ---- AVX2: each row in one register ----

static inline FAST_PATH("avx2") __m256i Rotate32(__m256i x) { return _mm256_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1)); }
static inline FAST_PATH("avx2") __m256i Rotate24(__m256i x)
{
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10,
                                                   3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10));
}
static inline FAST_PATH("avx2") __m256i Rotate16(__m256i x)
{
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9,
                                                   2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9));
}
static inline FAST_PATH("avx2") __m256i Rotate63(__m256i x)
{
    return _mm256_xor_si256(_mm256_srli_epi64(x, 63), _mm256_add_epi64(x, x));
}

// Four message words, one per lane.
template <int i, int j, int k, int l>
static inline FAST_PATH("avx2") __m256i FourWords(const __m128i* m)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Words<i, j>(m)), Words<k, l>(m), 1);
}

#define AVX_HALF_G(x, rotateD, rotateB)                  \
    a = _mm256_add_epi64(_mm256_add_epi64(a, x), b);     \
    d = rotateD(_mm256_xor_si256(d, a));                 \
    c = _mm256_add_epi64(c, d);                          \
    b = rotateB(_mm256_xor_si256(b, c));

#define AVX_G(x0, x1, x2, x3, y0, y1, y2, y3, rotate)                                 \
    AVX_HALF_G((FourWords<x0, x1, x2, x3>(m)), rotate##32, rotate##24)                 \
    AVX_HALF_G((FourWords<y0, y1, y2, y3>(m)), rotate##16, rotate##63)

// a (3 0 1 2), c (9 10 11 8), d (14 15 12 13) against b (4 5 6 7); and back.
#define AVX_ROUND(r, rotate)                                               \
    {                                                                      \
        constexpr const uint8_t* s = Blake2bSigma[(r) % Blake2bSigmaRows]; \
        AVX_G(s[0], s[2], s[4], s[6], s[1], s[3], s[5], s[7], rotate)      \
        a = _mm256_permute4x64_epi64(a, _MM_SHUFFLE(2, 1, 0, 3));          \
        c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(0, 3, 2, 1));          \
        d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(1, 0, 3, 2));          \
        AVX_G(s[14], s[8], s[10], s[12], s[15], s[9], s[11], s[13], rotate) \
        a = _mm256_permute4x64_epi64(a, _MM_SHUFFLE(0, 3, 2, 1));          \
        c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(2, 1, 0, 3));          \
        d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(1, 0, 3, 2));          \
    }

// The blocks with the rotations named rotate32 ... rotate63.
#define AVX_BLOCKS(rotate)                                                                                  \
    __m256i h0 = _mm256_loadu_si256((const __m256i*)chain);                                                 \
    __m256i h1 = _mm256_loadu_si256((const __m256i*)(chain + 4));                                           \
    const __m256i ivLow = _mm256_loadu_si256((const __m256i*)Sha512Initial);                                \
    const __m256i ivHigh = _mm256_loadu_si256((const __m256i*)(Sha512Initial + 4));                         \
    for (; blocks > 0; blocks--, data += Blake2bBlockSize, counter += Blake2bBlockSize) {                   \
        __m128i m[8];                                                                                       \
        for (int k = 0; k < 8; k++)                                                                         \
            m[k] = _mm_loadu_si128((const __m128i*)(data + 16 * k));                                        \
        __m256i a = h0, b = h1, c = ivLow;                                                                  \
        __m256i d = _mm256_xor_si256(                                                                       \
            ivHigh, _mm256_set_epi64x(0, (long long)(blocks == 1 ? finalFlag : 0), 0, (long long)counter)); \
        AVX_ROUND(0, rotate) AVX_ROUND(1, rotate) AVX_ROUND(2, rotate) AVX_ROUND(3, rotate)                 \
        AVX_ROUND(4, rotate) AVX_ROUND(5, rotate) AVX_ROUND(6, rotate) AVX_ROUND(7, rotate)                 \
        AVX_ROUND(8, rotate) AVX_ROUND(9, rotate) AVX_ROUND(10, rotate) AVX_ROUND(11, rotate)               \
        h0 = _mm256_xor_si256(h0, _mm256_xor_si256(a, c));                                                  \
        h1 = _mm256_xor_si256(h1, _mm256_xor_si256(b, d));                                                  \
    }                                                                                                       \
    _mm256_storeu_si256((__m256i*)chain, h0);                                                               \
    _mm256_storeu_si256((__m256i*)(chain + 4), h1);

FAST_PATH("avx2")
void Blake2bBlocksAvx2(uint64_t* chain, const uint8_t* data, size_t blocks, uint64_t counter, uint64_t finalFlag)
{
    AVX_BLOCKS(Rotate)
}

// ---- AVX-512: the same, with the processor's own 64-bit rotation ----

static inline FAST_PATH("avx512f,avx512vl") __m256i Rotation32(__m256i x) { return _mm256_ror_epi64(x, 32); }
static inline FAST_PATH("avx512f,avx512vl") __m256i Rotation24(__m256i x) { return _mm256_ror_epi64(x, 24); }
static inline FAST_PATH("avx512f,avx512vl") __m256i Rotation16(__m256i x) { return _mm256_ror_epi64(x, 16); }
static inline FAST_PATH("avx512f,avx512vl") __m256i Rotation63(__m256i x) { return _mm256_ror_epi64(x, 63); }

FAST_PATH("avx512f,avx512vl")
void Blake2bBlocksAvx512(uint64_t* chain, const uint8_t* data, size_t blocks, uint64_t counter, uint64_t finalFlag)
{
    AVX_BLOCKS(Rotation)
}
