#include "cpu_features.h"
#include <cpuid.h>
#include <string.h>

// CPUID leaf 1: EDX bit 26 SSE2; ECX bit 1 PCLMULQDQ, bit 9 SSSE3, bit 19
// SSE4.1, bit 27 OSXSAVE, bit 28 AVX. Leaf 7, sub-leaf 0: EBX bit 5 AVX2,
// bit 16 AVX-512 F, bit 29 SHA, bit 31 AVX-512 VL (the 128- and 256-bit forms). The wider registers also need the system to
// save them on a thread switch: XCR0, read with XGETBV, has bits 1 (SSE) and
// 2 (AVX) for the 256-bit ones, and 5, 6, 7 (masks, the upper halves and the
// upper sixteen registers) for AVX-512.
enum : unsigned { YmmState = 0x06, ZmmState = 0xE6 };

static unsigned SavedVectorState(unsigned leaf1Ecx)
{
    const unsigned osxsave = 1u << 27, avx = 1u << 28;
    if ((leaf1Ecx & (osxsave | avx)) != (osxsave | avx))
        return 0;
    unsigned low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

uint32_t DetectCpuFeatures()
{
    uint32_t features = CpuSlicing;
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return features;
    if (d & (1u << 26))
        features |= CpuSse2;
    if (c & (1u << 9))
        features |= CpuSsse3;
    if (c & (1u << 19))
        features |= CpuSse41;
    if (c & (1u << 1))
        features |= CpuPclmul;
    unsigned leaf1Ecx = c;
    if (__get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        if (b & (1u << 29))
            features |= CpuSha;
        unsigned saved = SavedVectorState(leaf1Ecx);
        if ((b & (1u << 5)) && (saved & YmmState) == YmmState)
            features |= CpuAvx2;
        const unsigned avx512 = (1u << 16) | (1u << 31);
        if ((b & avx512) == avx512 && (saved & ZmmState) == ZmmState)
            features |= CpuAvx512;
    }
    return features;
}

struct CpuFeatureName {
    const char* name;
    uint32_t feature;
};

static const CpuFeatureName CpuFeatureNames[] = {
    {"slicing", CpuSlicing}, {"sse2", CpuSse2}, {"ssse3", CpuSsse3}, {"sse41", CpuSse41},
    {"pclmul", CpuPclmul},   {"sha", CpuSha},   {"avx2", CpuAvx2},
    {"avx512", CpuAvx512}, {"all", CpuAllFeatures},
};

uint32_t ParseCpuFeatures(const char* names)
{
    uint32_t features = 0;
    while (names && *names) {
        size_t length = strcspn(names, ",");
        for (const CpuFeatureName& entry : CpuFeatureNames)
            if (strlen(entry.name) == length && strncmp(entry.name, names, length) == 0)
                features |= entry.feature;
        names += length;
        if (*names == ',')
            names++;
    }
    return features;
}
