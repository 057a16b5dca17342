// BLAKE3 over several inputs at once: SSE4.1 hashes four, AVX2 eight and
// AVX-512 sixteen, each input in its own lane. Word i of the state is one register holding word i
// of every input's state, so G runs as in the portable code, on all lanes.
// The blocks are read row by row (one input's 64 bytes) and transposed into
// those registers; the chaining values are transposed back at the end. Each
// block step also asks for the same block of the next batch of inputs, which
// lie on other memory pages than the processor's own prefetching follows.
// GCC 12's AVX-512 intrinsics start their results from an undefined register
// value, which its own uninitialised-value warnings then report at the
// header's lines; they are quieted for the header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#include "blake3.h"
#include "blake3_nodes.h"
#include "compress_blocks.h"
#include "cpu_features.h"
#include "fast_paths.h"

enum { SseLanes = 4, AvxLanes = 8, Avx512Lanes = 16 };

// ---- SSE4.1 ----

static inline FAST_PATH("sse4.1") __m128i Add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
static inline FAST_PATH("sse4.1") __m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
static inline FAST_PATH("sse4.1") __m128i Rotate16(__m128i x)
{
    return _mm_shuffle_epi8(x, _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
}
static inline FAST_PATH("sse4.1") __m128i Rotate12(__m128i x) { return _mm_or_si128(_mm_srli_epi32(x, 12), _mm_slli_epi32(x, 20)); }
static inline FAST_PATH("sse4.1") __m128i Rotate8(__m128i x)
{
    return _mm_shuffle_epi8(x, _mm_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12));
}
static inline FAST_PATH("sse4.1") __m128i Rotate7(__m128i x) { return _mm_or_si128(_mm_srli_epi32(x, 7), _mm_slli_epi32(x, 25)); }

// Rows r[0..3] of four words become columns.
static inline FAST_PATH("sse4.1") void Transpose4(__m128i r[4])
{
    __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpackhi_epi32(r[0], r[1]);
    __m128i t2 = _mm_unpacklo_epi32(r[2], r[3]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
    r[0] = _mm_unpacklo_epi64(t0, t2);
    r[1] = _mm_unpackhi_epi64(t0, t2);
    r[2] = _mm_unpacklo_epi64(t1, t3);
    r[3] = _mm_unpackhi_epi64(t1, t3);
}

// ---- AVX2 ----

static inline FAST_PATH("avx2") __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
static inline FAST_PATH("avx2") __m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
static inline FAST_PATH("avx2") __m256i Rotate16(__m256i x)
{
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13,
                                                   2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
}
static inline FAST_PATH("avx2") __m256i Rotate12(__m256i x) { return _mm256_or_si256(_mm256_srli_epi32(x, 12), _mm256_slli_epi32(x, 20)); }
static inline FAST_PATH("avx2") __m256i Rotate8(__m256i x)
{
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12,
                                                   1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12));
}
static inline FAST_PATH("avx2") __m256i Rotate7(__m256i x) { return _mm256_or_si256(_mm256_srli_epi32(x, 7), _mm256_slli_epi32(x, 25)); }

// Rows r[0..7] of eight words become columns.
static inline FAST_PATH("avx2") void Transpose8(__m256i r[8])
{
    __m256i t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    for (int i = 0; i < 4; i++) {
        r[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
    }
}

// ---- AVX-512 ----

static inline FAST_PATH("avx512f") __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
static inline FAST_PATH("avx512f") __m512i Xor(__m512i a, __m512i b) { return _mm512_xor_si512(a, b); }
static inline FAST_PATH("avx512f") __m512i Rotate16(__m512i x) { return _mm512_ror_epi32(x, 16); }
static inline FAST_PATH("avx512f") __m512i Rotate12(__m512i x) { return _mm512_ror_epi32(x, 12); }
static inline FAST_PATH("avx512f") __m512i Rotate8(__m512i x) { return _mm512_ror_epi32(x, 8); }
static inline FAST_PATH("avx512f") __m512i Rotate7(__m512i x) { return _mm512_ror_epi32(x, 7); }

// Rows r[0..15] of sixteen words become columns: within each 128-bit lane as
// in Transpose4, then the lanes of each group of four registers as a 4 x 4.
static inline FAST_PATH("avx512f") void Transpose16(__m512i r[16])
{
    __m512i t[16], u[16];
    for (int i = 0; i < 16; i += 2) {
        t[i] = _mm512_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm512_unpackhi_epi32(r[i], r[i + 1]);
    }
    for (int i = 0; i < 16; i += 4) {
        u[i] = _mm512_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm512_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm512_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm512_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    // u[4g + k], lane L: word 4L + k of rows 4g..4g+3.
    for (int k = 0; k < 4; k++) {
        __m512i abLow = _mm512_shuffle_i32x4(u[k], u[4 + k], _MM_SHUFFLE(1, 0, 1, 0));
        __m512i abHigh = _mm512_shuffle_i32x4(u[k], u[4 + k], _MM_SHUFFLE(3, 2, 3, 2));
        __m512i cdLow = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], _MM_SHUFFLE(1, 0, 1, 0));
        __m512i cdHigh = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], _MM_SHUFFLE(3, 2, 3, 2));
        r[k] = _mm512_shuffle_i32x4(abLow, cdLow, _MM_SHUFFLE(2, 0, 2, 0));
        r[4 + k] = _mm512_shuffle_i32x4(abLow, cdLow, _MM_SHUFFLE(3, 1, 3, 1));
        r[8 + k] = _mm512_shuffle_i32x4(abHigh, cdHigh, _MM_SHUFFLE(2, 0, 2, 0));
        r[12 + k] = _mm512_shuffle_i32x4(abHigh, cdHigh, _MM_SHUFFLE(3, 1, 3, 1));
    }
}

