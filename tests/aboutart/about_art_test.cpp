#include <gtest/gtest.h>
#include <algorithm>
#include "about_art.h"
#include "load_le.h"
#include "test_files.h"

namespace {

uint8_t Drawn[PictureFileLength];

TEST(AboutArt, CommittedPictureIsWhatTheGeneratorDraws)
{
    DrawAboutPicture(Drawn);
    ExpectFileHolds(SOURCE_ROOT "/resources/about.bmp", Drawn, PictureFileLength,
                    "regenerate with build/host/tools/aboutart/aboutart");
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
