// Amounts as the windows and the tools show them to people.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Long enough for any size FormatByteSize writes, with its NUL.
enum { ByteSizeTextCapacity = 16 };
// Long enough for any count FormatCount writes, with its NUL.
enum { CountTextCapacity = 21 };

// Long enough for any text FormatProgress writes, with its NUL.
enum { ProgressTextCapacity = 40 };

// The decimal digits of `count` and a NUL; returns their number.
size_t FormatCount(uint64_t count, char* text);

// How far a file's hashing has come, the same in every window: "37%", and
// when the time left is known ("secondsLeft" 0 or more), "37%, about 40 s
// left" in steps of 5 s under a minute, else "37%, about 3 min left" in whole
// minutes, rounded. Returns the length.
size_t FormatProgress(unsigned percent, int64_t secondsLeft, char* text);

// "0 bytes", "1 byte", "1023 bytes", "1.5 KiB", "12 KiB", "400 MiB",
// "4.0 GiB": at most 1023 of a binary unit, one decimal below 10, rounded to
// the nearest. Writes at most ByteSizeTextCapacity bytes and
// returns the length.
size_t FormatByteSize(uint64_t bytes, char* text);
