/*
 * Picks, once before main, which implementation each checksum and block function uses, and stores
 * the picks in ChosenDigestPaths. The static DigestPathChooser fills the CRC models first, then
 * passes the detected features, minus those named in the environment variable, to
 * ChooseDigestPaths. ChooseDigestPaths returns only the feature bits of the paths it picked. The
 * eight CRC wrappers give the register routines the Core functions' calling convention: a start
 * value in, a finished CRC out.
 */
#include "fast_paths.h"
#include <stdlib.h>
#include "cpu_features.h"
#include "crc_model.h"

DigestPaths ChosenDigestPaths;

// The CRCs' Core semantics over the register routines: CRC-32 complements
// the register on the way in and out, a 16-bit most-significant-bit-first
// register sits in the top half.
static uint32_t Crc16Sliced(const uint8_t* data, uint32_t length, uint32_t start)
{
    // The reflected 16-bit register lives in the low bits, so the start is only masked. There is
    // no complement in or out, so the result can be fed back as the next start.
    return SliceReflectedCrc(CrcModels[Crc16ArcKind], start & 0xFFFF, data, length);
}
static uint32_t Crc16CcittSliced(const uint8_t* data, uint32_t length, uint32_t start)
{
    // The register is left-aligned. For example, start 0xFFFF becomes the register 0xFFFF0000, and
    // the final shift by 16 brings the CRC back to 16 bits.
    return SliceNormalCrc(CrcModels[Crc16Ibm3740Kind], (start & 0xFFFF) << 16, data, length) >> 16;
}
static uint32_t Crc32Sliced(const uint8_t* data, uint32_t length, uint32_t start)
{
    // The register is complemented on the way in and on the way out. A result passed back as the
    // next start is therefore un-complemented, so feeding "ab" and then "c" gives the CRC of
    // "abc".
    return ~SliceReflectedCrc(CrcModels[Crc32ZlibKind], ~start, data, length);
}
static uint32_t Crc32bSliced(const uint8_t* data, uint32_t length, uint32_t start)
{
    return ~SliceNormalCrc(CrcModels[Crc32Bzip2Kind], ~start, data, length);
}
static uint32_t Crc16Folded(const uint8_t* data, uint32_t length, uint32_t start)
{
    return FoldReflectedCrc(CrcModels[Crc16ArcKind], start & 0xFFFF, data, length);
}
static uint32_t Crc16CcittFolded(const uint8_t* data, uint32_t length, uint32_t start)
{
    return FoldNormalCrc(CrcModels[Crc16Ibm3740Kind], (start & 0xFFFF) << 16, data, length) >> 16;
}
static uint32_t Crc32Folded(const uint8_t* data, uint32_t length, uint32_t start)
{
    return ~FoldReflectedCrc(CrcModels[Crc32ZlibKind], ~start, data, length);
}
static uint32_t Crc32bFolded(const uint8_t* data, uint32_t length, uint32_t start)
{
    return ~FoldNormalCrc(CrcModels[Crc32Bzip2Kind], ~start, data, length);
}

// True only if every wanted bit is present. For example, Pclmul without Ssse3 fails the folded
// test and falls through to slicing.
static bool Has(uint32_t features, uint32_t wanted)
{
    return (features & wanted) == wanted;
}

uint32_t ChooseDigestPaths(uint32_t features)
{
    DigestPaths paths = {};
    // Folding also needs CpuSlicing because short inputs and the folded remainder go through the
    // slicing tables.
    if (Has(features, CpuSlicing | CpuPclmul | CpuSsse3)) {
        paths.crc16 = Crc16Folded;
        paths.crc16Ccitt = Crc16CcittFolded;
        paths.crc32 = Crc32Folded;
        paths.crc32b = Crc32bFolded;
        // Only the bits of the paths actually picked are recorded, so the return value shows what
        // is in use. With "all" turned off, no branch matches and the result is 0.
        paths.features |= CpuSlicing | CpuPclmul | CpuSsse3;
    } else if (Has(features, CpuSlicing)) {
        paths.crc16 = Crc16Sliced;
        paths.crc16Ccitt = Crc16CcittSliced;
        paths.crc32 = Crc32Sliced;
        paths.crc32b = Crc32bSliced;
        paths.features |= CpuSlicing;
    }
    if (Has(features, CpuSsse3)) {
        paths.adler32 = Adler32Ssse3;
        paths.features |= CpuSsse3;
    } else if (Has(features, CpuSse2)) {
        paths.adler32 = Adler32Sse2;
        paths.features |= CpuSse2;
    }
    if (Has(features, CpuSha | CpuSse41 | CpuSsse3)) {
        paths.sha0 = Sha0BlocksShaNi;
        paths.sha1 = Sha1BlocksShaNi;
        paths.sha256 = Sha256BlocksShaNi;
        paths.features |= CpuSha | CpuSse41 | CpuSsse3;
    }
    // AVX-512 leaves BLAKE3's last fifteen chunks to AVX2. Every processor
    // with AVX2 has BMI2 too.
    if (Has(features, CpuAvx512 | CpuAvx2)) {
        paths.sha512 = Sha512BlocksAvx512;
        paths.blake2b = Blake2bBlocksAvx512;
        paths.blake3 = HashBlake3ManyAvx512;
        paths.features |= CpuAvx512 | CpuAvx2;
    } else if (Has(features, CpuAvx2)) {
        paths.sha512 = Sha512BlocksAvx2;
        paths.blake2b = Blake2bBlocksAvx2;
        paths.blake3 = HashBlake3ManyAvx2;
        paths.features |= CpuAvx2;
    } else if (Has(features, CpuSse41)) {
        paths.blake2b = Blake2bBlocksSse41;
        paths.blake3 = HashBlake3ManySse41;
        paths.features |= CpuSse41;
    }
    // The picks are built in a local and stored in one assignment.
    ChosenDigestPaths = paths;
    return paths.features;
}

// Until this runs, before main, every algorithm takes its portable path.
struct DigestPathChooser {
    DigestPathChooser()
    {
        // This must come first, because every CRC path picked next reads CrcModels.
        BuildCrcModels();
        // Turned-off bits are cleared before the choice is made. For example, turning off "avx512"
        // on a processor that has it leads to the AVX2 branch.
        ChooseDigestPaths(DetectCpuFeatures() & ~ParseCpuFeatures(getenv(CPU_FEATURES_OFF_VARIABLE)));
    }
};

static DigestPathChooser ChooseDigestPathsAtStart;
