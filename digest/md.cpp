// MD2 (RFC 1319), MD4 (RFC 1320) and MD5 (RFC 1321).
#include <string.h>
#include "blocks.h"
#include "compress_blocks.h"
#include "digest.h"
#include "digest_state.h"

Md2State Md2Work;
Md4State Md4Work;
Md5State Md5Work;

// The MD2 permutation of RFC 1319, built from the digits of pi.
static constexpr uint8_t Md2Substitution[256] = {
     41,  46,  67, 201, 162, 216, 124,   1,  61,  54,  84, 161, 236, 240,   6,  19,
     98, 167,   5, 243, 192, 199, 115, 140, 152, 147,  43, 217, 188,  76, 130, 202,
     30, 155,  87,  60, 253, 212, 224,  22, 103,  66, 111,  24, 138,  23, 229,  18,
    190,  78, 196, 214, 218, 158, 222,  73, 160, 251, 245, 142, 187,  47, 238, 122,
    169, 104, 121, 145,  21, 178,   7,  63, 148, 194,  16, 137,  11,  34,  95,  33,
    128, 127,  93, 154,  90, 144,  50,  39,  53,  62, 204, 231, 191, 247, 151,   3,
    255,  25,  48, 179,  72, 165, 181, 209, 215,  94, 146,  42, 172,  86, 170, 198,
     79, 184,  56, 210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116,   4, 241,
     69, 157, 112,  89, 100, 113, 135,  32, 134,  91, 207, 101, 230,  45, 168,   2,
     27,  96,  37, 173, 174, 176, 185, 246,  28,  70,  97, 105,  52,  64, 126,  15,
     85,  71, 163,  35, 221,  81, 175,  58, 195,  92, 249, 206, 186, 197, 234,  38,
     44,  83,  13, 110, 133,  40, 132,   9, 211, 223, 205, 244,  65, 129,  77,  82,
    106, 220,  55, 200, 108, 193, 171, 250,  36, 225, 123,   8,  12, 189, 177,  74,
    120, 136, 149, 139, 227,  99, 232, 109, 233, 203, 213, 254,  59,   0,  29,  57,
    242, 239, 183,  14, 102,  88, 208, 228, 166, 119, 114, 248, 235, 117,  75,  10,
     49,  68,  80, 180, 143, 237,  31,  26, 219, 153, 141,  51, 159,  17, 131,  20,
};

enum { Md2Passes = 18 };

// ---- MD2 ----

static void Md2Init()
{
    memset(&Md2Work, 0, sizeof Md2Work);
}

// The eighteen passes are one chain of 864 dependent look-ups per block: step
// k is t = x[k] ^ S[t], and its result is the next step's index. That chain,
// not the instruction count, bounds MD2's speed. Two steps in a row,
// t2 = x[k+1] ^ S[x[k] ^ S[t0]], are one look-up in a table of S applied
// twice, Md2Pairs[x[k]][t0] = S[x[k] ^ S[t0]], which halves the chain; the
// byte in between, x[k] ^ S[t0], is computed beside it for the work array.
struct Md2PairTable {
    uint8_t entry[256][256];
};

// Built before main, so every thread finds it whole; 64 KiB of the program
// file less than a constant table.
static Md2PairTable Md2Pairs;

struct Md2PairBuilder {
    Md2PairBuilder()
    {
        for (int b = 0; b < 256; b++)
            for (int t = 0; t < 256; t++)
                Md2Pairs.entry[b][t] = Md2Substitution[b ^ Md2Substitution[t]];
    }
};

static Md2PairBuilder BuildMd2PairsAtStart;

// The pair table is larger than the first-level cache, and a look-up that
// misses stalls the chain. Its row is known long before its column: row k of
// a pass is the old byte k. So each pair asks for the four cache lines of the
// row three pairs ahead, reaching into the next pass's first rows at the end.
#define MD2_PREFETCH_DISTANCE 6
#define MD2_PREFETCH_ROW(from, to, k)                                                      \
    {                                                                                      \
        const uint8_t* row = Md2Pairs.entry[(k) + MD2_PREFETCH_DISTANCE < Md2WorkSize      \
                                                ? from[(k) + MD2_PREFETCH_DISTANCE]        \
                                                : to[(k) + MD2_PREFETCH_DISTANCE - Md2WorkSize]]; \
        __builtin_prefetch(row);                                                           \
        __builtin_prefetch(row + 64);                                                      \
        __builtin_prefetch(row + 128);                                                     \
        __builtin_prefetch(row + 192);                                                     \
    }

