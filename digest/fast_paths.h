// The digests' fast paths and the one choice among them. The choice is made
// once, before main, from what the processor has less what the environment
// variable of cpu_features.h turns off; tests choose again with
// ChooseDigestPaths. A null entry means the portable code.
#pragma once
#include <stddef.h>
#include <stdint.h>

// A checksum path takes what its Core takes and gives what it gives.
typedef uint32_t (*ChecksumPath)(const uint8_t* data, uint32_t length, uint32_t start);
// A compression path runs whole 64-byte blocks into the chaining values.
typedef void (*BlockPath)(uint32_t* chain, const uint8_t* data, size_t blocks);
// SHA-384's and SHA-512's runs whole 128-byte blocks into 64-bit chaining values.
typedef void (*Block64Path)(uint64_t* chain, const uint8_t* data, size_t blocks);
// BLAKE2b's takes what Blake2bCompressBlocks takes (blake2b.h).
typedef void (*Blake2bPath)(uint64_t* chain, const uint8_t* data, size_t blocks, uint64_t counter,
                            uint64_t finalFlag);
// BLAKE3's hashes many inputs at once, as HashBlake3Many (blake3_nodes.h).
typedef void (*Blake3ManyPath)(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter,
                               uint32_t counterStep, uint32_t flags, uint32_t firstFlags, uint32_t lastFlags,
                               uint32_t* out);

struct DigestPaths {
    uint32_t features;      // the CpuFeature bits in use
    ChecksumPath adler32, crc16, crc16Ccitt, crc32, crc32b;
    BlockPath sha0, sha1, sha256;
    Block64Path sha512;
    Blake2bPath blake2b;
    Blake3ManyPath blake3;
};

extern DigestPaths ChosenDigestPaths;

// Chooses the fastest path of each algorithm among those that the given
// features allow, and returns the features in use. Not while digests run.
uint32_t ChooseDigestPaths(uint32_t features);

uint32_t Adler32Ssse3(const uint8_t* data, uint32_t length, uint32_t start);
uint32_t Adler32Sse2(const uint8_t* data, uint32_t length, uint32_t start);
void Sha0BlocksShaNi(uint32_t* chain, const uint8_t* data, size_t blocks);
void Sha1BlocksShaNi(uint32_t* chain, const uint8_t* data, size_t blocks);
void Sha256BlocksShaNi(uint32_t* chain, const uint8_t* data, size_t blocks);
void Sha512BlocksAvx2(uint64_t* chain, const uint8_t* data, size_t blocks);
void Sha512BlocksAvx512(uint64_t* chain, const uint8_t* data, size_t blocks);
void Blake2bBlocksSse41(uint64_t* chain, const uint8_t* data, size_t blocks, uint64_t counter, uint64_t finalFlag);
void Blake2bBlocksAvx2(uint64_t* chain, const uint8_t* data, size_t blocks, uint64_t counter, uint64_t finalFlag);
void Blake2bBlocksAvx512(uint64_t* chain, const uint8_t* data, size_t blocks, uint64_t counter, uint64_t finalFlag);
void HashBlake3ManySse41(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter, uint32_t counterStep,
                         uint32_t flags, uint32_t firstFlags, uint32_t lastFlags, uint32_t* out);
void HashBlake3ManyAvx2(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter, uint32_t counterStep,
                        uint32_t flags, uint32_t firstFlags, uint32_t lastFlags, uint32_t* out);
void HashBlake3ManyAvx512(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter,
                          uint32_t counterStep, uint32_t flags, uint32_t firstFlags, uint32_t lastFlags,
                          uint32_t* out);
