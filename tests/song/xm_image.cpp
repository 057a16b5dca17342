/*
 * Writes an XM file image in memory, in the order a loader reads it: the header with a 256-entry
 * order table, then each pattern unpacked at five bytes per cell, then one instrument holding a
 * single 64-value square sample. All multi-byte fields are little-endian, through Put16 and Put32.
 * ReadFileBytes loads a whole file into a byte vector.
 */
#include "xm_image.h"
#include <stdio.h>
#include <string.h>

namespace {

enum { HeaderBytes = 336, HeaderSizeField = 276, SampleLength = 64 };

void Put16(std::vector<uint8_t>* out, uint16_t v)
{
    out->push_back(uint8_t(v));
    // The low byte comes first, so 0x0104 is written as 04 01.
    out->push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v)
{
    Put16(out, uint16_t(v));
    Put16(out, uint16_t(v >> 16));
}

void PutZeros(std::vector<uint8_t>* out, size_t count) { out->insert(out->end(), count, 0); }

void PutText(std::vector<uint8_t>* out, const char* text, size_t width)
{
    size_t length = strlen(text);
    out->insert(out->end(), text, text + length);
    // Pads with zeros up to the width, with no terminator beyond that padding.
    PutZeros(out, width - length);
}

void PutHeader(std::vector<uint8_t>* out, const XmImageSpec& spec)
{
    PutText(out, "Extended Module: ", 17);
    PutText(out, "test", 20);
    out->push_back(0x1A);
    PutText(out, "song tests", 20);
    Put16(out, 0x0104);
    Put32(out, HeaderSizeField);
    // The song length is the count of given orders; the table itself is padded with zeros to 256
    // entries below.
    Put16(out, static_cast<uint16_t>(spec.orders.size()));
    Put16(out, spec.restartPosition);
    Put16(out, spec.channels);
    Put16(out, spec.patterns);
    Put16(out, 1);
    Put16(out, LinearFrequencyTable);
    Put16(out, spec.speed);
    Put16(out, spec.bpm);
    std::vector<uint8_t> orders = spec.orders;
    orders.resize(256);
    out->insert(out->end(), orders.begin(), orders.end());
}

void PutPatterns(std::vector<uint8_t>* out, const XmImageSpec& spec)
{
    const uint32_t cellCount = uint32_t(spec.rows) * spec.channels;
    for (uint32_t p = 0; p < spec.patterns; p++) {
        std::vector<XmCell> cells(cellCount, XmCell{0, 0, 0, 0, 0});
        for (const XmImageCell& c : spec.cells) {
            if (c.pattern == p) {
                // If the spec lists the same position twice, the later entry wins.
                cells[c.row * spec.channels + c.channel] = c.cell;
            }
        }
        // Pattern header: a length of 9, packing type 0, the row count and the data size. Every
        // cell is stored as all five bytes, so 16 rows of 2 channels give 32 cells and 160 bytes.
        Put32(out, 9);
        out->push_back(0);
        Put16(out, spec.rows);
        Put16(out, static_cast<uint16_t>(cellCount * 5));
        for (const XmCell& cell : cells) {
            out->push_back(cell.note);
            out->push_back(cell.instrument);
            out->push_back(cell.volume);
            out->push_back(cell.effect);
            out->push_back(cell.param);
        }
    }
}

void PutInstrument(std::vector<uint8_t>* out)
{
    Put32(out, 263);
    PutText(out, "square", 22);
    out->push_back(0);
    Put16(out, 1);
    Put32(out, 40);
    PutZeros(out, 96 + 48 + 48 + 14);  // keymap (all sample 0), envelopes, their settings
    Put16(out, 0);                     // fadeout
    // Fills out the 263 bytes declared above: 4+22+1+2+4 header bytes, plus 206 zeros and 2
    // fadeout bytes, come to 241.
    PutZeros(out, 263 - 241);
    // Sample header: a forward loop over the whole sample.
    Put32(out, SampleLength);
    Put32(out, 0);
    Put32(out, SampleLength);
    out->push_back(64);    // volume
    out->push_back(0);     // finetune
    // Bit 4 is clear, so the sample is 8-bit.
    out->push_back(1);     // forward loop, 8-bit
    out->push_back(128);   // panning
    out->push_back(0);     // relative note
    out->push_back(0);     // packing
    PutText(out, "", 22);
    // Delta-coded: +64 at the start, -128 half way: a square wave of 64 values.
    for (uint32_t i = 0; i < SampleLength; i++) {
        // Decoded, the deltas give 64 for values 0 to 31, then 64-128 = -64 for values 32 to 63.
        out->push_back(i == 0 ? 64 : i == SampleLength / 2 ? uint8_t(-128) : 0);
    }
}

}  // namespace

std::vector<uint8_t> BuildXmImage(const XmImageSpec& spec)
{
    std::vector<uint8_t> out;
    PutHeader(&out, spec);
    PutPatterns(&out, spec);
    PutInstrument(&out);
    return out;
}

std::vector<uint8_t> ReadFileBytes(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        // A file that cannot be opened yields an empty vector, the same as an empty file.
        return bytes;
    }
    // Reads 64 KiB at a time until fread returns 0.
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    fclose(file);
    return bytes;
}
