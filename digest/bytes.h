// Byte-order loads and stores and the rotation, shared by the message digests.
// Written with shifts so they give the same bytes on any host; the compilers
// turn them into single moves and byte swaps.
#pragma once
#include <stdint.h>

static inline uint32_t LoadLe32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static inline uint32_t LoadBe32(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

static inline void StoreLe32(uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
    p[2] = (uint8_t)(value >> 16);
    p[3] = (uint8_t)(value >> 24);
}

static inline void StoreBe32(uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t)(value >> 24);
    p[1] = (uint8_t)(value >> 16);
    p[2] = (uint8_t)(value >> 8);
    p[3] = (uint8_t)value;
}

static inline uint64_t LoadLe64(const uint8_t* p)
{
    return (uint64_t)LoadLe32(p) | ((uint64_t)LoadLe32(p + 4) << 32);
}

static inline uint64_t LoadBe64(const uint8_t* p)
{
    return ((uint64_t)LoadBe32(p) << 32) | (uint64_t)LoadBe32(p + 4);
}

static inline void StoreLe64(uint8_t* p, uint64_t value)
{
    StoreLe32(p, (uint32_t)value);
    StoreLe32(p + 4, (uint32_t)(value >> 32));
}

static inline void StoreBe64(uint8_t* p, uint64_t value)
{
    StoreBe32(p, (uint32_t)(value >> 32));
    StoreBe32(p + 4, (uint32_t)value);
}

static inline uint32_t RotateLeft(uint32_t x, int n)  { return (x << n) | (x >> (32 - n)); }
static inline uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
static inline uint64_t RotateRight64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }
