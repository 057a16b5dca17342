// Builds the CRC models from each CRC's parameters.
#include "crc_model.h"

// Indexed by CrcKind and filled by BuildCrcModels.
CrcModel CrcModels[CrcKindCount];

struct CrcParameters {
    int width;
    uint32_t polynomial;   // most significant bit first, without the top term
    bool reflected;
};

// The rows are in CrcKind order, because BuildCrcModels uses the same index for both arrays.
static const CrcParameters CrcParameterSet[CrcKindCount] = {
    {16, 0x8005, true},        // CRC-16/ARC
    {16, 0x1021, false},       // CRC-16/IBM-3740
    {32, 0x04C11DB7, true},    // CRC-32 of zlib
    {32, 0x04C11DB7, false},   // CRC-32/BZIP2
};

// Moves bit i to bit 31 - i; for example, 1 becomes 0x80000000.
static uint32_t Reflect32(uint32_t value)
{
    uint32_t result = 0;
    for (int i = 0; i < 32; i++)
        result |= ((value >> i) & 1) << (31 - i);
    return result;
}

// x^n mod P, most significant bit first, as a polynomial of degree < width.
static uint32_t PowerOfXMod(const CrcParameters& p, int n)
{
    // top is x^width. A 64-bit r holds the degree-width term before it is removed.
    uint64_t top = 1ull << p.width;
    uint64_t r = 1;
    for (int i = 0; i < n; i++) {
        // Shifting left multiplies by x. When the x^width term appears, xoring with top |
        // polynomial subtracts P. For example, width 16 and n = 16 give 0x8005; n = 0 gives 1.
        r <<= 1;
        if (r & top)
            r ^= top | p.polynomial;
    }
    return (uint32_t)r;
}

// See crc_fold.cpp for why a reflected lane takes x^(n + 31) and x^(n - 33).
static void BuildFoldPair(const CrcParameters& p, int distance, uint64_t* pair)
{
    if (p.reflected) {
        // The low half of a reflected lane holds the higher-order Ah, so keys[0] takes the larger
        // power. Most-significant-bit-first lanes hold Al in the low half, hence the opposite
        // order below.
        pair[0] = Reflect32(PowerOfXMod(p, distance + 31));
        pair[1] = Reflect32(PowerOfXMod(p, distance - 33));
    } else {
        pair[0] = PowerOfXMod(p, distance);
        pair[1] = PowerOfXMod(p, distance + 64);
    }
}

static void BuildCrcModel(const CrcParameters& p, CrcModel& model)
{
    uint32_t (*slices)[256] = model.slices;
    if (p.reflected) {
        // Lines the reflected polynomial up with the register's low bits: 0x8005 reflects to
        // 0xA0010000, shifted to 0xA001.
        uint32_t reflected = Reflect32(p.polynomial) >> (32 - p.width);
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t crc = i;
            for (int bit = 0; bit < 8; bit++)
                crc = (crc & 1) ? (crc >> 1) ^ reflected : crc >> 1;
            slices[0][i] = crc;
        }
        // One more zero byte: shift the register by 8 and run the byte shifted out through slice
        // 0.
        for (int k = 1; k < CrcSlices; k++)
            for (int i = 0; i < 256; i++)
                slices[k][i] = (slices[k - 1][i] >> 8) ^ slices[0][slices[k - 1][i] & 0xFF];
    } else {
        // Left-aligns the polynomial to match the register; for example, 0x1021 becomes
        // 0x10210000.
        uint32_t aligned = p.polynomial << (32 - p.width);
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t crc = i << 24;
            for (int bit = 0; bit < 8; bit++)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ aligned : crc << 1;
            slices[0][i] = crc;
        }
        for (int k = 1; k < CrcSlices; k++)
            for (int i = 0; i < 256; i++)
                slices[k][i] = (slices[k - 1][i] << 8) ^ slices[0][slices[k - 1][i] >> 24];
    }
    // fold512 drives the four-lane loop; fold128 merges the lanes and folds single lanes.
    BuildFoldPair(p, 512, model.fold512);
    BuildFoldPair(p, 128, model.fold128);
}

void BuildCrcModels()
{
    for (int kind = 0; kind < CrcKindCount; kind++)
        BuildCrcModel(CrcParameterSet[kind], CrcModels[kind]);
}
