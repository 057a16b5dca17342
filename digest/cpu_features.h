// The processor features the digests' fast paths use, read once with CPUID.
// Every fast path is compiled for its features function by function, so the
// rest of the program keeps running on any x86 processor.
#pragma once
#include <stdint.h>

enum CpuFeature {
    CpuSlicing = 1 << 0,   // not a processor feature: multi-table CRCs, always present
    CpuSse2 = 1 << 1,
    CpuSsse3 = 1 << 2,
    CpuSse41 = 1 << 3,
    CpuPclmul = 1 << 4,
    CpuSha = 1 << 5,
    CpuAvx2 = 1 << 6,      // only where the system also saves the 256-bit registers
    CpuAvx512 = 1 << 7,    // AVX-512 F and VL, where the system saves the 512-bit registers and masks
    CpuAllFeatures = (1 << 8) - 1,
};

// The environment variable that turns features off for a whole process:
// names separated by commas, or "all" for the portable code throughout.
#define CPU_FEATURES_OFF_VARIABLE "MHC_CPU_FEATURES_OFF"

// What this processor has (CpuSlicing always).
uint32_t DetectCpuFeatures();

// The features named in a setting of CPU_FEATURES_OFF_VARIABLE: "slicing",
// "sse2", "ssse3", "sse41", "pclmul", "sha", "avx2", "avx512" or "all". Unknown names are ignored.
uint32_t ParseCpuFeatures(const char* names);

// A fast path's own code generation; on i686 it also realigns the stack,
// since Windows promises 32-bit code only 4-byte alignment.
#if defined(__i386__)
#define FAST_PATH(features) __attribute__((target(features), force_align_arg_pointer))
#else
#define FAST_PATH(features) __attribute__((target(features)))
#endif
