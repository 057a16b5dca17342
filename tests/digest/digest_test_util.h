// Small helpers shared by the digest tests.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "digest.h"
#include "../support/known_answers.h"

// The bytes 0, 1, 2, ... (mod 256).
inline std::vector<uint8_t> CountingBytes(uint32_t length)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = (uint8_t)i;
    return bytes;
}

// Bytes from a fixed linear congruential sequence, so every run sees the same data.
inline std::vector<uint8_t> NoiseBytes(uint32_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; i++) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = (uint8_t)(seed >> 24);
    }
    return bytes;
}

inline std::string DigestHex(DigestResult result, uint32_t length)
{
    char text[LongestAlgorithmHex + 1];
    FormatDigestHex(result, length, text);
    return text;
}
