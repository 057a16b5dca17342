// Small helpers shared by the digest tests.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "digest.h"

// The results of "abc", in DigestTable order, written out rather than computed.
const char* const kAbcResults[DigestCount] = {
    "024D0127", "9738", "514A", "352441C2", "648CBB73",
    "DA853B0D3F88D99B30283A69E6DED6BB", "A448017AAF21D8525FC10AE87AA6729D",
    "900150983CD24FB0D6963F7D28E17F72", "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880",
    "A9993E364706816ABA3E25717850C26C9CD0D89D",
    "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
};

// The results of empty input, in DigestTable order: CRC32 and CRC32b are equal.
const char* const kEmptyResults[DigestCount] = {
    "00000001", "0000", "FFFF", "00000000", "00000000",
    "8350E5A3E24C153DF2275C9F80692773", "31D6CFE0D16AE931B73C59D7E0C089C0",
    "D41D8CD98F00B204E9800998ECF8427E", "F96CEA198AD1DD5617AC084A3D92C6107708C0EF",
    "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
    "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
};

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