// A pass reads the old bytes from one array and writes the new ones to the
// other, so no step reads back what it has just stored. The arrays hold each
// byte in a 32-bit word: with byte operands the compiler would xor in an
// 8-bit register and then widen it for the next index, a step more on the chain.
#define MD2_PAIR(from, to, k)                                   \
    {                                                           \
        MD2_PREFETCH_ROW(from, to, k)                           \
        uint32_t first = from[k] ^ Md2Substitution[t];          \
        t = from[k + 1] ^ Md2Pairs.entry[from[k]][t];           \
        to[k] = first;                                          \
        to[k + 1] = t;                                          \
    }
#define MD2_FOUR(from, to, k) MD2_PAIR(from, to, k) MD2_PAIR(from, to, k + 2)
#define MD2_PASS(from, to)                                                                      \
    MD2_FOUR(from, to, 0) MD2_FOUR(from, to, 4) MD2_FOUR(from, to, 8) MD2_FOUR(from, to, 12)    \
    MD2_FOUR(from, to, 16) MD2_FOUR(from, to, 20) MD2_FOUR(from, to, 24) MD2_FOUR(from, to, 28) \
    MD2_FOUR(from, to, 32) MD2_FOUR(from, to, 36) MD2_FOUR(from, to, 40) MD2_FOUR(from, to, 44)

// The checksum step of the RFC's reference code: the substituted value is
// xored into the checksum byte, not stored over it.
#define MD2_SUM(j) l = checksum[j] ^ Md2Substitution[x[Md2BlockSize + (j)] ^ l]; checksum[j] = (uint8_t)l;

void Md2CompressBlocks(uint8_t work[Md2WorkSize], uint8_t checksum[Md2BlockSize], const uint8_t* data,
                       size_t blocks)
{
    uint32_t x[Md2WorkSize], other[Md2WorkSize];
    for (int k = 0; k < Md2BlockSize; k++)
        x[k] = work[k];
    for (; blocks > 0; blocks--, data += Md2BlockSize) {
        for (int j = 0; j < Md2BlockSize; j++) {
            x[Md2BlockSize + j] = data[j];
            x[2 * Md2BlockSize + j] = data[j] ^ x[j];
        }
        uint32_t l = checksum[Md2BlockSize - 1];
        for (int j = 0; j < Md2BlockSize; j += 4) {
            MD2_SUM(j) MD2_SUM(j + 1) MD2_SUM(j + 2) MD2_SUM(j + 3)
        }
        // After pass r the chain goes on from t + r; two passes per turn, so the
        // arrays are back in place at the end.
        uint32_t t = 0;
        for (uint32_t r = 0; r < Md2Passes; r += 2) {
            MD2_PASS(x, other)
            t = (t + r) & 0xFF;
            MD2_PASS(other, x)
            t = (t + r + 1) & 0xFF;
        }
    }
    for (int k = 0; k < Md2WorkSize; k++)
        work[k] = (uint8_t)x[k];
}

static void Md2Compress()
{
    Md2CompressBlocks(Md2Work.work, Md2Work.checksum, Md2Work.work + Md2BlockSize, 1);
}

static void Md2Update(const uint8_t* data, uint32_t length)
{
    while (length > 0) {
        uint32_t room = Md2BlockSize - Md2Work.fill;
        uint32_t n = length < room ? length : room;
        memcpy(Md2Work.work + Md2BlockSize + Md2Work.fill, data, n);
        Md2Work.fill += n;
        data += n;
        length -= n;
        if (Md2Work.fill == Md2BlockSize) {
            Md2Compress();
            Md2Work.fill = 0;
        }
    }
}

