// The compression of each message digest over whole blocks, shared by the
// one-shot cores and the streams: the one place a faster block function
// (processor instructions, chosen at run time) takes over. Each takes the
// chaining values, the blocks and their count; the caller does the gathering,
// padding and length. Also the standards' start values, named once.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { Md2BlockSize = 16, Md2WorkSize = 48, ShaRingSize = 64 };

// MD2 (RFC 1319): work is the 48-byte X (bytes 0-15 the state; after the call
// 16-47 hold the last block's pass results), checksum the running checksum.
// data may be work + 16.
void Md2CompressBlocks(uint8_t work[Md2WorkSize], uint8_t checksum[Md2BlockSize], const uint8_t* data,
                       size_t blocks);
// MD2's end: the last block (its first `fill` bytes in `block`) padded with
// bytes of the pad's length, then the checksum as one more block; the digest
// is then work's first 16 bytes. block may be work + 16.
void Md2FinishBlocks(uint8_t work[Md2WorkSize], uint8_t checksum[Md2BlockSize], uint8_t block[Md2BlockSize],
                     uint32_t fill);

// 64-byte blocks. MD4 and MD5 read little-endian words, the SHAs big-endian.
void Md4CompressBlocks(uint32_t chain[4], const uint8_t* data, size_t blocks);
void Md5CompressBlocks(uint32_t chain[4], const uint8_t* data, size_t blocks);
void Sha1CompressBlocks(uint32_t chain[5], const uint8_t* data, size_t blocks);

// SHA-0 keeps its 16-word schedule ring in `ring` (64 bytes, native word
// order), which may be the first block of data itself: each word is read
// before its slot is written.
void Sha0CompressBlocks(uint32_t chain[5], const uint8_t* data, size_t blocks, uint8_t ring[ShaRingSize]);

// SHA-256's scratch: the schedule ring, and a..h of the last block. SHA-224
// is SHA-256 from other start values.
void Sha256CompressBlocks(uint32_t chain[8], const uint8_t* data, size_t blocks, uint32_t schedule[16],
                          uint32_t work[8]);

// 128-byte blocks of 64-bit big-endian words: SHA-384 and SHA-512.
void Sha512CompressBlocks(uint64_t chain[8], const uint8_t* data, size_t blocks);

