// Writes small XM module images in memory, for the loader, xm2wav and the fuzz
// seeds: one instrument with one looped 8-bit square-wave sample, unpacked cells.
#pragma once
#include <stdint.h>
#include <vector>
#include "xm_module.h"

struct XmImageCell {
    uint32_t pattern, row, channel;
    XmCell cell;
};

struct XmImageSpec {
    uint16_t channels;
    uint16_t rows;             // every pattern
    uint16_t patterns;
    std::vector<uint8_t> orders;
    uint16_t restartPosition;
    uint16_t speed, bpm;
    std::vector<XmImageCell> cells;
};

std::vector<uint8_t> BuildXmImage(const XmImageSpec& spec);

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const char* path);
