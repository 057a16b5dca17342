// The read cursor over a module image. A read that runs past the end copies
// what remains and moves the cursor beyond the end, where every later read
// delivers nothing; no read ever fails or touches a byte outside the image.
#pragma once
#include <stdint.h>

struct ModuleSource {
    const uint8_t* imageBase;
    int32_t imageSize;
    int32_t readPosition;   // may lie beyond imageSize after a read that ran past the end
};

extern ModuleSource Source;

// Reads from a module image held in memory, from its first byte.
void OpenMemorySource(const void* bytes, int32_t size);

// Copies up to count bytes; the rest of destination keeps what it held. The
// cursor moves by count whatever was copied.
void ReadSource(void* destination, uint32_t count);

// Moves the cursor to distance (relative: by distance); a target outside
// 0..imageSize is ignored.
void SeekSource(int64_t distance, bool relative);
