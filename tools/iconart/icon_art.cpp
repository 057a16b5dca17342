#include "icon_art.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

enum { Subsamples = 4 };  // per axis: edges are smoothed over 16 samples a pixel

struct Color { double red, green, blue; };

static const Color TileTop = {22, 110, 128};
static const Color TileBottom = {6, 38, 58};
static const Color HashGold = {244, 196, 84};
static const Color HashShadow = {2, 18, 28};

static const double TileInset = 3, TileRadius = 20;
static const double BarHalfWidth = 5.5, Slant = 0.22;

static bool InsideTile(double x, double y)
{
    double low = TileInset + TileRadius, high = IconSide - TileInset - TileRadius;
    double dx = x < low ? low - x : (x > high ? x - high : 0);
    double dy = y < low ? low - y : (y > high ? y - high : 0);
    if (x < TileInset || x > IconSide - TileInset || y < TileInset || y > IconSide - TileInset)
        return false;
    return dx * dx + dy * dy <= TileRadius * TileRadius;
}

// Two level bars crossed by two bars leaning to the right, like a typed "#".
static bool InsideHash(double x, double y)
{
    bool level = x > 20 && x < 82 && (fabs(y - 39) < BarHalfWidth || fabs(y - 62) < BarHalfWidth);
    double lean = (50 - y) * Slant;
    bool upright = y > 18 && y < 84 && (fabs(x - 41 - lean) < BarHalfWidth || fabs(x - 62 - lean) < BarHalfWidth);
    return level || upright;
}

static Color Mix(Color a, Color b, double share)
{
    return {a.red + (b.red - a.red) * share, a.green + (b.green - a.green) * share,
            a.blue + (b.blue - a.blue) * share};
}

// The colour of one sample point, and whether it lies on the tile at all.
static bool SampleColor(double x, double y, Color* color)
{
    if (!InsideTile(x, y))
        return false;
    *color = Mix(TileTop, TileBottom, y / IconSide);
    if (InsideHash(x - 2, y - 2))
        *color = Mix(*color, HashShadow, 0.6);
    if (InsideHash(x, y))
        *color = Mix(HashGold, Color{255, 236, 170}, 1 - y / IconSide);
    return true;
}

static void StoreLe16(uint8_t* at, uint32_t value) { at[0] = value; at[1] = value >> 8; }
static void StoreLe32(uint8_t* at, uint32_t value) { StoreLe16(at, value); StoreLe16(at + 2, value >> 16); }
static void StoreBe32(uint8_t* at, uint32_t value) { at[0] = value >> 24; at[1] = value >> 16; at[2] = value >> 8; at[3] = value; }

void DrawIconPixels(uint8_t pixels[IconPixelsLength])
{
    memset(pixels, 0, IconPixelsLength);
    for (int y = 0; y < IconSide; y++) {
        for (int x = 0; x < IconSide; x++) {
            Color sum = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < Subsamples; sy++) {
                for (int sx = 0; sx < Subsamples; sx++) {
                    Color sample;
                    if (SampleColor(x + (sx + 0.5) / Subsamples, y + (sy + 0.5) / Subsamples, &sample)) {
                        sum = {sum.red + sample.red, sum.green + sample.green, sum.blue + sample.blue};
                        covered++;
                    }
                }
            }
            if (covered * 2 < Subsamples * Subsamples)
                continue;  // off the tile: transparent
            uint8_t* pixel = pixels + y * IconRowLength + x * 4;
            pixel[0] = lround(sum.red / covered);
            pixel[1] = lround(sum.green / covered);
            pixel[2] = lround(sum.blue / covered);
            pixel[3] = 255;
        }
    }
}

enum { PngFilterTypes = 5 };  // None, Sub, Up, Average, Paeth

static int Paeth(int left, int above, int upperLeft)
{
    int estimate = left + above - upperLeft;
    int toLeft = abs(estimate - left), toAbove = abs(estimate - above), toUpperLeft = abs(estimate - upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft)
        return left;
    return toAbove <= toUpperLeft ? above : upperLeft;
}

