// Little-endian fields of the files the tests take apart (BMP, ICO, WAV).
#pragma once
#include <stdint.h>

inline uint32_t LoadLe16(const uint8_t* at) { return at[0] | at[1] << 8; }
inline uint32_t LoadLe32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }
