// The program's icon, drawn in code: a gold hash sign on a rounded tile of deep
// teal, 100 x 100 pixels at 24 bits per pixel, as a one-image .ico file.
#pragma once
#include <stdint.h>

enum {
    IconSide = 100,
    IconBitsPerPixel = 24,
    IconDirectoryLength = 6 + 16,                                  // ICONDIR and one entry
    IconHeaderLength = 40,                                         // BITMAPINFOHEADER
    IconColorRowLength = IconSide * 3,                             // already a multiple of 4
    IconMaskRowLength = (IconSide + 31) / 32 * 4,                  // 1 bit a pixel, rows of whole 32-bit words
    IconImageLength = IconHeaderLength + IconSide * (IconColorRowLength + IconMaskRowLength),
    IconFileLength = IconDirectoryLength + IconImageLength,
};

// Fills file with the whole .ico, IconFileLength bytes.
void DrawProgramIcon(uint8_t file[IconFileLength]);
