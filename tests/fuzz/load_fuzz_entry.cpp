// The fuzz target: arbitrary bytes through the loader. A load that succeeds
// must keep the loader's invariants; anything else it may do is refuse.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include "module_check.h"
#include "module_source.h"
#include "player_heap.h"
#include "xm_loader.h"

// Bounds one input's heap well below the sanitizers' memory limit; a module
// that needs more is refused like one that exhausts a real heap.
static const uint32_t FuzzHeapBytes = 64u << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    CreatePlayerHeap();
    LimitPlayerHeap(UINT32_MAX, FuzzHeapBytes);
    OpenMemorySource(data, int32_t(size));
    if (LoadModule()) {
        std::string fault = ModuleInvariantFault();
        if (!fault.empty()) {
            fprintf(stderr, "loaded module breaks an invariant: %s\n", fault.c_str());
            abort();
        }
    }
    DestroyPlayerHeap();
    return 0;
}
