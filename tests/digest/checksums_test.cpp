#include <gtest/gtest.h>
#include <string.h>
#include "digest.h"

namespace {

struct CheckCase {
    const char* input;
    uint32_t adler32, crc16, crc16Ccitt, crc32, crc32b;
};

const CheckCase kChecks[] = {
    {"", 0x00000001, 0x0000, 0xFFFF, 0x00000000, 0x00000000},
    {"abc", 0x024D0127, 0x9738, 0x514A, 0x352441C2, 0x648CBB73},
    {"123456789", 0x091E01DE, 0xBB3D, 0x29B1, 0xCBF43926, 0xFC891918},
};

TEST(Checksums, KnownValues)
{
    for (const CheckCase& c : kChecks) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(c.input);
        uint32_t length = strlen(c.input);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.adler32, Adler32Checksum(data, length).value);
        EXPECT_EQ(c.crc16, Crc16Checksum(data, length).value);
        EXPECT_EQ(c.crc16Ccitt, Crc16CcittChecksum(data, length).value);
        EXPECT_EQ(c.crc32, Crc32Checksum(data, length).value);
        EXPECT_EQ(c.crc32b, Crc32bChecksum(data, length).value);
    }
}

}  // namespace
