#include "player/block_render.h"
#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "player/song_clock.h"

int16_t OutputRing[OutputRingBlocks][OutputBlockSamples];
int32_t RingWriteIndex;

static const uint32_t MixUnitsPerStep = 8160;
static const uint32_t HalfStep = MixUnitsPerStep / 2;
// The largest magnitude that still rounds to 32767 steps; anything above clips to it.
static const uint32_t ClipMagnitude = 32767 * MixUnitsPerStep + HalfStep - 1;

static inline int16_t ConvertSum(int32_t sum)
{
    // All ones for a negative sum: x ^ sign - sign is |x|, or -x back again.
    uint32_t sign = static_cast<uint32_t>(sum >> 31);
    uint32_t magnitude = (static_cast<uint32_t>(sum) ^ sign) - sign;
    magnitude = magnitude < ClipMagnitude ? magnitude : ClipMagnitude;
    uint32_t steps = (magnitude + HalfStep) / MixUnitsPerStep;
    return static_cast<int16_t>((steps ^ sign) - sign);
}

#ifdef __SSE2__
// Below 2^28 (after clipping), a / 8160 is exactly (a x 269488145) >> 41: the
// multiplier exceeds 2^41 / 8160 by less than 0.7, an error below 2^28 x 0.7 /
// 2^41, smaller than the 1/8160 that separates a quotient from the next integer.
static const uint32_t StepReciprocal = 269488145;
enum { StepReciprocalShift = 41 };

static inline __m128i ConvertFour(__m128i sums)
{
    const __m128i sign = _mm_srai_epi32(sums, 31);
    __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(sums, sign), sign);
    // Magnitudes are at most 2^31, so a signed minimum against the clip is right
    // except for -2^31, whose magnitude reads as negative; it clips as well.
    const __m128i clip = _mm_set1_epi32(ClipMagnitude);
    const __m128i over = _mm_or_si128(_mm_cmpgt_epi32(magnitude, clip), _mm_cmplt_epi32(magnitude, _mm_setzero_si128()));
    magnitude = _mm_or_si128(_mm_and_si128(over, clip), _mm_andnot_si128(over, magnitude));
    const __m128i rounded = _mm_add_epi32(magnitude, _mm_set1_epi32(HalfStep));
    const __m128i reciprocal = _mm_set1_epi32(StepReciprocal);
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(rounded, reciprocal), StepReciprocalShift);
    const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(rounded, 32), reciprocal), StepReciprocalShift);
    const __m128i steps = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    return _mm_sub_epi32(_mm_xor_si128(steps, sign), sign);
}
#endif

void ConvertSumsScalar(const int32_t* sums, int16_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++) {
        out[i] = ConvertSum(sums[i]);
    }
}

#ifdef __SSE2__
void ConvertSumsSse2(const int32_t* sums, int16_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; i += 8) {
        const __m128i first = ConvertFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i)));
        const __m128i second = ConvertFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 4)));
        // Every value lies within -32767..32767, so the saturating pack keeps it.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(first, second));
    }
}
#endif

void ConvertMixBlock(int16_t* out)
{
#ifdef __SSE2__
    ConvertSumsSse2(MixBlock, out, OutputBlockSamples);
#else
    ConvertSumsScalar(MixBlock, out, OutputBlockSamples);
#endif
}

void FillBlock()
{
    memset(MixBlock, 0, sizeof MixBlock);
    RenderSong(MixBlockFrames);
    ConvertMixBlock(OutputRing[RingWriteIndex]);
    RingWriteIndex = (RingWriteIndex + 1) % OutputRingBlocks;
}
