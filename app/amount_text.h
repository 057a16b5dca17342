// Amounts as the windows show them to people: a file's size, how far its
// hashing has come and how long it has left, the same in every window.
#pragma once
#include <stdint.h>

// Long enough for any text of FormatByteSize, and of FormatProgress, with its NUL.
enum { ByteSizeTextCapacity = 16, ProgressTextCapacity = 40 };

// "0 bytes", "1 byte", "1023 bytes", "1.5 KiB", "12 KiB", "400 MiB",
// "4.0 GiB": at most 1023 of a binary unit, one decimal below 10, rounded to
// the nearest.
void FormatByteSize(uint64_t bytes, char* text);

// "37%", and when the time left is known (`secondsLeft` 0 or more), "37%,
// about 40 s left" in steps of 5 s under a minute, else "37%, about 3 min
// left" in whole minutes, rounded.
void FormatProgress(unsigned percent, int64_t secondsLeft, char* text);

// How fast a file's hashing goes since its progress first moved, for the time
// it has left. Zeroed when that hashing starts.
struct ProgressPace {
    uint32_t startTicks;      // milliseconds, as GetTickCount counts them
    unsigned startPercent;    // 0: the progress has not moved yet
};

// The seconds left at `percent` at `nowTicks`, from the pace since the
// progress first moved above 0; -1 while that is too short to tell (the first
// seconds, when the other algorithms share the processor).
int64_t SecondsLeft(ProgressPace* pace, unsigned percent, uint32_t nowTicks);
