// The player heap on Windows: a private growable Win32 heap. Only one thread
// uses it at a time, so allocations skip the heap's lock.
#include "player/player_heap.h"
#include <windows.h>

struct Win32Heap {
    HANDLE handle;
    uint32_t allocationsLeft;
    uint32_t bytesLeft;
};

static Win32Heap Heap;

int CreatePlayerHeap()
{
    Heap.handle = HeapCreate(0, 0, 0);
    Heap.allocationsLeft = UINT32_MAX;
    Heap.bytesLeft = UINT32_MAX;
    return Heap.handle != nullptr;
}

void DestroyPlayerHeap()
{
    if (Heap.handle) {
        HANDLE old = Heap.handle;
        Heap.handle = nullptr;
        HeapDestroy(old);
    }
}

void* PlayerAlloc(uint32_t byteCount)
{
    if (!Heap.handle || Heap.allocationsLeft == 0 || byteCount > Heap.bytesLeft)
        return nullptr;
    void* block = HeapAlloc(Heap.handle, HEAP_NO_SERIALIZE | HEAP_ZERO_MEMORY, byteCount);
    if (!block)
        return nullptr;
    Heap.allocationsLeft--;
    Heap.bytesLeft -= byteCount;
    return block;
}

void LimitPlayerHeap(uint32_t allocations, uint32_t bytes)
{
    Heap.allocationsLeft = allocations;
    Heap.bytesLeft = bytes;
}
