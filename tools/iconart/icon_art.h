// The program's icon, drawn in code: a gold hash sign on a rounded tile of deep
// teal, 100 x 100 pixels, as a one-image .ico file whose image is a PNG. Windows
// Vista and later read a PNG image in an icon, as 32-bit RGBA; its deflated rows
// take a twentieth of the room of the same pixels as a bitmap with its mask.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    IconSide = 100,
    IconBitsPerPixel = 32,                                           // red, green, blue, alpha
    IconRowLength = IconSide * 4,
    IconPixelsLength = IconSide * IconRowLength,
    IconDirectoryLength = 6 + 16,                                    // ICONDIR and one entry
    IconFilteredLength = IconSide * (1 + IconRowLength),            // each row behind its filter type
    // The PNG around its compressed rows: signature, IHDR, one IDAT and IEND.
    IconPngFrameLength = 8 + (12 + 13) + 12 + 12,
    // Deflate never grows its input by more than a few bytes per stored block.
    IconFileCapacity = IconDirectoryLength + IconPngFrameLength + IconFilteredLength + IconFilteredLength / 64 + 64,
};

// The picture, rows top to bottom, each pixel red, green, blue and alpha: alpha
// 255 on the tile, and 0 around it, where the pixel is black.
void DrawIconPixels(uint8_t pixels[IconPixelsLength]);

// Fills file with the whole .ico and returns its length.
size_t DrawProgramIcon(uint8_t file[IconFileCapacity]);