// ---- the rounds, for any width ----

#define LANES_G(a, b, c, d, x, y)                                 \
    v[a] = Add(Add(v[a], v[b]), x); v[d] = Rotate16(Xor(v[d], v[a])); \
    v[c] = Add(v[c], v[d]);         v[b] = Rotate12(Xor(v[b], v[c])); \
    v[a] = Add(Add(v[a], v[b]), y); v[d] = Rotate8(Xor(v[d], v[a]));  \
    v[c] = Add(v[c], v[d]);         v[b] = Rotate7(Xor(v[b], v[c]));

// A loop rather than seven copies: the schedule's indices then come from the
// table at run time, and the message from memory, at no cost in speed (the
// loads wait on nothing) and at a fraction of the code.
#define LANES_ROUND(r)                                                                    \
    {                                                                                     \
        const uint8_t* s = Blake3Order.word[r];                                           \
        LANES_G(0, 4, 8, 12, m[s[0]], m[s[1]]) LANES_G(1, 5, 9, 13, m[s[2]], m[s[3]])     \
        LANES_G(2, 6, 10, 14, m[s[4]], m[s[5]]) LANES_G(3, 7, 11, 15, m[s[6]], m[s[7]])   \
        LANES_G(0, 5, 10, 15, m[s[8]], m[s[9]]) LANES_G(1, 6, 11, 12, m[s[10]], m[s[11]]) \
        LANES_G(2, 7, 8, 13, m[s[12]], m[s[13]]) LANES_G(3, 4, 9, 14, m[s[14]], m[s[15]]) \
    }

#define LANES_ROUNDS _Pragma("GCC unroll 1") for (int r = 0; r < Blake3Rounds; r++) LANES_ROUND(r)

// What each width does its own way: fill a register's lanes with one word or
// with words from memory, load one block of every input into the sixteen
// message registers (asking for the next batch's on the way), and store the
// lanes' chaining values.
static inline FAST_PATH("sse4.1") void Broadcast(__m128i& x, uint32_t word) { x = _mm_set1_epi32((int)word); }
static inline FAST_PATH("avx2") void Broadcast(__m256i& x, uint32_t word) { x = _mm256_set1_epi32((int)word); }
static inline FAST_PATH("avx512f") void Broadcast(__m512i& x, uint32_t word) { x = _mm512_set1_epi32((int)word); }
static inline FAST_PATH("sse4.1") void LoadLanes(__m128i& x, const uint32_t* words) { x = _mm_loadu_si128((const __m128i*)words); }
static inline FAST_PATH("avx2") void LoadLanes(__m256i& x, const uint32_t* words) { x = _mm256_loadu_si256((const __m256i*)words); }
static inline FAST_PATH("avx512f") void LoadLanes(__m512i& x, const uint32_t* words) { x = _mm512_loadu_si512(words); }

static inline FAST_PATH("sse4.1") void LoadBlocks(__m128i m[16], const uint8_t* data, size_t stride)
{
    for (int group = 0; group < 4; group++) {
        for (int lane = 0; lane < SseLanes; lane++)
            m[4 * group + lane] = _mm_loadu_si128((const __m128i*)(data + lane * stride + 16 * group));
        Transpose4(m + 4 * group);
    }
}

static inline FAST_PATH("avx2") void LoadBlocks(__m256i m[16], const uint8_t* data, size_t stride)
{
    for (int lane = 0; lane < AvxLanes; lane++)
        _mm_prefetch((const char*)(data + (AvxLanes + lane) * stride), _MM_HINT_T0);
    for (int half = 0; half < 2; half++) {
        for (int lane = 0; lane < AvxLanes; lane++)
            m[8 * half + lane] = _mm256_loadu_si256((const __m256i*)(data + lane * stride + 32 * half));
        Transpose8(m + 8 * half);
    }
}

static inline FAST_PATH("avx512f") void LoadBlocks(__m512i m[16], const uint8_t* data, size_t stride)
{
    for (int lane = 0; lane < Avx512Lanes; lane++) {
        _mm_prefetch((const char*)(data + (Avx512Lanes + lane) * stride), _MM_HINT_T0);
        m[lane] = _mm512_loadu_si512(data + lane * stride);
    }
    Transpose16(m);
}

static inline FAST_PATH("sse4.1") void StoreChainingValues(__m128i h[8], uint32_t* out)
{
    Transpose4(h);
    Transpose4(h + 4);
    for (int lane = 0; lane < SseLanes; lane++) {
        _mm_storeu_si128((__m128i*)(out + 8 * lane), h[lane]);
        _mm_storeu_si128((__m128i*)(out + 8 * lane + 4), h[4 + lane]);
    }
}

