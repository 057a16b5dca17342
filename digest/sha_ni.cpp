// SHA-0, SHA-1 and SHA-256 compressions with the x86 SHA extensions.
//
// SHA-1's registers hold four words with the first in the top lane: A B C D
// in one, E (top lane only) in another; SHA1RNDS4 runs four steps given the
// next four schedule words with E added to the first, and SHA1NEXTE gives
// that E (the A of four steps ago rotated by 30) already added. SHA-0 and
// SHA-1 differ only in the schedule: SHA1MSG2 ends with SHA-1's rotation, so
// SHA-0 builds its words from SHA1MSG1, a shift, a shuffle and xors.
//
// SHA-256's registers hold A B E F and C D G H, first in the top lane, and the
// schedule words in natural order; SHA256RNDS2 runs two steps.
#include <immintrin.h>
#include "blocks.h"
#include "compress_blocks.h"
#include "cpu_features.h"
#include "fast_paths.h"

// Four big-endian words into lanes, the first word in the top lane.
static inline FAST_PATH("sha,sse4.1") __m128i LoadWordsTopFirst(const uint8_t* bytes)
{
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)bytes), reverse);
}

// Four big-endian words into lanes in order.
static inline FAST_PATH("sha,sse4.1") __m128i LoadWordsInOrder(const uint8_t* bytes)
{
    const __m128i swap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    return _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)bytes), swap);
}

static inline FAST_PATH("sha,sse4.1") void LoadSha1Chain(const uint32_t* chain, __m128i& abcd, __m128i& e)
{
    abcd = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)chain), 0x1B);
    e = _mm_set_epi32((int)chain[4], 0, 0, 0);
}

static inline FAST_PATH("sha,sse4.1") void StoreSha1Chain(uint32_t* chain, __m128i abcd, __m128i e)
{
    _mm_storeu_si128((__m128i*)chain, _mm_shuffle_epi32(abcd, 0x1B));
    chain[4] = (uint32_t)_mm_extract_epi32(e, 3);
}

// Schedule words t..t+3 from the four groups before them.
static inline FAST_PATH("sha,sse4.1") __m128i NextSha1Words(__m128i w16, __m128i w12, __m128i w8, __m128i w4)
{
    return _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w16, w12), w8), w4);
}

// w[t] = w[t-3] ^ w[t-8] ^ w[t-14] ^ w[t-16]: SHA1MSG1 gives the t-16 and
// t-14 terms, and the last new word's t-3 term is the first new word. Only
// one shuffle stands between the newest group and the next: the first new
// word's other terms reach the last lane before w4 comes in, and w4's
// t-3 word goes to both lanes that need it (a chain of shifts here was as
// long as four steps' latency and held the steps back).
static inline FAST_PATH("sha,sse4.1") __m128i NextSha0Words(__m128i w16, __m128i w12, __m128i w8, __m128i w4)
{
    __m128i older = _mm_xor_si128(_mm_sha1msg1_epu32(w16, w12), w8);
    older = _mm_xor_si128(older, _mm_srli_si128(older, 12));
    return _mm_xor_si128(older, _mm_shuffle_epi32(w4, 0x92));  // lanes t-3, t-2, t-1, t-3
}

// Group g of four steps; then the words of group g + 4 take the place of its
// own in the ring of four registers, so the schedule runs ahead of the steps.
#define SHA1_GROUP(g, f, next)                                                          \
    {                                                                                   \
        __m128i withE = _mm_sha1nexte_epu32(before, w[(g) % 4]);                        \
        before = abcd;                                                                  \
        abcd = _mm_sha1rnds4_epu32(abcd, withE, f);                                     \
        if ((g) < 16)                                                                   \
            w[(g) % 4] = next(w[(g) % 4], w[((g) + 1) % 4], w[((g) + 2) % 4], w[((g) + 3) % 4]); \
    }
#define SHA1_FIVE(g, f, next) \
    SHA1_GROUP(g, f, next) SHA1_GROUP(g + 1, f, next) SHA1_GROUP(g + 2, f, next) SHA1_GROUP(g + 3, f, next) SHA1_GROUP(g + 4, f, next)

