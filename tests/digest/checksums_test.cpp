/*
 * Tests the five checksums three ways: against known answers matched by label, each CRC against a
 * slow bitwise computation from its parameter set, and Adler-32 against a plain modular reference.
 * It also checks that each core, given the one-shot result over a prefix as its start value,
 * finishes with the one-shot result over the whole input. Finally, empty input with a null pointer
 * must give each algorithm's empty-input value.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "digest.h"
#include "digest_test_util.h"

namespace {

// As the report names them, which is how the known answers name them.
struct NamedChecksum {
    const char* label;
    DigestFunction function;
};

const NamedChecksum kChecksums[] = {
    {"Adler32", Adler32Checksum}, {"CRC16", Crc16Checksum}, {"CRC16CCITT", Crc16CcittChecksum},
    {"CRC32", Crc32Checksum}, {"CRC32b", Crc32bChecksum},
};

// Empty input, "abc" and the check string "123456789" of all five.
TEST(Checksums, KnownValues)
{
    int checked = 0;
    for (const KnownAnswer& answer : kKnownAnswers)
        for (const NamedChecksum& checksum : kChecksums)
            if (strcmp(answer.label, checksum.label) == 0) {
                std::string input = KnownInput(answer);
                const uint8_t* data = reinterpret_cast<const uint8_t*>(input.data());
                // The expected hex text is parsed as base 16 and compared with the numeric result.
                EXPECT_EQ(strtoul(answer.hex, nullptr, 16), checksum.function(data, input.size()).value)
                    << checksum.label << " of \"" << input << "\"";
                checked++;
            }
    // Five checksums times three known inputs each; a label that matches nothing lowers the count
    // and fails here.
    EXPECT_EQ(15, checked);
}

// A CRC computed bit by bit straight from its published parameter set,
// sharing nothing with the table-driven code.
struct CrcParameters {
    const char* name;
    DigestFunction function;
    int width;
    uint32_t polynomial, init;
    bool reflected;
    uint32_t xorOut;
};

// Reverses the low width bits and drops any above them, so Reflect(0x01, 8) is 0x80.
uint32_t Reflect(uint32_t value, int width)
{
    uint32_t result = 0;
    for (int i = 0; i < width; i++)
        if (value & (1u << i))
            result |= 1u << (width - 1 - i);
    return result;
}

// Shifts the register most significant bit first. For reflected sets it reflects each input byte
// and the final register, leaving the polynomial unreflected.
uint32_t BitwiseCrc(const CrcParameters& p, const std::vector<uint8_t>& data)
{
    // Computed in 64 bits so that a width of 32 gives a mask of 0xFFFFFFFF instead of an undefined
    // 32-bit shift.
    uint64_t mask = (1ull << p.width) - 1;
    uint64_t top = 1ull << (p.width - 1);
    uint64_t crc = p.init;
    for (uint8_t byte : data) {
        uint32_t in = p.reflected ? Reflect(byte, 8) : byte;
        // Each byte enters the register's top eight bits, so a 16-bit CRC shifts it left by 8 and
        // a 32-bit one by 24.
        crc ^= (uint64_t)in << (p.width - 8);
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & top) ? ((crc << 1) ^ p.polynomial) & mask : (crc << 1) & mask;
    }
    if (p.reflected)
        crc = Reflect((uint32_t)crc, p.width);
    return (uint32_t)(crc ^ p.xorOut);
}

const CrcParameters kCrcs[] = {
    {"CRC-16/ARC", Crc16Checksum, 16, 0x8005, 0x0000, true, 0x0000},
    {"CRC-16/IBM-3740", Crc16CcittChecksum, 16, 0x1021, 0xFFFF, false, 0x0000},
    {"CRC-32/ISO-HDLC", Crc32Checksum, 32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF},
    {"CRC-32/BZIP2", Crc32bChecksum, 32, 0x04C11DB7, 0xFFFFFFFF, false, 0xFFFFFFFF},
};

// Random data of many lengths reaches every table entry many times over.
TEST(Checksums, CrcsMatchTheirBitwiseDefinition)
{
    const uint32_t lengths[] = {1, 2, 7, 64, 255, 1000, 4099};
    for (const CrcParameters& p : kCrcs) {
        for (uint32_t length : lengths) {
            // The seed follows from the length, so each length hashes different data.
            std::vector<uint8_t> data = NoiseBytes(length, length * 31 + 5);
            SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(length) + " bytes");
            EXPECT_EQ(BitwiseCrc(p, data), p.function(data.data(), length).value);
        }
    }
}

uint32_t ReferenceAdler32(const std::vector<uint8_t>& data)
{
    uint64_t a = 1, b = 0;
    for (uint8_t byte : data) {
        // Reducing after every byte keeps both sums below 65521, so this reference never needs a
        // deferred reduction.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (uint32_t)((b << 16) | a);
}

// All-0xFF bytes drive both sums as high as they go between reductions.
TEST(Checksums, Adler32AcrossReductionBlocks)
{
    // The lengths sit on either side of 5552 and of 11104, twice that, plus one long run.
    const uint32_t lengths[] = {5551, 5552, 5553, 11104, 11105, 100000};
    for (uint32_t length : lengths) {
        std::vector<uint8_t> ones(length, 0xFF);
        std::vector<uint8_t> noise = NoiseBytes(length, length);
        SCOPED_TRACE(length);
        EXPECT_EQ(ReferenceAdler32(ones), Adler32Checksum(ones.data(), length).value);
        EXPECT_EQ(ReferenceAdler32(noise), Adler32Checksum(noise.data(), length).value);
    }
}

// A core started from the result over the first part continues the checksum
// over the whole: the start value is the only streaming the design offers.
TEST(Checksums, CoresContinueFromAStartValue)
{
    struct Chain {
        const char* name;
        DigestFunction oneShot;
        uint32_t (*core)(const uint8_t*, uint32_t, uint32_t);
    };
    const Chain chains[] = {
        {"Adler32", Adler32Checksum, Adler32Core}, {"CRC16", Crc16Checksum, Crc16Core},
        {"CRC16CCITT", Crc16CcittChecksum, Crc16CcittCore}, {"CRC32", Crc32Checksum, Crc32Core},
        {"CRC32b", Crc32bChecksum, Crc32bCore},
    };
    std::vector<uint8_t> data = NoiseBytes(9000, 3);
    // A split of 0 starts the core from the empty-input result, and 8999 leaves it a single byte.
    const uint32_t splits[] = {0, 1, 5552, 8999};
    for (const Chain& chain : chains) {
        for (uint32_t split : splits) {
            uint32_t first = chain.oneShot(data.data(), split).value;
            SCOPED_TRACE(std::string(chain.name) + " split at " + std::to_string(split));
            // The core sees only the bytes after the split and takes the prefix result as its
            // start value.
            EXPECT_EQ(chain.oneShot(data.data(), 9000).value, chain.core(data.data() + split, 9000 - split, first));
        }
    }
}

TEST(Checksums, EmptyInputWithNullPointer)
{
    // Adler-32 starts with a at 1 and b at 0, so empty input packs to 1. CRC16CCITT keeps its
    // 0xFFFF start with no final xor, while the 32-bit CRCs' start value and final xor cancel to
    // 0.
    EXPECT_EQ(1u, Adler32Checksum(nullptr, 0).value);
    EXPECT_EQ(0u, Crc16Checksum(nullptr, 0).value);
    EXPECT_EQ(0xFFFFu, Crc16CcittChecksum(nullptr, 0).value);
    EXPECT_EQ(0u, Crc32Checksum(nullptr, 0).value);
    EXPECT_EQ(0u, Crc32bChecksum(nullptr, 0).value);
}

}  // namespace