void Md2FinishBlocks(uint8_t work[Md2WorkSize], uint8_t checksum[Md2BlockSize], uint8_t block[Md2BlockSize],
                     uint32_t fill)
{
    uint32_t pad = Md2BlockSize - fill;
    memset(block + fill, (int)pad, pad);
    Md2CompressBlocks(work, checksum, block, 1);
    memcpy(block, checksum, Md2BlockSize);
    Md2CompressBlocks(work, checksum, block, 1);
}

static const uint8_t* Md2Final()
{
    Md2FinishBlocks(Md2Work.work, Md2Work.checksum, Md2Work.work + Md2BlockSize, Md2Work.fill);
    return Md2Work.work;
}

const uint8_t* Md2Core(const uint8_t* data, uint32_t length, uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3)
{
    Md2Init();
    memcpy(Md2Work.work, &s0, 4);
    memcpy(Md2Work.work + 4, &s1, 4);
    memcpy(Md2Work.work + 8, &s2, 4);
    memcpy(Md2Work.work + 12, &s3, 4);
    Md2Update(data, length);
    return Md2Final();
}

// ---- MD4 and MD5: the same block handling, different compressions ----

// F picks y or z by x; G, the majority, is y & z where y and z agree and x
// where they differ: two terms without a common bit, so also their sum, and
// the term without x, the newest word, joins the step's sum before x is known.
static uint32_t Md4F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
static uint32_t Md4G(uint32_t x, uint32_t y, uint32_t z) { return (y & z) + (x & (y ^ z)); }
static uint32_t Md4H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

#define MD4_STEP(f, a, b, c, d, k, s, constant) a = RotateLeft(a + f(b, c, d) + w[k] + constant, s);
#define MD4_ROUND1(k) \
    MD4_STEP(Md4F, a, b, c, d, k, 3, 0) MD4_STEP(Md4F, d, a, b, c, k + 1, 7, 0) \
    MD4_STEP(Md4F, c, d, a, b, k + 2, 11, 0) MD4_STEP(Md4F, b, c, d, a, k + 3, 19, 0)
#define MD4_ROUND2(k) \
    MD4_STEP(Md4G, a, b, c, d, k, 3, 0x5A827999) MD4_STEP(Md4G, d, a, b, c, k + 4, 5, 0x5A827999) \
    MD4_STEP(Md4G, c, d, a, b, k + 8, 9, 0x5A827999) MD4_STEP(Md4G, b, c, d, a, k + 12, 13, 0x5A827999)
#define MD4_ROUND3(k0, k1, k2, k3) \
    MD4_STEP(Md4H, a, b, c, d, k0, 3, 0x6ED9EBA1) MD4_STEP(Md4H, d, a, b, c, k1, 9, 0x6ED9EBA1) \
    MD4_STEP(Md4H, c, d, a, b, k2, 11, 0x6ED9EBA1) MD4_STEP(Md4H, b, c, d, a, k3, 15, 0x6ED9EBA1)

// The sixteen message words, little-endian.
static inline void LoadMdWords(uint32_t w[16], const uint8_t* block)
{
    for (int i = 0; i < 16; i++)
        w[i] = LoadLe32(block + 4 * i);
}

COMPRESSION_STEPS Md4Steps(uint32_t* v, const uint8_t* block)
{
    uint32_t w[16];
    LoadMdWords(w, block);
    uint32_t &a = v[0], &b = v[1], &c = v[2], &d = v[3];
    MD4_ROUND1(0) MD4_ROUND1(4) MD4_ROUND1(8) MD4_ROUND1(12)
    MD4_ROUND2(0) MD4_ROUND2(1) MD4_ROUND2(2) MD4_ROUND2(3)
    MD4_ROUND3(0, 8, 4, 12) MD4_ROUND3(2, 10, 6, 14) MD4_ROUND3(1, 9, 5, 13) MD4_ROUND3(3, 11, 7, 15)
}

void Md4CompressBlocks(uint32_t chain[4], const uint8_t* data, size_t blocks)
{
    CompressEach<4, Md4Steps>(chain, data, blocks);
}

static const BlockRecord Md4Record = {Md4Work.block, &Md4Work.total, &Md4Work.fill, Md4Work.chain, 4,
                                      Md4CompressBlocks, &MdFamily};

