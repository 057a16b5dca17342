#include <gtest/gtest.h>
#include "icon_art.h"
#include "load_le.h"
#include "test_files.h"

namespace {

uint8_t Drawn[IconFileLength];

TEST(IconArt, CommittedIconIsWhatTheGeneratorDraws)
{
    DrawProgramIcon(Drawn);
    ExpectFileHolds(SOURCE_ROOT "/resources/program.ico", Drawn, IconFileLength,
                    "regenerate with build/host/tools/iconart/iconart");
}

TEST(IconArt, OneImageOf100By100At24Bits)
{
    DrawProgramIcon(Drawn);
    EXPECT_EQ(0u, LoadLe16(Drawn));
    EXPECT_EQ(1u, LoadLe16(Drawn + 2));
    EXPECT_EQ(1u, LoadLe16(Drawn + 4));
    const uint8_t* entry = Drawn + 6;
    EXPECT_EQ(100, entry[0]);
    EXPECT_EQ(100, entry[1]);
    EXPECT_EQ(24u, LoadLe16(entry + 6));
    EXPECT_EQ(uint32_t(IconFileLength - 22), LoadLe32(entry + 8));
    EXPECT_EQ(22u, LoadLe32(entry + 12));
    const uint8_t* header = Drawn + 22;
    EXPECT_EQ(40u, LoadLe32(header));
    EXPECT_EQ(100u, LoadLe32(header + 4));
    EXPECT_EQ(200u, LoadLe32(header + 8));
    EXPECT_EQ(24u, LoadLe16(header + 14));
    EXPECT_EQ(0u, LoadLe32(header + 16));  // uncompressed
}

// Corners lie outside the rounded tile, the middle of a bar is on it.
TEST(IconArt, MaskCutsTheCornersOnly)
{
    DrawProgramIcon(Drawn);
    const uint8_t* mask = Drawn + 22 + 40 + 100 * 300;
    auto transparent = [&](int x, int y) { return (mask[(99 - y) * 16 + x / 8] >> (7 - x % 8)) & 1; };
    EXPECT_TRUE(transparent(0, 0));
    EXPECT_TRUE(transparent(99, 99));
    EXPECT_FALSE(transparent(50, 50));
    EXPECT_FALSE(transparent(50, 5));
}

}  // namespace