static inline FAST_PATH("avx2") void StoreChainingValues(__m256i h[8], uint32_t* out)
{
    Transpose8(h);
    for (int lane = 0; lane < AvxLanes; lane++)
        _mm256_storeu_si256((__m256i*)(out + 8 * lane), h[lane]);
}

// As rows of sixteen words, of which the first eight count.
static inline FAST_PATH("avx512f") void StoreChainingValues(__m512i h[8], uint32_t* out)
{
    __m512i rows[16];
    for (int i = 0; i < 8; i++) {
        rows[i] = h[i];
        rows[8 + i] = _mm512_setzero_si512();
    }
    Transpose16(rows);
    for (int lane = 0; lane < Avx512Lanes; lane++)
        _mm256_storeu_si256((__m256i*)(out + 8 * lane), _mm512_castsi512_si256(rows[lane]));
}

// `lanes` inputs of `stride` bytes each, in registers of type V.
#define HASH_LANES(V, lanes)                                                                      \
    V h[8], iv[4], counterLow, counterHigh, blockLength;                                          \
    for (int i = 0; i < 8; i++)                                                                   \
        Broadcast(h[i], Sha256Initial[i]);                                                        \
    for (int i = 0; i < 4; i++)                                                                   \
        Broadcast(iv[i], Sha256Initial[i]);                                                       \
    Broadcast(blockLength, Blake3BlockSize);                                                      \
    uint32_t low[lanes], high[lanes];                                                             \
    for (int lane = 0; lane < (lanes); lane++) {                                                  \
        uint64_t laneCounter = counter + (uint64_t)lane * counterStep;                            \
        low[lane] = (uint32_t)laneCounter;                                                        \
        high[lane] = (uint32_t)(laneCounter >> 32);                                               \
    }                                                                                             \
    LoadLanes(counterLow, low);                                                                   \
    LoadLanes(counterHigh, high);                                                                 \
    for (uint32_t b = 0; b < blocks; b++) {                                                       \
        V m[16], blockFlags;                                                                      \
        LoadBlocks(m, data + (size_t)Blake3BlockSize * b, stride);                                \
        Broadcast(blockFlags, flags | (b == 0 ? firstFlags : 0) | (b + 1 == blocks ? lastFlags : 0)); \
        V v[16] = {h[0], h[1], h[2],  h[3],  h[4],       h[5],        h[6],        h[7],          \
                   iv[0], iv[1], iv[2], iv[3], counterLow, counterHigh, blockLength, blockFlags};  \
        LANES_ROUNDS                                                                              \
        for (int i = 0; i < 8; i++)                                                               \
            h[i] = Xor(v[i], v[i + 8]);                                                           \
    }                                                                                             \
    StoreChainingValues(h, out);

#define LANES_ARGUMENTS                                                                           \
    const uint8_t *data, size_t stride, uint32_t blocks, uint64_t counter, uint32_t counterStep, \
        uint32_t flags, uint32_t firstFlags, uint32_t lastFlags, uint32_t *out

static FAST_PATH("sse4.1") void HashFour(LANES_ARGUMENTS) { HASH_LANES(__m128i, SseLanes) }
static FAST_PATH("avx2") void HashEight(LANES_ARGUMENTS) { HASH_LANES(__m256i, AvxLanes) }
static FAST_PATH("avx512f") void HashSixteen(LANES_ARGUMENTS) { HASH_LANES(__m512i, Avx512Lanes) }

// Whole batches of `lanes` inputs, then what is left over to `rest`, the next
// narrower form.
#define IN_BATCHES(lanes, batch, rest)                                                        \
    size_t stride = (size_t)blocks * Blake3BlockSize;                                         \
    for (; count >= (lanes); count -= (lanes)) {                                              \
        batch(data, stride, blocks, counter, counterStep, flags, firstFlags, lastFlags, out); \
        data += (lanes) * stride;                                                             \
        counter += (lanes) * counterStep;                                                     \
        out += 8 * (lanes);                                                                   \
    }                                                                                         \
    rest(data, count, blocks, counter, counterStep, flags, firstFlags, lastFlags, out);

#define MANY_ARGUMENTS                                                                        \
    const uint8_t *data, size_t count, uint32_t blocks, uint64_t counter, uint32_t counterStep, \
        uint32_t flags, uint32_t firstFlags, uint32_t lastFlags, uint32_t *out

FAST_PATH("sse4.1") void HashBlake3ManySse41(MANY_ARGUMENTS) { IN_BATCHES(SseLanes, HashFour, HashBlake3ManyPortable) }
FAST_PATH("avx2") void HashBlake3ManyAvx2(MANY_ARGUMENTS) { IN_BATCHES(AvxLanes, HashEight, HashBlake3ManySse41) }
FAST_PATH("avx512f") void HashBlake3ManyAvx512(MANY_ARGUMENTS) { IN_BATCHES(Avx512Lanes, HashSixteen, HashBlake3ManyAvx2) }
