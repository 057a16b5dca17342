// The four CRCs as their fast paths and their byte-at-a-time code see them:
// slicing tables and folding constants, all built from the polynomials when
// the program starts.
//
// A register holds the CRC without its start value or final complement. A
// reflected CRC keeps it in the low bits; a most-significant-bit-first one
// keeps it left-aligned in 32 bits (a 16-bit CRC shifted up by 16), so one
// routine of each kind serves both widths.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { CrcSlices = 16 };

struct CrcModel {
    // Slice k: the register change of a byte followed by k zero bytes.
    // Slice 0 is the usual byte-at-a-time table.
    uint32_t slices[CrcSlices][256];
    // Folding constants, x^n mod P in the register's bit order (crc_fold.cpp):
    // for 512 bits ahead (four 128-bit lanes) and for 128 bits ahead.
    uint64_t fold512[2];
    uint64_t fold128[2];
};

enum CrcKind { Crc16ArcKind, Crc16Ibm3740Kind, Crc32ZlibKind, Crc32Bzip2Kind, CrcKindCount };

extern CrcModel CrcModels[CrcKindCount];

// Fills CrcModels; the choice of paths does it once, before it picks any
// path that reads them.
void BuildCrcModels();

uint32_t SliceReflectedCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length);
uint32_t SliceNormalCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length);
uint32_t FoldReflectedCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length);
uint32_t FoldNormalCrc(const CrcModel& model, uint32_t crc, const uint8_t* data, size_t length);
