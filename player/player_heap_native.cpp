// The player heap where there is no Win32 heap: every allocation is its own
// zero-filled block, chained to the previous one so that destroying the heap
// can release them all. Separate blocks let AddressSanitizer see any overrun.
#include "player/player_heap.h"
#include <stddef.h>
#include <stdlib.h>

union BlockHead {
    BlockHead* previous;
    max_align_t alignment;
};

struct NativeHeap {
    int exists;
    BlockHead* lastBlock;
    uint32_t allocationsLeft;
    uint32_t bytesLeft;
};

static NativeHeap Heap;

int CreatePlayerHeap()
{
    Heap.exists = 1;
    Heap.lastBlock = nullptr;
    Heap.allocationsLeft = UINT32_MAX;
    Heap.bytesLeft = UINT32_MAX;
    return 1;
}

void DestroyPlayerHeap()
{
    while (Heap.lastBlock) {
        BlockHead* block = Heap.lastBlock;
        Heap.lastBlock = block->previous;
        free(block);
    }
    Heap.exists = 0;
}

void* PlayerAlloc(uint32_t byteCount)
{
    if (!Heap.exists || Heap.allocationsLeft == 0 || byteCount > Heap.bytesLeft)
        return nullptr;
    BlockHead* block = static_cast<BlockHead*>(calloc(1, sizeof(BlockHead) + byteCount));
    if (!block)
        return nullptr;
    Heap.allocationsLeft--;
    Heap.bytesLeft -= byteCount;
    block->previous = Heap.lastBlock;
    Heap.lastBlock = block;
    return block + 1;
}

void LimitPlayerHeap(uint32_t allocations, uint32_t bytes)
{
    Heap.allocationsLeft = allocations;
    Heap.bytesLeft = bytes;
}
