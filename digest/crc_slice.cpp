// Slicing CRCs: eight bytes per step through eight tables, so the eight
// look-ups are independent and only one xor chain joins them.
#include "crc_model.h"
#include "bytes.h"

uint32_t SliceReflectedCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length)
{
    const uint32_t (*t)[256] = model.slices;
    for (; length >= 8; data += 8, length -= 8) {
        uint32_t low = LoadLe32(data) ^ crc;
        uint32_t high = LoadLe32(data + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; length > 0; length--)
        crc = (crc >> 8) ^ t[0][(crc ^ *data++) & 0xFF];
    return crc;
}

uint32_t SliceNormalCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length)
{
    const uint32_t (*t)[256] = model.slices;
    for (; length >= 8; data += 8, length -= 8) {
        uint32_t high = LoadBe32(data) ^ crc;
        uint32_t low = LoadBe32(data + 4);
        crc = t[7][high >> 24] ^ t[6][(high >> 16) & 0xFF] ^ t[5][(high >> 8) & 0xFF] ^ t[4][high & 0xFF] ^
              t[3][low >> 24] ^ t[2][(low >> 16) & 0xFF] ^ t[1][(low >> 8) & 0xFF] ^ t[0][low & 0xFF];
    }
    for (; length > 0; length--)
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *data++];
    return crc;
}