// Start values: those of RFC 1320/1321 (MD4, MD5), FIPS 180 (SHA-0, SHA-1)
// and FIPS 180-2 (SHA-256); MD2 starts from zeros.
static const uint32_t MdInitial[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
static const uint32_t ShaInitial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
static const uint32_t Sha256Initial[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                          0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
// SHA-224's (FIPS 180-4): the second 32 bits of the fractional parts of the
// square roots of the 9th to 16th primes.
static const uint32_t Sha224Initial[8] = {0xC1059ED8, 0x367CD507, 0x3070DD17, 0xF70E5939,
                                          0xFFC00B31, 0x68581511, 0x64F98FA7, 0xBEFA4FA4};
// SHA-512's (FIPS 180-4), which BLAKE2b takes as its IV; BLAKE3's IV is
// SHA-256's. SHA-384's: 64 bits of the square roots of the 9th to 16th primes.
static const uint64_t Sha512Initial[8] = {0x6A09E667F3BCC908, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B,
                                          0xA54FF53A5F1D36F1, 0x510E527FADE682D1, 0x9B05688C2B3E6C1F,
                                          0x1F83D9ABFB41BD6B, 0x5BE0CD19137E2179};
static const uint64_t Sha384Initial[8] = {0xCBBB9D5DC1059ED8, 0x629A292A367CD507, 0x9159015A3070DD17,
                                          0x152FECD8F70E5939, 0x67332667FFC00B31, 0x8EB44A8768581511,
                                          0xDB0C2E0D64F98FA7, 0x47B5481DBEFA4FA4};

// SHA-256's round constants (FIPS 180-2): the first 32 bits of the fractional
// parts of the cube roots of the first 64 primes. The portable compression
// indexes them with constants, so they become immediate operands; the SHA
// instructions load them four at a time, hence the alignment.
alignas(16) static const uint32_t Sha256RoundConstants[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

// SHA-384's and SHA-512's round constants (FIPS 180-4): the first 64 bits of
// the fractional parts of the cube roots of the first 80 primes.
alignas(32) static const uint64_t Sha512RoundConstants[80] = {
    0x428A2F98D728AE22, 0x7137449123EF65CD, 0xB5C0FBCFEC4D3B2F, 0xE9B5DBA58189DBBC,
    0x3956C25BF348B538, 0x59F111F1B605D019, 0x923F82A4AF194F9B, 0xAB1C5ED5DA6D8118,
    0xD807AA98A3030242, 0x12835B0145706FBE, 0x243185BE4EE4B28C, 0x550C7DC3D5FFB4E2,
    0x72BE5D74F27B896F, 0x80DEB1FE3B1696B1, 0x9BDC06A725C71235, 0xC19BF174CF692694,
    0xE49B69C19EF14AD2, 0xEFBE4786384F25E3, 0x0FC19DC68B8CD5B5, 0x240CA1CC77AC9C65,
    0x2DE92C6F592B0275, 0x4A7484AA6EA6E483, 0x5CB0A9DCBD41FBD4, 0x76F988DA831153B5,
    0x983E5152EE66DFAB, 0xA831C66D2DB43210, 0xB00327C898FB213F, 0xBF597FC7BEEF0EE4,
    0xC6E00BF33DA88FC2, 0xD5A79147930AA725, 0x06CA6351E003826F, 0x142929670A0E6E70,
    0x27B70A8546D22FFC, 0x2E1B21385C26C926, 0x4D2C6DFC5AC42AED, 0x53380D139D95B3DF,
    0x650A73548BAF63DE, 0x766A0ABB3C77B2A8, 0x81C2C92E47EDAEE6, 0x92722C851482353B,
    0xA2BFE8A14CF10364, 0xA81A664BBC423001, 0xC24B8B70D0F89791, 0xC76C51A30654BE30,
    0xD192E819D6EF5218, 0xD69906245565A910, 0xF40E35855771202A, 0x106AA07032BBD1B8,
    0x19A4C116B8D2D0C8, 0x1E376C085141AB53, 0x2748774CDF8EEB99, 0x34B0BCB5E19B48A8,
    0x391C0CB3C5C95A63, 0x4ED8AA4AE3418ACB, 0x5B9CCA4F7763E373, 0x682E6FF3D6B2B8A3,
    0x748F82EE5DEFB2FC, 0x78A5636F43172F60, 0x84C87814A1F0AB72, 0x8CC702081A6439EC,
    0x90BEFFFA23631E28, 0xA4506CEBDE82BDE9, 0xBEF9A3F7B2C67915, 0xC67178F2E372532B,
    0xCA273ECEEA26619C, 0xD186B8C721C0C207, 0xEADA7DD6CDE0EB1E, 0xF57D4F7FEE6ED178,
    0x06F067AA72176FBA, 0x0A637DC5A2C898A6, 0x113F9804BEF90DAE, 0x1B710B35131C471B,
    0x28DB77F523047D84, 0x32CAAB7B40C72493, 0x3C9EBE0A15C9BEBC, 0x431D67C49C100D4C,
    0x4CC5D4BECB3E42B6, 0x597F299CFC657E2A, 0x5FCB6FAB3AD6FAEC, 0x6C44198C4A475817,
};

// The checksums' start values (their cores chain: the start is the previous result).
enum : uint32_t { Adler32Start = 1, Crc16Start = 0, Crc16CcittStart = 0xFFFF, Crc32Start = 0, Crc32bStart = 0 };

// Adler-32's sums are kept modulo AdlerModulus. AdlerBlock is the largest n for
// which 255 * n * (n + 1) / 2 + (n + 1) * 65520 fits in 32 bits: B may run that
// many bytes before it must be reduced.
enum : uint32_t { AdlerModulus = 65521, AdlerBlock = 5552 };
