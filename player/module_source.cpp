/*
 * Reads a module image held in memory through one shared cursor, copying only bytes inside the
 * image while the cursor moves on regardless. Seeks outside the image are dropped.
 */
#include "player/module_source.h"
#include <string.h>

ModuleSource Source;

void OpenMemorySource(const void* bytes, int32_t size)
{
    Source.imageBase = static_cast<const uint8_t*>(bytes);
    Source.imageSize = size < 0 ? 0 : size;
    Source.readPosition = 0;
}

void ReadSource(void* destination, uint32_t count)
{
    // Worked in 64 bits so position plus count cannot overflow. Example: size 100, position 90,
    // count 20 copies 10 and leaves the cursor at 110.
    int64_t end = int64_t(Source.readPosition) + count;
    // Negative once the cursor is already past the end, so nothing is copied.
    int64_t copied = end < Source.imageSize ? int64_t(count) : Source.imageSize - Source.readPosition;
    if (copied > 0)
        memcpy(destination, Source.imageBase + Source.readPosition, size_t(copied));
    // Far past the end the cursor stops growing, so it never wraps back into the image.
    Source.readPosition = end < INT32_MAX ? int32_t(end) : INT32_MAX;
}

void SeekSource(int64_t distance, bool relative)
{
    int64_t target = relative ? Source.readPosition + distance : distance;
    if (target >= 0 && target <= Source.imageSize)
        Source.readPosition = int32_t(target);
}
