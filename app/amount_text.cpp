#include "amount_text.h"
#include <windows.h>

// The time left is told once the progress has gone on for this long since it
// first moved.
enum { EstimateAfterMilliseconds = 2000 };

static const char* const Units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
enum { UnitCount = sizeof Units / sizeof Units[0], UnitShift = 10 };

// The size times `scale` in unit 1024^(unit + 1), rounded to the nearest.
static uint64_t Scaled(uint64_t bytes, int unit, unsigned scale)
{
    int shift = UnitShift * (unit + 1);
    uint64_t whole = bytes >> shift, rest = bytes & ((uint64_t(1) << shift) - 1);
    return whole * scale + ((rest * scale + (uint64_t(1) << (shift - 1))) >> shift);
}

// wsprintfA is the system's: the C runtime's own printf would add some 30 KiB
// of formatting code to the program. It takes 32-bit numbers, which every
// number shown here fits.
void FormatByteSize(uint64_t bytes, char* text)
{
    if (bytes < (1u << UnitShift)) {
        wsprintfA(text, bytes == 1 ? "%u byte" : "%u bytes", unsigned(bytes));
        return;
    }
    // 1023.6 KiB is shown as 1.0 MiB, not as 1024 KiB.
    int unit = 0;
    while (unit + 1 < UnitCount && Scaled(bytes, unit, 1) >= (1u << UnitShift))
        unit++;
    unsigned tenths = unsigned(Scaled(bytes, unit, 10));
    if (tenths < 100)
        wsprintfA(text, "%u.%u %s", tenths / 10, tenths % 10, Units[unit]);
    else
        wsprintfA(text, "%u %s", unsigned(Scaled(bytes, unit, 1)), Units[unit]);
}

void FormatProgress(unsigned percent, int64_t secondsLeft, char* text)
{
    int length = wsprintfA(text, "%u%%", percent);
    if (secondsLeft < 0)
        return;
    uint64_t seconds = uint64_t(secondsLeft);
    if (seconds < 60) {
        wsprintfA(text + length, ", about %u s left", seconds < 5 ? 5u : unsigned(seconds + 4) / 5 * 5);
        return;
    }
    uint64_t minutes = (seconds + 30) / 60;
    wsprintfA(text + length, ", about %u min left", minutes > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(minutes));
}

int64_t SecondsLeft(ProgressPace* pace, unsigned percent, uint32_t nowTicks)
{
    if (percent == 0)
        return -1;
    if (pace->startPercent == 0) {
        pace->startTicks = nowTicks;
        pace->startPercent = percent;
        return -1;
    }
    uint32_t elapsed = nowTicks - pace->startTicks;
    if (elapsed < EstimateAfterMilliseconds || percent <= pace->startPercent)
        return -1;
    return int64_t(elapsed / (percent - pace->startPercent) * (100 - percent) / 1000);
}
