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

// SHA-256's scratch: the schedule ring, and a..h of the last block.
void Sha256CompressBlocks(uint32_t chain[8], const uint8_t* data, size_t blocks, uint32_t schedule[16],
                          uint32_t work[8]);

// Start values: those of RFC 1320/1321 (MD4, MD5), FIPS 180 (SHA-0, SHA-1)
// and FIPS 180-2 (SHA-256); MD2 starts from zeros.
static const uint32_t MdInitial[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
static const uint32_t ShaInitial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
static const uint32_t Sha256Initial[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                          0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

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

// The checksums' start values (their cores chain: the start is the previous result).
enum : uint32_t { Adler32Start = 1, Crc16Start = 0, Crc16CcittStart = 0xFFFF, Crc32Start = 0, Crc32bStart = 0 };

// Adler-32's sums are kept modulo AdlerModulus. AdlerBlock is the largest n for
// which 255 * n * (n + 1) / 2 + (n + 1) * 65520 fits in 32 bits: B may run that
// many bytes before it must be reduced.
enum : uint32_t { AdlerModulus = 65521, AdlerBlock = 5552 };
