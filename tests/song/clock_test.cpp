// The song clock: where the song goes from row to row, and when.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <vector>
#include "engine/mixer.h"
#include "engine/song_state.h"
#include "player/song_clock.h"
#include "song_fixture.h"

namespace {

// Order and row of each row played, as order * 1000 + row.
std::vector<int32_t> PlayRows(int32_t rows)
{
    // Runs ticks until enough rows are recorded. A tick that began with Song.tick at 0 read a new
    // row, and after it Song.order and Song.row name that row.
    std::vector<int32_t> played;
    while (static_cast<int32_t>(played.size()) < rows) {
        bool rowTick = Song.tick == 0;
        RunTick();
        if (rowTick) {
            played.push_back(Song.order * 1000 + Song.row);
        }
    }
    return played;
}

// Each case holds a song length, a restart position, the first order and row, up to two effect
// cells, and the rows expected in order * 1000 + row form.
struct PositionCase {
    const char* name;
    uint16_t songLength;
    uint16_t restartPosition;
    int32_t startOrder, startRow;
    struct { uint32_t pattern, row, channel; uint8_t effect, param; } effects[2];
    std::vector<int32_t> expected;
};

// When B and D share a row, the channel order decides the result. B02 on channel 0 then D10 on
// channel 2 gives order 2 row 10 (2010); with the channels swapped it gives row 0 (2000).
const PositionCase kPositionCases[] = {
    {"B then D in one row", 4, 0, 0, 5, {{0, 5, 0, 0xB, 2}, {0, 5, 2, 0xD, 0x10}}, {5, 2010}},
    {"D then B in one row", 4, 0, 0, 5, {{0, 5, 0, 0xD, 0x10}, {0, 5, 2, 0xB, 2}}, {5, 2000}},
    {"B to order 7 mid-pattern", 8, 0, 0, 10, {{0, 10, 1, 0xB, 7}}, {10, 7000}},
    {"B past the song length goes to 0", 4, 2, 1, 10, {{1, 10, 1, 0xB, 9}}, {1010, 0}},
    {"D on the last order goes to 0, not the restart", 2, 1, 1, 3, {{1, 3, 0, 0xD, 0x05}},
     {1003, 5}},
    {"end of the song goes to restart 5", 20, 5, 19, 63, {}, {19063, 5000}},
    {"restart 20 of 20 goes to 0", 20, 20, 19, 63, {}, {19063, 0}},
    {"E60 and E62 play rows 0-2 three times", 1, 0, 0, 0, {{0, 0, 1, 0xE, 0x60}, {0, 2, 1, 0xE, 0x62}},
     {0, 1, 2, 0, 1, 2, 0, 1, 2, 3}},
    {"break to row 70 of a 64-row pattern", 2, 0, 0, 0, {{0, 0, 0, 0xD, 0x70}}, {0, 1070, 0}},
};

class PositionTable : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionTable, RowsPlayed)
{
    const PositionCase& c = GetParam();
    BuildSong(3, 2, 125, c.songLength);
    Module.restartPosition = c.restartPosition;
    // The first tick starts at nextOrder and nextRow, so a case can begin anywhere in the song.
    Song.nextOrder = c.startOrder;
    Song.nextRow = c.startRow;
    for (const auto& e : c.effects) {
        // An entry with effect 0 is an unused slot, so a case cannot place effect 0 through this
        // table.
        if (e.effect != 0) {
            CellAt(e.pattern, e.row, e.channel)->effect = e.effect;
            CellAt(e.pattern, e.row, e.channel)->param = e.param;
        }
    }
    EXPECT_EQ(c.expected, PlayRows(static_cast<int32_t>(c.expected.size())));
}

std::string CaseName(const ::testing::TestParamInfo<PositionCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; p++) {
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Clock, PositionTable, ::testing::ValuesIn(kPositionCases), CaseName);

// Cells that lie in memory past a pattern's 64 rows belong to no row: row 70
// plays as empty cells, not as what happens to be stored there.
TEST(Clock, RowBeyondThePatternReadsAsEmptyCells)
{
    BuildSong(1, 2, 125, 2);
    SetCell(0, 0, 0, 0, 0, 0, 0xD, 0x70);
    SetCell(1, 70, 0, NoteC4, InstrumentA);
    RunTicks(3);
    EXPECT_EQ(1, Song.order);
    EXPECT_EQ(70, Song.row);
    // No sample on voice 0 and a volume of 0 show that the C-4 stored at row 70 never played.
    EXPECT_EQ(nullptr, Song.voices[0].sample);
    EXPECT_EQ(0, Song.channels[0].volume);
}

TEST(Clock, BlockAt138BpmHoldsTwoTickBoundaries)
{
    BuildSong(1, 3, 138);
    // At 138 bpm a tick lasts 869 frames.
    EXPECT_EQ(869u, Song.samplesPerTick);
    memset(MixBlock, 0, sizeof MixBlock);
    RenderSong(MixBlockFrames);
    // Ticks 0 and 1 begin inside the first block, at frames 0 and 869, so the counter names tick
    // 2, which begins at frame 1738.
    EXPECT_EQ(2, Song.tick);
    EXPECT_EQ(2u * 869 - MixBlockFrames, Song.samplesToTick);
    // The third tick at 1738 ends the first row; the second starts at 2607.
    RenderSong(MixBlockFrames);
    EXPECT_EQ(0, Song.tick);
    EXPECT_EQ(0, Song.row);
    EXPECT_EQ(3u * 869 - 2 * MixBlockFrames, Song.samplesToTick);
    RenderSong(MixBlockFrames);
    EXPECT_EQ(1, Song.row);
    EXPECT_EQ(1, Song.tick);
    EXPECT_EQ(4u * 869 - 3 * MixBlockFrames, Song.samplesToTick);
}

TEST(Clock, SongLoopsAfterEveryRowOfEveryOrder)
{
    const uint16_t orders = 3;
    BuildSong(1, 3, 138, orders);
    Module.patterns[1].rows = 10;
    // 138 rows of 3 ticks at 869 frames each is exactly the song's length; the last block is
    // shortened so rendering stops on that boundary.
    uint32_t frames = (64 + 10 + 64) * 3 * 869;
    for (uint32_t done = 0; done < frames; done += MixBlockFrames) {
        RenderSong(std::min<uint32_t>(frames - done, MixBlockFrames));
    }
    EXPECT_EQ(2, Song.order);
    EXPECT_EQ(63, Song.row);
    EXPECT_EQ(1u, SongLoopCount);
    RenderSong(1);
    // One more frame starts the next tick, which wraps to the first row of the first order.
    EXPECT_EQ(0, Song.order);
    EXPECT_EQ(0, Song.row);
}

}  // namespace