// The 80 steps of each block and the chaining adds; next is the schedule.
#define SHA1_BLOCKS(next)                                                                 \
    __m128i abcd, e;                                                                      \
    LoadSha1Chain(chain, abcd, e);                                                        \
    for (; blocks > 0; blocks--, data += BlockSize) {                                      \
        __m128i w[4];                                                                     \
        for (int g = 0; g < 4; g++)                                                       \
            w[g] = LoadWordsTopFirst(data + 16 * g);                                      \
        __m128i startAbcd = abcd, startE = e;                                             \
        __m128i before = abcd;                                                            \
        abcd = _mm_sha1rnds4_epu32(abcd, _mm_add_epi32(e, w[0]), 0);                      \
        w[0] = next(w[0], w[1], w[2], w[3]);                                              \
        SHA1_GROUP(1, 0, next) SHA1_GROUP(2, 0, next) SHA1_GROUP(3, 0, next) SHA1_GROUP(4, 0, next) \
        SHA1_FIVE(5, 1, next) SHA1_FIVE(10, 2, next) SHA1_FIVE(15, 3, next)               \
        e = _mm_sha1nexte_epu32(before, startE);                                          \
        abcd = _mm_add_epi32(abcd, startAbcd);                                            \
    }                                                                                     \
    StoreSha1Chain(chain, abcd, e);

FAST_PATH("sha,sse4.1") void Sha0BlocksShaNi(uint32_t* chain, const uint8_t* data, size_t blocks)
{
    SHA1_BLOCKS(NextSha0Words)
}

FAST_PATH("sha,sse4.1") void Sha1BlocksShaNi(uint32_t* chain, const uint8_t* data, size_t blocks)
{
    SHA1_BLOCKS(NextSha1Words)
}

// The chaining words A..H to and from the A B E F and C D G H registers.
static inline FAST_PATH("sha,sse4.1") void LoadSha256Chain(const uint32_t* chain, __m128i& abef, __m128i& cdgh)
{
    __m128i badc = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)chain), 0xB1);
    __m128i fehg = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)(chain + 4)), 0xB1);
    abef = _mm_unpacklo_epi64(fehg, badc);
    cdgh = _mm_unpackhi_epi64(fehg, badc);
}

static inline FAST_PATH("sha,sse4.1") void StoreSha256Chain(uint32_t* chain, __m128i abef, __m128i cdgh)
{
    _mm_storeu_si128((__m128i*)chain, _mm_shuffle_epi32(_mm_unpackhi_epi64(abef, cdgh), 0xB1));
    _mm_storeu_si128((__m128i*)(chain + 4), _mm_shuffle_epi32(_mm_unpacklo_epi64(abef, cdgh), 0xB1));
}

// Words t..t+3 from the four groups before: SHA256MSG1 adds sigma0 of t-15 to
// t-16, the t-7 words are added, SHA256MSG2 adds sigma1 of t-2 (the first
// two new words feed the last two).
static inline FAST_PATH("sha,sse4.1") __m128i NextSha256Words(__m128i w16, __m128i w12, __m128i w8, __m128i w4)
{
    __m128i words = _mm_add_epi32(_mm_sha256msg1_epu32(w16, w12), _mm_alignr_epi8(w4, w8, 4));
    return _mm_sha256msg2_epu32(words, w4);
}

// Group g of four steps, two SHA256RNDS2; then the words of group g + 4 take
// the place of its own in the ring of four registers.
#define SHA256_GROUP(g)                                                                           \
    {                                                                                             \
        __m128i wk = _mm_add_epi32(w[(g) % 4], _mm_load_si128((const __m128i*)(Sha256RoundConstants + 4 * (g)))); \
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);                                             \
        abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));                    \
        if ((g) < 12)                                                                             \
            w[(g) % 4] = NextSha256Words(w[(g) % 4], w[((g) + 1) % 4], w[((g) + 2) % 4], w[((g) + 3) % 4]); \
    }
#define SHA256_FOUR(g) SHA256_GROUP(g) SHA256_GROUP(g + 1) SHA256_GROUP(g + 2) SHA256_GROUP(g + 3)

FAST_PATH("sha,sse4.1") void Sha256BlocksShaNi(uint32_t* chain, const uint8_t* data, size_t blocks)
{
    __m128i abef, cdgh;
    LoadSha256Chain(chain, abef, cdgh);
    for (; blocks > 0; blocks--, data += BlockSize) {
        __m128i w[4];
        for (int g = 0; g < 4; g++)
            w[g] = LoadWordsInOrder(data + 16 * g);
        __m128i startAbef = abef, startCdgh = cdgh;
        SHA256_FOUR(0) SHA256_FOUR(4) SHA256_FOUR(8) SHA256_FOUR(12)
        abef = _mm_add_epi32(abef, startAbef);
        cdgh = _mm_add_epi32(cdgh, startCdgh);
    }
    StoreSha256Chain(chain, abef, cdgh);
}
