#include <gtest/gtest.h>
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include "about_art.h"

namespace {

uint8_t Drawn[PictureFileLength];
uint8_t Committed[PictureFileLength + 1];

uint32_t LoadLe32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }
uint32_t LoadLe16(const uint8_t* at) { return at[0] | at[1] << 8; }

TEST(AboutArt, CommittedPictureIsWhatTheGeneratorDraws)
{
    DrawAboutPicture(Drawn);
    FILE* file = fopen(SOURCE_ROOT "/resources/about.bmp", "rb");
    ASSERT_NE(nullptr, file) << "resources/about.bmp is missing";
    size_t length = fread(Committed, 1, sizeof Committed, file);
    fclose(file);
    ASSERT_EQ(size_t(PictureFileLength), length) << "regenerate with build/host/tools/aboutart/aboutart";
    EXPECT_EQ(0, memcmp(Drawn, Committed, PictureFileLength)) << "regenerate with build/host/tools/aboutart/aboutart";
}

TEST(AboutArt, UncompressedBottomUp250By100At24Bits)
{
    DrawAboutPicture(Drawn);
    EXPECT_EQ('B', Drawn[0]);
    EXPECT_EQ('M', Drawn[1]);
    EXPECT_EQ(75254u, LoadLe32(Drawn + 2));
    EXPECT_EQ(54u, LoadLe32(Drawn + 10));
    const uint8_t* info = Drawn + 14;
    EXPECT_EQ(40u, LoadLe32(info));
    EXPECT_EQ(250u, LoadLe32(info + 4));
    EXPECT_EQ(100u, LoadLe32(info + 8));
    EXPECT_EQ(1u, LoadLe16(info + 12));
    EXPECT_EQ(24u, LoadLe16(info + 14));
    EXPECT_EQ(0u, LoadLe32(info + 16));  // BI_RGB
}

// The two padding bytes that end each 750-byte row stay zero, and the picture
// is not one flat colour: the title's letters stand out from the sky.
TEST(AboutArt, RowsArePaddedAndTheTitleIsDrawn)
{
    DrawAboutPicture(Drawn);
    int brightest = 0, darkest = 255;
    for (int row = 0; row < 100; row++) {
        const uint8_t* pixels = Drawn + 54 + row * 752;
        EXPECT_EQ(0, pixels[750]) << "row " << row;
        EXPECT_EQ(0, pixels[751]) << "row " << row;
        for (int x = 0; x < 250; x++) {
            brightest = std::max(brightest, int(pixels[3 * x + 2]));
            darkest = std::min(darkest, int(pixels[3 * x + 2]));
        }
    }
    EXPECT_GT(brightest - darkest, 200);
}

}  // namespace
