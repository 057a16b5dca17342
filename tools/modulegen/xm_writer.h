// Writes a composed song as a FastTracker 2 Extended Module, format version 0x0104.
#pragma once
#include <stdint.h>
#include <vector>
#include "song.h"

typedef std::vector<uint8_t> Bytes;

Bytes WriteXmModule(const Song& song);

// The pieces below are exposed for the tests.
Bytes PackPattern(const SongPattern& pattern);
Bytes DeltaEncode8(const std::vector<int16_t>& values);
Bytes DeltaEncode16(const std::vector<int16_t>& values);
// The 16-byte step table followed by one byte per two values, low nibble first.
Bytes EncodeDeltaCodes4(const std::vector<int16_t>& values);