const uint8_t* Md4Core(const uint8_t* data, uint32_t length, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const uint32_t start[4] = {a, b, c, d};
    return HashThroughBlock(Md4Record, start, data, length);
}

static uint32_t Md5F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// The two terms of G share no bit, so G is also their sum: the term without
// x, the newest word, joins the step's sum before x is known.
static uint32_t Md5G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) + (y & ~z); }
static uint32_t Md5H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
static uint32_t Md5I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

#define MD5_STEP(f, a, b, c, d, k, s, constant) a = b + RotateLeft(a + f(b, c, d) + w[k] + constant, s);
#define MD5_FOUR(f, k0, k1, k2, k3, s0, s1, s2, s3, t0, t1, t2, t3) \
    MD5_STEP(f, a, b, c, d, k0, s0, t0) MD5_STEP(f, d, a, b, c, k1, s1, t1) \
    MD5_STEP(f, c, d, a, b, k2, s2, t2) MD5_STEP(f, b, c, d, a, k3, s3, t3)

// The 64 constants are those of RFC 1321, the integer parts of 2^32 * |sin(i)|.
COMPRESSION_STEPS Md5Steps(uint32_t* v, const uint8_t* block)
{
    uint32_t w[16];
    LoadMdWords(w, block);
    uint32_t &a = v[0], &b = v[1], &c = v[2], &d = v[3];
    MD5_FOUR(Md5F,  0,  1,  2,  3, 7, 12, 17, 22, 0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE)
    MD5_FOUR(Md5F,  4,  5,  6,  7, 7, 12, 17, 22, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501)
    MD5_FOUR(Md5F,  8,  9, 10, 11, 7, 12, 17, 22, 0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE)
    MD5_FOUR(Md5F, 12, 13, 14, 15, 7, 12, 17, 22, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821)
    MD5_FOUR(Md5G,  1,  6, 11,  0, 5,  9, 14, 20, 0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA)
    MD5_FOUR(Md5G,  5, 10, 15,  4, 5,  9, 14, 20, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8)
    MD5_FOUR(Md5G,  9, 14,  3,  8, 5,  9, 14, 20, 0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED)
    MD5_FOUR(Md5G, 13,  2,  7, 12, 5,  9, 14, 20, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A)
    MD5_FOUR(Md5H,  5,  8, 11, 14, 4, 11, 16, 23, 0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C)
    MD5_FOUR(Md5H,  1,  4,  7, 10, 4, 11, 16, 23, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70)
    MD5_FOUR(Md5H, 13,  0,  3,  6, 4, 11, 16, 23, 0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05)
    MD5_FOUR(Md5H,  9, 12, 15,  2, 4, 11, 16, 23, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665)
    MD5_FOUR(Md5I,  0,  7, 14,  5, 6, 10, 15, 21, 0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039)
    MD5_FOUR(Md5I, 12,  3, 10,  1, 6, 10, 15, 21, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1)
    MD5_FOUR(Md5I,  8, 15,  6, 13, 6, 10, 15, 21, 0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1)
    MD5_FOUR(Md5I,  4, 11,  2,  9, 6, 10, 15, 21, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391)
}

void Md5CompressBlocks(uint32_t chain[4], const uint8_t* data, size_t blocks)
{
    CompressEach<4, Md5Steps>(chain, data, blocks);
}

static const BlockRecord Md5Record = {Md5Work.block, &Md5Work.total, &Md5Work.fill, Md5Work.chain, 4,
                                      Md5CompressBlocks, &MdFamily};

const uint8_t* Md5Core(const uint8_t* data, uint32_t length, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const uint32_t start[4] = {a, b, c, d};
    return HashThroughBlock(Md5Record, start, data, length);
}

DigestResult Md2Digest(const uint8_t* data, uint32_t length) { return DigestPointer(Md2Core(data, length, 0, 0, 0, 0)); }

DigestResult Md4Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(Md4Core(data, length, MdInitial[0], MdInitial[1], MdInitial[2], MdInitial[3]));
}

DigestResult Md5Digest(const uint8_t* data, uint32_t length)
{
    return DigestPointer(Md5Core(data, length, MdInitial[0], MdInitial[1], MdInitial[2], MdInitial[3]));
}
