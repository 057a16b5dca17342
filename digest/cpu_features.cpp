#include "cpu_features.h"
#include <cpuid.h>
#include <string.h>

// CPUID leaf 1: EDX bit 26 SSE2; ECX bit 1 PCLMULQDQ, bit 9 SSSE3, bit 19
// SSE4.1, bit 27 OSXSAVE, bit 28 AVX. Leaf 7, sub-leaf 0: EBX bit 5 AVX2,
// bit 29 SHA. AVX2 also needs the system to save the vector registers' upper
// halves on a thread switch: XCR0 bits 1 (SSE) and 2 (AVX), read with XGETBV.
static bool SystemSavesYmm(unsigned leaf1Ecx)
{
    const unsigned osxsave = 1u << 27, avx = 1u << 28;
    if ((leaf1Ecx & (osxsave | avx)) != (osxsave | avx))
        return false;
    unsigned low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6) == 6;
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
        if ((b & (1u << 5)) && SystemSavesYmm(leaf1Ecx))
            features |= CpuAvx2;
    }
    return features;
}

struct CpuFeatureName {
    const char* name;
    uint32_t feature;
};

static const CpuFeatureName CpuFeatureNames[] = {
    {"slicing", CpuSlicing}, {"sse2", CpuSse2}, {"ssse3", CpuSsse3}, {"sse41", CpuSse41},
    {"pclmul", CpuPclmul},   {"sha", CpuSha},   {"avx2", CpuAvx2}, {"all", CpuAllFeatures},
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
