// The About box's picture, drawn in code: the program's name in pixel letters
// over a dusk gradient, with a glowing sound wave beneath, 250 x 100 pixels at
// 24 bits per pixel, as a .bmp file.
#pragma once
#include <stdint.h>

enum {
    PictureWidth = 250,
    PictureHeight = 100,
    PictureBitsPerPixel = 24,
    PictureFileHeaderLength = 14,                               // BITMAPFILEHEADER
    PictureInfoHeaderLength = 40,                               // BITMAPINFOHEADER
    PictureRowLength = (PictureWidth * 3 + 3) / 4 * 4,          // rows padded to whole 32-bit words
    PicturePixelOffset = PictureFileHeaderLength + PictureInfoHeaderLength,
    PictureFileLength = PicturePixelOffset + PictureHeight * PictureRowLength,
};

// Fills file with the whole .bmp, PictureFileLength bytes.
void DrawAboutPicture(uint8_t file[PictureFileLength]);
