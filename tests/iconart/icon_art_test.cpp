#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "icon_art.h"
#include "load_le.h"
#include "test_files.h"

namespace {

uint8_t Drawn[IconFileCapacity];

uint32_t LoadBe32(const uint8_t* at) { return uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]; }

// The icon's pixels as ImageMagick decodes the file: rows top to bottom, red,
// green, blue, alpha; empty when it could not.
std::vector<uint8_t> DecodedByImageMagick(const uint8_t* file, size_t length)
{
    char path[] = "/tmp/iconart-test-XXXXXX";
    int descriptor = mkstemp(path);
    if (descriptor < 0)
        return {};
    bool written = write(descriptor, file, length) == ssize_t(length);
    close(descriptor);
    std::vector<uint8_t> pixels;
    if (written) {
        std::string command = std::string("convert ICO:") + path + " -depth 8 rgba:- 2>&1";
        FILE* output = popen(command.c_str(), "r");
        if (output != NULL) {
            uint8_t buffer[4096];
            size_t got;
            while ((got = fread(buffer, 1, sizeof buffer, output)) > 0)
                pixels.insert(pixels.end(), buffer, buffer + got);
            if (pclose(output) != 0)
                pixels.clear();
        }
    }
    unlink(path);
    return pixels;
}

TEST(IconArt, CommittedIconIsWhatTheGeneratorDraws)
{
    size_t length = DrawProgramIcon(Drawn);
    ASSERT_GT(length, 0u);
    ExpectFileHolds(SOURCE_ROOT "/resources/program.ico", Drawn, length,
                    "regenerate with build/host/tools/iconart/iconart");
}

// One 100 x 100 image at 32 bits per pixel, held as a PNG of 8-bit RGBA (the
// form Windows reads inside an icon), its chunks IHDR, IDAT and IEND in turn.
TEST(IconArt, OneImageOf100By100AsRgbaPng)
{
    size_t length = DrawProgramIcon(Drawn);
    ASSERT_GT(length, 22u + 8 + 25 + 12 + 12);
    EXPECT_EQ(0u, LoadLe16(Drawn));
    EXPECT_EQ(1u, LoadLe16(Drawn + 2));
    EXPECT_EQ(1u, LoadLe16(Drawn + 4));
    const uint8_t* entry = Drawn + 6;
    EXPECT_EQ(100, entry[0]);
    EXPECT_EQ(100, entry[1]);
    EXPECT_EQ(0, entry[2]);  // no palette
    EXPECT_EQ(1u, LoadLe16(entry + 4));
    EXPECT_EQ(32u, LoadLe16(entry + 6));
    EXPECT_EQ(uint32_t(length - 22), LoadLe32(entry + 8));
    EXPECT_EQ(22u, LoadLe32(entry + 12));
    const uint8_t* png = Drawn + 22;
    EXPECT_EQ(0, memcmp(png, "\x89PNG\r\n\x1A\n", 8));
    const uint8_t* header = png + 8;
    EXPECT_EQ(13u, LoadBe32(header));
    EXPECT_EQ(0, memcmp(header + 4, "IHDR", 4));
    EXPECT_EQ(100u, LoadBe32(header + 8));
    EXPECT_EQ(100u, LoadBe32(header + 12));
    const uint8_t form[5] = {8, 6, 0, 0, 0};  // bit depth, RGBA, deflate, filter method, not interlaced
    EXPECT_EQ(0, memcmp(header + 16, form, 5));
    const uint8_t* data = header + 25;
    EXPECT_EQ(0, memcmp(data + 4, "IDAT", 4));
    EXPECT_EQ(Drawn + length - 12, data + 12 + LoadBe32(data)) << "IEND does not follow the one IDAT";
    EXPECT_EQ(0, memcmp(Drawn + length - 12, "\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

// What a PNG decoder makes of the file is the picture as drawn, pixel for pixel.
TEST(IconArt, ImageMagickDecodesTheDrawnPixels)
{
    size_t length = DrawProgramIcon(Drawn);
    ASSERT_GT(length, 0u);
    static uint8_t pixels[IconPixelsLength];
    DrawIconPixels(pixels);
    std::vector<uint8_t> decoded = DecodedByImageMagick(Drawn, length);
    ASSERT_EQ(size_t(IconPixelsLength), decoded.size()) << "convert could not read the icon";
    for (int i = 0; i < IconPixelsLength; i++)
        ASSERT_EQ(pixels[i], decoded[i]) << "pixel (" << i / 4 % 100 << ", " << i / 400 << "), channel " << i % 4;
}

// Corners lie outside the rounded tile and are transparent black; the tile is
// opaque teal, the hash sign's bars opaque gold.
TEST(IconArt, OnlyTheCornersAreTransparent)
{
    size_t length = DrawProgramIcon(Drawn);
    std::vector<uint8_t> decoded = DecodedByImageMagick(Drawn, length);
    ASSERT_EQ(size_t(IconPixelsLength), decoded.size()) << "convert could not read the icon";
    auto pixel = [&](int x, int y) { return &decoded[(y * 100 + x) * 4]; };
    struct Point { int x, y; };
    for (Point corner : {Point{0, 0}, Point{99, 0}, Point{0, 99}, Point{99, 99}}) {
        const uint8_t* seen = pixel(corner.x, corner.y);
        EXPECT_EQ(0, seen[3]) << "(" << corner.x << ", " << corner.y << ")";
        EXPECT_EQ(0, seen[0] | seen[1] | seen[2]) << "(" << corner.x << ", " << corner.y << ")";
    }
    const uint8_t* tile = pixel(50, 5);
    EXPECT_EQ(255, tile[3]);
    EXPECT_GT(tile[1], tile[0] + 40) << "teal: green well above red";
    EXPECT_GT(tile[2], tile[0] + 40) << "teal: blue well above red";
    const uint8_t* bar = pixel(50, 39);  // on the upper level bar, between the upright ones
    EXPECT_EQ(255, bar[3]);
    EXPECT_GT(bar[0], 200) << "gold: strong red";
    EXPECT_GT(bar[1], 150) << "gold: green below red";
    EXPECT_LT(bar[2], 150) << "gold: little blue";
}

}  // namespace
