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

struct DigestPaths {
    uint32_t features;      // the CpuFeature bits in use
    ChecksumPath adler32, crc16, crc16Ccitt, crc32, crc32b;
    BlockPath sha0, sha1, sha256;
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
