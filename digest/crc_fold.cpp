// CRCs by carry-less multiplication (PCLMULQDQ). A CRC register is the
// message M times x^w modulo P, so any M' with M' = M (mod P) gives the same
// register. Folding shortens the message to such an M' of 128 bits: a lane
// A = Ah x^64 + Al that stands n bits before the lane B is replaced, in B's
// place, by Ah (x^(n+64) mod P) + Al (x^n mod P) + B, two 64 x 32-bit
// products. Four lanes of 16 bytes run side by side, 512 bits apart; at the
// end they fold into one, whose 16 bytes and the last few bytes of the
// message go through the slicing tables from a zero register.
//
// Most significant bit first, the 16 bytes are byte-swapped into one 128-bit
// number whose bit i is the coefficient of x^i, and the products are plain.
// Reflected, bit i of the number loaded as it lies is the coefficient of
// x^(127 - i): the low half holds Ah and the high half Al, each bit-reversed.
// The product of a 64-bit and a 32-bit reversed number is the 95-bit reversal
// of the product, 33 places short of 128 bits, so the constants are
// x^(n + 64 - 33) and x^(n - 33) mod P, bit-reversed in 32 bits.
#include <immintrin.h>
#include "cpu_features.h"
#include "crc_model.h"

enum { FoldLane = 16, FoldLanes = 4, FoldStride = FoldLane * FoldLanes };

// Low half times keys[0], high half times keys[1], plus the lane ahead.
static inline FAST_PATH("pclmul,ssse3") __m128i Fold(__m128i lane, __m128i keys, __m128i ahead)
{
    __m128i low = _mm_clmulepi64_si128(lane, keys, 0x00);
    __m128i high = _mm_clmulepi64_si128(lane, keys, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), ahead);
}

// Folds whole lanes from data into one 128-bit remainder; order turns a
// message lane into a number (a byte swap, or nothing when reflected) and
// its inverse back. The caller passes at least FoldStride bytes.
static inline FAST_PATH("pclmul,ssse3") __m128i FoldLanesOf(const CrcModel& model, __m128i first,
                                                          const uint8_t*& data, size_t& length, __m128i order)
{
    __m128i lane[FoldLanes];
    lane[0] = _mm_xor_si128(_mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)data), order), first);
    for (int i = 1; i < FoldLanes; i++)
        lane[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + FoldLane * i)), order);
    data += FoldStride;
    length -= FoldStride;
    __m128i keys = _mm_loadu_si128((const __m128i*)model.fold512);
    for (; length >= FoldStride; data += FoldStride, length -= FoldStride)
        for (int i = 0; i < FoldLanes; i++)
            lane[i] = Fold(lane[i], keys,
                           _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + FoldLane * i)), order));
    keys = _mm_loadu_si128((const __m128i*)model.fold128);
    __m128i remainder = lane[0];
    for (int i = 1; i < FoldLanes; i++)
        remainder = Fold(remainder, keys, lane[i]);
    for (; length >= FoldLane; data += FoldLane, length -= FoldLane)
        remainder = Fold(remainder, keys, _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)data), order));
    return _mm_shuffle_epi8(remainder, order);
}

FAST_PATH("pclmul,ssse3")
uint32_t FoldReflectedCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length)
{
    if (length < FoldStride)
        return SliceReflectedCrc(model, crc, data, length);
    const __m128i asLaidOut = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    uint8_t remainder[FoldLane];
    _mm_storeu_si128((__m128i*)remainder,
                     FoldLanesOf(model, _mm_cvtsi32_si128((int)crc), data, length, asLaidOut));
    crc = SliceReflectedCrc(model, 0, remainder, FoldLane);
    return SliceReflectedCrc(model, crc, data, length);
}

FAST_PATH("pclmul,ssse3")
uint32_t FoldNormalCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length)
{
    if (length < FoldStride)
        return SliceNormalCrc(model, crc, data, length);
    const __m128i swapped = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    uint8_t remainder[FoldLane];
    _mm_storeu_si128((__m128i*)remainder,
                     FoldLanesOf(model, _mm_set_epi32((int)crc, 0, 0, 0), data, length, swapped));
    crc = SliceNormalCrc(model, 0, remainder, FoldLane);
    return SliceNormalCrc(model, crc, data, length);
}
