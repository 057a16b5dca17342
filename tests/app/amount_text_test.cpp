// Sizes and progress as the windows show them, written by the system's
// wsprintfA: so these run on the Windows side.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <vector>
#include "amount_text.h"

namespace {

const struct {
    uint64_t bytes;
    const char* text;
} kSizes[] = {
    {0, "0 bytes"},
    {1, "1 byte"},
    {2, "2 bytes"},
    {1023, "1023 bytes"},
    {1024, "1.0 KiB"},
    {1536, "1.5 KiB"},
    {1587, "1.5 KiB"},              // 1.5498...
    {1588, "1.6 KiB"},              // 1.5507...
    {10188, "9.9 KiB"},             // 9.949...
    {10189, "10 KiB"},              // 9.950...: ten and more without a decimal
    {12749, "12 KiB"},              // 12.4502...: rounded once, not through 12.5
    {12800, "13 KiB"},              // 12.5
    {1048063, "1023 KiB"},          // 1023.499...
    {1048064, "1.0 MiB"},           // 1023.5 would read 1024 KiB
    {1048575, "1.0 MiB"},
    {1048576, "1.0 MiB"},
    {400ull << 20, "400 MiB"},
    {(1ull << 32) + 3, "4.0 GiB"},
    {(5ull << 40) / 2, "2.5 TiB"},
    {UINT64_MAX, "16 EiB"},
};

TEST(FormatByteSize, Table)
{
    for (const auto& c : kSizes) {
        char text[ByteSizeTextCapacity + 8];
        memset(text, '#', sizeof text);
        FormatByteSize(c.bytes, text);
        EXPECT_STREQ(c.text, text) << c.bytes;
        EXPECT_LT(strlen(text), size_t(ByteSizeTextCapacity)) << c.bytes;
    }
}

const struct {
    unsigned percent;
    int64_t secondsLeft;
    const char* text;
} kProgress[] = {
    {0, -1, "0%"},
    {37, -1, "37%"},
    {100, -1, "100%"},
    {37, 0, "37%, about 5 s left"},
    {37, 4, "37%, about 5 s left"},
    {37, 6, "37%, about 10 s left"},
    {37, 40, "37%, about 40 s left"},
    {37, 59, "37%, about 60 s left"},
    {37, 60, "37%, about 1 min left"},
    {37, 89, "37%, about 1 min left"},
    {37, 90, "37%, about 2 min left"},
    {2, 36000, "2%, about 600 min left"},
    {1, INT64_MAX, "1%, about 4294967295 min left"},  // no estimate is that long: held at 32 bits
};

TEST(FormatProgress, Table)
{
    for (const auto& c : kProgress) {
        char text[ProgressTextCapacity + 8];
        memset(text, '#', sizeof text);
        FormatProgress(c.percent, c.secondsLeft, text);
        EXPECT_STREQ(c.text, text) << c.percent << " " << c.secondsLeft;
        EXPECT_LT(strlen(text), size_t(ProgressTextCapacity));
    }
}

// Readings of one file's progress in turn, each with the time left it gives:
// the milliseconds a percent has taken since the first reading above 0, times
// the percents left.
struct PaceReading {
    uint32_t ticks;
    unsigned percent;
    int64_t secondsLeft;
};

const struct {
    const char* name;
    std::vector<PaceReading> readings;
} kPaces[] = {
    {"steady", {{0, 0, -1}, {1000, 10, -1}, {2500, 15, -1}, {11000, 20, 80}, {51000, 60, 40}}},
    {"not moved for a while", {{0, 10, -1}, {5000, 10, -1}, {6000, 12, 264}}},
    {"the tick count wraps", {{0xFFFFF000u, 10, -1}, {0x2000, 22, 79}}},
    {"nearly done", {{0, 1, -1}, {98000, 99, 1}}},
};

TEST(SecondsLeft, Table)
{
    for (const auto& c : kPaces) {
        ProgressPace pace = {};
        for (const PaceReading& reading : c.readings)
            EXPECT_EQ(reading.secondsLeft, SecondsLeft(&pace, reading.percent, reading.ticks))
                << c.name << ": " << reading.percent << "% at " << reading.ticks;
    }
}

}  // namespace
