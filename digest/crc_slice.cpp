// Slicing CRCs: sixteen bytes per step through sixteen tables, so the
// look-ups are independent and only one xor chain joins them.
#include "crc_model.h"
#include "bytes.h"

enum { SliceStep = 16 };

// The four look-ups of the little-endian word at step offset 4 * i.
#define REFLECTED_WORD(t, word, i)                                                            \
    (t[15 - 4 * (i)][(word) & 0xFF] ^ t[14 - 4 * (i)][((word) >> 8) & 0xFF] ^                 \
     t[13 - 4 * (i)][((word) >> 16) & 0xFF] ^ t[12 - 4 * (i)][(word) >> 24])

// The four look-ups of the big-endian word at step offset 4 * i.
#define NORMAL_WORD(t, word, i)                                                               \
    (t[15 - 4 * (i)][(word) >> 24] ^ t[14 - 4 * (i)][((word) >> 16) & 0xFF] ^                 \
     t[13 - 4 * (i)][((word) >> 8) & 0xFF] ^ t[12 - 4 * (i)][(word) & 0xFF])

uint32_t SliceReflectedCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length)
{
    const uint32_t (*t)[256] = model.slices;
    for (; length >= SliceStep; data += SliceStep, length -= SliceStep) {
        uint32_t w0 = LoadLe32(data) ^ crc, w1 = LoadLe32(data + 4);
        uint32_t w2 = LoadLe32(data + 8), w3 = LoadLe32(data + 12);
        crc = REFLECTED_WORD(t, w0, 0) ^ REFLECTED_WORD(t, w1, 1) ^ REFLECTED_WORD(t, w2, 2) ^ REFLECTED_WORD(t, w3, 3);
    }
    for (; length > 0; length--)
        crc = (crc >> 8) ^ t[0][(crc ^ *data++) & 0xFF];
    return crc;
}

uint32_t SliceNormalCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length)
{
    const uint32_t (*t)[256] = model.slices;
    for (; length >= SliceStep; data += SliceStep, length -= SliceStep) {
        uint32_t w0 = LoadBe32(data) ^ crc, w1 = LoadBe32(data + 4);
        uint32_t w2 = LoadBe32(data + 8), w3 = LoadBe32(data + 12);
        crc = NORMAL_WORD(t, w0, 0) ^ NORMAL_WORD(t, w1, 1) ^ NORMAL_WORD(t, w2, 2) ^ NORMAL_WORD(t, w3, 3);
    }
    for (; length > 0; length--)
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *data++];
    return crc;
}
