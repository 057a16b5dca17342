/*
 * Checks the song timing and the module listing: MeasureSong is given small hand-built order lists
 * and patterns, and must return the rows, ticks and seconds of the whole song and of the part that
 * repeats. ListModule must read a generated XM to its last byte and refuse input that is not a
 * module. The helpers build rows carrying a single command, and ListingOf collects the text
 * ListModule prints so it can be searched.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "listing.h"
#include "score.h"
#include "xm_writer.h"

namespace {

TimedRow Plain()                { return TimedRow{0, 0, -1, -1, 0}; }
// Each helper changes one field of Plain(), so a row built with it carries one command and nothing
// else.
TimedRow Speed(int speed)       { TimedRow r = Plain(); r.speed = speed; return r; }
TimedRow Bpm(int bpm)           { TimedRow r = Plain(); r.bpm = bpm; return r; }
TimedRow Break(int row)         { TimedRow r = Plain(); r.breakRow = row; return r; }
TimedRow Jump(int order)        { TimedRow r = Plain(); r.jumpOrder = order; return r; }
TimedRow Delay(int rows)        { TimedRow r = Plain(); r.delayRows = rows; return r; }

// Rows with no commands, except the given ones placed by index; an index at or past count is out
// of range.
std::vector<TimedRow> Rows(int count, std::vector<std::pair<int, TimedRow>> commands = {})
{
    std::vector<TimedRow> rows(count, Plain());
    for (const auto& command : commands)
        rows[command.first] = command.second;
    return rows;
}

struct TimingCase {
    const char* what;
    std::vector<uint8_t> orders;
    int restart;
    std::vector<std::vector<TimedRow>> patterns;
    int rows, ticks, loopOrder, loopRows;
    double seconds, loopSeconds;
};

// At speed 6 and BPM 125 a row lasts 6 x 2.5 / 125 = 0.12 s.
TEST(Listing, MeasuresTheSongUpToWhereItStartsOver)
{
    const TimingCase kCases[] = {
        {"plain rows, restart at 1", {0, 1}, 1, {Rows(4), Rows(4)}, 8, 48, 1, 4, 0.96, 0.48},
        {"restart past the end means order 0", {0, 1}, 2, {Rows(4), Rows(4)}, 8, 48, 0, 8, 0.96, 0.96},
        {"break to row 2 of the next pattern", {0, 1}, 1, {Rows(4, {{1, Break(2)}}), Rows(4)}, 4, 24, 1, 2, 0.48, 0.24},
        {"break on the last position goes to order 0", {0, 1}, 1, {Rows(4), Rows(4, {{0, Break(0)}})}, 5, 30, 0, 5, 0.6, 0.6},
        {"speed 3 from row 2 on", {0}, 0, {Rows(4, {{2, Speed(3)}})}, 4, 18, 0, 4, 0.36, 0.36},
        {"BPM 250 halves the ticks' length", {0}, 0, {Rows(2, {{0, Bpm(250)}})}, 2, 12, 0, 2, 0.12, 0.12},
        {"jump back to order 1", {0, 1, 2}, 0, {Rows(2), Rows(2), Rows(2, {{1, Jump(1)}})}, 6, 36, 1, 4, 0.72, 0.48},
        {"pattern delay of 2 rows", {0}, 0, {Rows(2, {{1, Delay(2)}})}, 2, 24, 0, 2, 0.48, 0.48},
        {"an order past the stored patterns plays 64 empty rows", {0, 5}, 0, {Rows(1)}, 65, 390, 0, 65, 7.8, 7.8},
    };
    for (const TimingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Every case begins at speed 6 and BPM 125, the values the expected numbers were worked
        // out with.
        SongTiming timing = MeasureSong(c.orders, c.restart, 6, 125, c.patterns);
        EXPECT_EQ(c.rows, timing.rows);
        EXPECT_EQ(c.ticks, timing.ticks);
        EXPECT_NEAR(c.seconds, timing.seconds, 1e-9);
        EXPECT_EQ(c.loopOrder, timing.loopOrder);
        EXPECT_EQ(c.loopRows, timing.loopRows);
        EXPECT_NEAR(c.loopSeconds, timing.loopSeconds, 1e-9);
    }
}

// ok comes from ListModule's return value; the text is collected even on failure, so a failed
// assertion can print it.
std::string ListingOf(const Bytes& file, bool& ok)
{
    FILE* out = tmpfile();
    ok = ListModule(file, out);
    std::string text;
    rewind(out);
    int c;
    while ((c = fgetc(out)) != EOF)
        text += static_cast<char>(c);
    fclose(out);
    return text;
}

// The listing reads the whole file back, so it also checks that the song the
// generator composes is between 30 and 70 seconds long before it loops.
TEST(Listing, ReadsTheComposedModuleToItsLastByte)
{
    Bytes file = WriteXmModule(ComposeSong());
    bool ok = false;
    std::string text = ListingOf(file, ok);
    ASSERT_TRUE(ok) << text;
    std::string size = std::to_string(file.size());
    // The listing shows where its reading stopped, and this text says it stopped on the file's
    // very last byte.
    EXPECT_NE(std::string::npos, text.find("data ends at byte " + size + " of " + size)) << text;
    double seconds = 0.0;
    size_t song = text.find("song: ");
    ASSERT_NE(std::string::npos, song);
    // The %*d conversions skip the row and tick counts, so sscanf returns 1 once it has read the
    // seconds.
    ASSERT_EQ(1, sscanf(text.c_str() + song, "song: %*d rows, %*d ticks, %lf s", &seconds)) << text;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 70.0);
}

TEST(Listing, RefusesWhatIsNoModule)
{
    bool ok = true;
    // 400 zero bytes and the first half of a real module must both be refused.
    ListingOf(Bytes(400, 0), ok);
    EXPECT_FALSE(ok);
    Bytes truncated = WriteXmModule(ComposeSong());
    truncated.resize(truncated.size() / 2);
    ListingOf(truncated, ok);
    EXPECT_FALSE(ok);
}

}  // namespace
