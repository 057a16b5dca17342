// The per-playback heap. Every record of a loaded module is allocated from it,
// zero-filled, and nothing is ever freed piece by piece: stopping playback
// destroys the heap and everything in it at once.
#pragma once
#include <stdint.h>

// Makes a new, empty heap; 0 when it cannot be made. The previous heap, if any,
// must have been destroyed.
int CreatePlayerHeap();

// Releases the heap with every allocation in it; does nothing when none exists.
void DestroyPlayerHeap();

// byteCount zero-filled bytes, aligned for any record; null when the heap
// refuses or when no heap exists.
void* PlayerAlloc(uint32_t byteCount);

// Lets the current heap grant at most `allocations` more allocations and
// `bytes` more bytes, then refuse; a new heap starts without a limit. Tests use
// it to reach every failure path, the fuzz driver to bound its memory.
void LimitPlayerHeap(uint32_t allocations, uint32_t bytes);