// What a filter type predicts for byte i of a row from the bytes before it and above it.
static int Predict(int type, const uint8_t* row, const uint8_t* above, int i)
{
    int left = i >= 4 ? row[i - 4] : 0, upperLeft = i >= 4 ? above[i - 4] : 0;
    switch (type) {
    case 1: return left;
    case 2: return above[i];
    case 3: return (left + above[i]) / 2;
    case 4: return Paeth(left, above[i], upperLeft);
    default: return 0;
    }
}

static void FilterRows(const uint8_t* pixels, int type, uint8_t filtered[IconFilteredLength])
{
    static const uint8_t Blank[IconRowLength] = {};  // what the first row is filtered against
    for (int y = 0; y < IconSide; y++) {
        const uint8_t* row = pixels + y * IconRowLength;
        const uint8_t* above = y > 0 ? row - IconRowLength : Blank;
        *filtered++ = type;
        for (int i = 0; i < IconRowLength; i++)
            *filtered++ = uint8_t(row[i] - Predict(type, row, above, i));
    }
}

// The rows as a zlib stream into out, under whichever filter type deflates
// smallest; returns its length, 0 if zlib failed.
static size_t DeflateRows(const uint8_t* pixels, uint8_t* out, size_t room)
{
    static uint8_t filtered[IconFilteredLength], trial[IconFileCapacity];
    size_t smallest = 0;
    for (int type = 0; type < PngFilterTypes; type++) {
        FilterRows(pixels, type, filtered);
        uLongf length = room;
        if (compress2(trial, &length, filtered, IconFilteredLength, Z_BEST_COMPRESSION) != Z_OK)
            return 0;
        if (smallest == 0 || length < smallest) {
            memcpy(out, trial, length);
            smallest = length;
        }
    }
    return smallest;
}

// Puts length and type before a chunk's data, already at chunk + 8, and its
// CRC-32 after it; returns where the next chunk starts.
static uint8_t* CloseChunk(uint8_t* chunk, const char type[4], size_t length)
{
    StoreBe32(chunk, length);
    memcpy(chunk + 4, type, 4);
    StoreBe32(chunk + 8 + length, crc32(0, chunk + 4, 4 + length));
    return chunk + 12 + length;
}

static size_t WritePng(const uint8_t* pixels, uint8_t* png, size_t room)
{
    static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    memcpy(png, Signature, 8);
    uint8_t* header = png + 8;
    StoreBe32(header + 8, IconSide);
    StoreBe32(header + 12, IconSide);
    const uint8_t form[5] = {8, 6, 0, 0, 0};  // 8 bits a channel, RGBA, deflate, adaptive filters, not interlaced
    memcpy(header + 16, form, 5);
    uint8_t* data = CloseChunk(header, "IHDR", 13);
    const size_t afterRows = 4 + 12;  // the IDAT's CRC and the IEND chunk
    size_t deflated = DeflateRows(pixels, data + 8, room - (data + 8 - png) - afterRows);
    if (deflated == 0)
        return 0;
    uint8_t* end = CloseChunk(data, "IDAT", deflated);
    return CloseChunk(end, "IEND", 0) - png;
}

size_t DrawProgramIcon(uint8_t file[IconFileCapacity])
{
    static uint8_t pixels[IconPixelsLength];
    DrawIconPixels(pixels);
    memset(file, 0, IconDirectoryLength);
    size_t imageLength = WritePng(pixels, file + IconDirectoryLength, IconFileCapacity - IconDirectoryLength);
    if (imageLength == 0)
        return 0;
    StoreLe16(file + 2, 1);  // type: icon
    StoreLe16(file + 4, 1);  // one image
    uint8_t* entry = file + 6;
    entry[0] = IconSide;
    entry[1] = IconSide;
    StoreLe16(entry + 4, 1);  // planes
    StoreLe16(entry + 6, IconBitsPerPixel);
    StoreLe32(entry + 8, imageLength);
    StoreLe32(entry + 12, IconDirectoryLength);
    return IconDirectoryLength + imageLength;
}
