#include "icon_art.h"
#include <math.h>
#include <string.h>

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

static void WriteHeaders(uint8_t* file)
{
    StoreLe16(file + 2, 1);  // type: icon
    StoreLe16(file + 4, 1);  // one image
    uint8_t* entry = file + 6;
    entry[0] = IconSide;
    entry[1] = IconSide;
    StoreLe16(entry + 4, 1);  // planes
    StoreLe16(entry + 6, IconBitsPerPixel);
    StoreLe32(entry + 8, IconImageLength);
    StoreLe32(entry + 12, IconDirectoryLength);
    uint8_t* header = file + IconDirectoryLength;
    StoreLe32(header, IconHeaderLength);
    StoreLe32(header + 4, IconSide);
    StoreLe32(header + 8, IconSide * 2);  // the colour rows and the mask rows together
    StoreLe16(header + 12, 1);
    StoreLe16(header + 14, IconBitsPerPixel);
    StoreLe32(header + 20, IconSide * (IconColorRowLength + IconMaskRowLength));
}

void DrawProgramIcon(uint8_t file[IconFileLength])
{
    memset(file, 0, IconFileLength);
    WriteHeaders(file);
    uint8_t* colors = file + IconDirectoryLength + IconHeaderLength;
    uint8_t* mask = colors + IconSide * IconColorRowLength;
    for (int y = 0; y < IconSide; y++) {
        int row = IconSide - 1 - y;  // bottom row first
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
            uint8_t* pixel = colors + row * IconColorRowLength + x * 3;
            if (covered * 2 < Subsamples * Subsamples) {
                mask[row * IconMaskRowLength + x / 8] |= 0x80 >> (x % 8);  // transparent
                continue;
            }
            pixel[0] = lround(sum.blue / covered);
            pixel[1] = lround(sum.green / covered);
            pixel[2] = lround(sum.red / covered);
        }
    }
}
