// A checksum list in memory, read the way a file or a pipe gives it.
#pragma once
#include <stdint.h>
#include <string.h>
#include <algorithm>
#include <string>

// A list in memory, handed out at most `perRead` bytes at a time; after
// `failAt` bytes a read fails with `code`. With `endless` set, `bytes` repeats for ever.
struct MemorySource {
    std::string bytes;
    size_t perRead = 1 << 30;
    size_t failAt = SIZE_MAX;
    uint32_t code = 0;
    bool endless = false;
    size_t offset = 0;
    size_t reads = 0;
    size_t largestRead = 0;
};

inline int64_t ReadMemory(void* context, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    MemorySource* source = static_cast<MemorySource*>(context);
    source->reads++;
    source->largestRead = std::max<size_t>(source->largestRead, capacity);
    if (source->offset >= source->failAt) {
        *error = source->code;
        return -1;
    }
    size_t count = std::min<size_t>({capacity, source->perRead, source->failAt - source->offset});
    if (source->endless) {
        for (size_t i = 0; i < count; i++)
            buffer[i] = (uint8_t)source->bytes[(source->offset + i) % source->bytes.size()];
    } else {
        count = std::min(count, source->bytes.size() - source->offset);
        memcpy(buffer, source->bytes.data() + source->offset, count);
    }
    source->offset += count;
    return (int64_t)count;
}

