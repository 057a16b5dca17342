/*
 * Draws a 250 x 100, 24-bit BMP in code. Each pixel's colour is worked out on its own, in layers:
 * a diagonal sky gradient, a glow around a curve built from sines, a shadow down and to the right
 * of the letters, and the title letters themselves. The title comes from a 5 x 7 cell font, scaled
 * per line and centred across the picture; OnLetter maps a pixel back to its line, character and
 * cell. DrawAboutPicture zeroes the buffer, writes the header fields by hand, then stores each
 * pixel as blue, green and red in rows that run bottom-up.
 */
#include "about_art.h"
#include <math.h>
#include <string.h>

// Channels are doubles from 0 to 255; they are clamped and rounded only when Channel stores them.
struct Color { double red, green, blue; };

static const Color SkyTop = {14, 18, 56};
static const Color SkyBottom = {96, 32, 112};
static const Color WaveGlow = {80, 224, 255};
static const Color WaveCore = {230, 250, 255};
static const Color LetterTop = {255, 238, 170};
static const Color LetterBottom = {244, 178, 64};
static const Color LetterShadow = {6, 4, 24};

// Letters are 5 x 7 cells; a row string marks the lit cells with '#'.
enum { GlyphColumns = 5, GlyphRows = 7, GlyphGap = 1 };

struct Glyph {
    char letter;
    // Every row string is exactly GlyphColumns characters long, so rows[row][cell] stays inside it
    // for any cell below 5.
    const char* rows[GlyphRows];
};

// Only the letters of the program's name.
static const Glyph Font[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
};

struct TextLine {
    const char* text;
    int scale;  // pixels per cell
    int top;
};

// Line one, at scale 3, covers rows 7 to 27; line two, at scale 2, covers rows 35 to 48.
static const TextLine Title[] = {
    {"MORVANE'S", 3, 7},
    {"HASH CALCULATOR", 2, 35},
};

// A share of 0 gives a and a share of 1 gives b; the share is not clamped.
static Color Mix(Color a, Color b, double share)
{
    return {a.red + (b.red - a.red) * share, a.green + (b.green - a.green) * share,
            a.blue + (b.blue - a.blue) * share};
}

static const Glyph* FindGlyph(char letter)
{
    for (const Glyph& glyph : Font)
        if (glyph.letter == letter)
            return &glyph;
    // Any character missing from Font, the space included, yields null, and its cells stay unlit.
    return nullptr;  // a space
}

static int LineWidth(const TextLine& line)
{
    // Each character takes five cells plus a one-cell gap, and the trailing gap is dropped: nine
    // characters at scale 3 give 9*6*3 - 3 = 159 pixels.
    return int(strlen(line.text)) * (GlyphColumns + GlyphGap) * line.scale - GlyphGap * line.scale;
}

// Whether pixel (x, y) lies on a lit cell of any title letter.
static bool OnLetter(int x, int y)
{
    for (const TextLine& line : Title) {
        int left = (PictureWidth - LineWidth(line)) / 2;
        // Division truncates toward zero, so offsets from -1 to -(scale-1) would land on cell 0.
        // The explicit y < top and x < left tests below reject them.
        int row = (y - line.top) / line.scale, column = (x - left) / line.scale;
        if (y < line.top || x < left || row >= GlyphRows)
            continue;
        // Example at scale 3 with left 45: x = 68 gives column 7, which is character 1, cell 1. A
        // cell of 5 falls in the gap.
        int index = column / (GlyphColumns + GlyphGap), cell = column % (GlyphColumns + GlyphGap);
        if (index >= int(strlen(line.text)) || cell >= GlyphColumns)
            continue;
        const Glyph* glyph = FindGlyph(line.text[index]);
        if (glyph != nullptr && glyph->rows[row][cell] == '#')
            return true;
    }
    return false;
}

// A beating pair of tones under a swell, like a bar of the music.
static double WaveHeight(double x)
{
    // The swell is 0 at both edges and 1 at the middle, and the two sine weights sum to 1, so the
    // curve stays within 76 ± 13, rows 63 to 89.
    double swell = sin(M_PI * x / PictureWidth);
    return 76 + 13 * swell * (0.65 * sin(x * 0.21) + 0.35 * sin(x * 0.047 + 1));
}

static Color PixelColor(int x, int y)
{
    // The gradient runs along y + 0.3x, from share 0 at the top left to about 0.99 at the bottom
    // right.
    Color color = Mix(SkyTop, SkyBottom, (y + 0.3 * x) / (PictureHeight + 0.3 * PictureWidth));
    double distance = fabs(y - WaveHeight(x));
    // The glow's share falls off as a Gaussian of the distance: 0.8 on the curve, and 0.8 * e^-0.4
    // ≈ 0.54 two pixels away.
    color = Mix(color, WaveGlow, 0.8 * exp(-distance * distance / 10));
    if (distance < 1)
        color = Mix(color, WaveCore, 1 - distance);
    // Testing the pixels one and two steps up and to the left puts the shadow below and to the
    // right of each letter; a lit letter pixel replaces it in the next step.
    if (OnLetter(x - 1, y - 1) || OnLetter(x - 2, y - 2))
        color = Mix(color, LetterShadow, 0.7);
    // Letter colour replaces everything beneath it, shaded by y / 60: a share of about 0.12 at row
    // 7 and 0.8 at row 48.
    if (OnLetter(x, y))
        color = Mix(LetterTop, LetterBottom, y / 60.0);
    return color;
}

static uint8_t Channel(double value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : lround(value)); }
static void StoreLe16(uint8_t* at, uint32_t value) { at[0] = uint8_t(value); at[1] = uint8_t(value >> 8); }
static void StoreLe32(uint8_t* at, uint32_t value) { StoreLe16(at, value); StoreLe16(at + 2, value >> 16); }

// The reserved bytes, the compression field (0, uncompressed RGB) and the palette counts are never
// written here; they rely on the memset in DrawAboutPicture, so that must run first.
static void WriteHeaders(uint8_t* file)
{
    file[0] = 'B';
    file[1] = 'M';
    StoreLe32(file + 2, PictureFileLength);
    StoreLe32(file + 10, PicturePixelOffset);
    uint8_t* info = file + PictureFileHeaderLength;
    StoreLe32(info, PictureInfoHeaderLength);
    StoreLe32(info + 4, PictureWidth);
    StoreLe32(info + 8, PictureHeight);  // positive: rows run bottom-up
    StoreLe16(info + 12, 1);             // planes
    StoreLe16(info + 14, PictureBitsPerPixel);
    // Each row is 750 bytes padded to 752, so the image is 752 * 100 = 75200 bytes.
    StoreLe32(info + 20, PictureHeight * PictureRowLength);
    StoreLe32(info + 24, 2835);          // 72 dots per inch
    StoreLe32(info + 28, 2835);
}

void DrawAboutPicture(uint8_t file[PictureFileLength])
{
    memset(file, 0, PictureFileLength);
    WriteHeaders(file);
    for (int y = 0; y < PictureHeight; y++) {
        // y counts from the top, but the rows are stored bottom-up, so y = 0 is written as the
        // last row in the file.
        uint8_t* row = file + PicturePixelOffset + (PictureHeight - 1 - y) * PictureRowLength;
        for (int x = 0; x < PictureWidth; x++) {
            Color color = PixelColor(x, y);
            // BMP stores blue first; the two padding bytes at the end of each row stay zero from
            // the memset.
            row[3 * x] = Channel(color.blue);
            row[3 * x + 1] = Channel(color.green);
            row[3 * x + 2] = Channel(color.red);
        }
    }
}
