#include "player/xm_sample_data.h"
#include <string.h>
#include "module/xm_module.h"
#include "player/module_source.h"

enum { CodeTableEntries = 16, BytesPerCodeByte = 4 };

static int8_t CodeTable[CodeTableEntries];

static int16_t HighByteValue(uint8_t b) { return int16_t(uint16_t(b << 8)); }

// The code bytes are read into the back of the data room and expanded from the
// front; each byte becomes four output bytes, so with the codes starting three
// times their count into the room no write reaches a code not yet expanded.
static void ReadPackedCodes(XmSample* sample)
{
    uint32_t codeCount = (sample->length + 1) / 2;
    uint8_t* room = reinterpret_cast<uint8_t*>(sample->data);
    const uint8_t* codes = room + (BytesPerCodeByte - 1) * codeCount;
    memset(CodeTable, 0, sizeof CodeTable);
    ReadSource(CodeTable, sizeof CodeTable);
    ReadSource(room + (BytesPerCodeByte - 1) * codeCount, codeCount);
    uint8_t accumulator = 0;
    for (uint32_t i = 0; i < codeCount; i++) {
        uint8_t code = codes[i];
        accumulator = uint8_t(accumulator + CodeTable[code & 15]);
        sample->data[2 * i] = HighByteValue(accumulator);
        accumulator = uint8_t(accumulator + CodeTable[code >> 4]);
        sample->data[2 * i + 1] = HighByteValue(accumulator);
    }
}

// Little-endian 16-bit or 8-bit differences; 8-bit bytes are widened in place
// (last first, so no byte is overwritten before it is read) and then summed at
// 16 bits, which equals summing at 8 bits and scaling by 256.
static void ReadDeltaValues(XmSample* sample)
{
    uint8_t* room = reinterpret_cast<uint8_t*>(sample->data);
    uint32_t length = sample->length;
    if (sample->is16Bit) {
        ReadSource(room, 2 * length);
        for (uint32_t i = 0; i < length; i++)
            sample->data[i] = int16_t(uint16_t(room[2 * i] | room[2 * i + 1] << 8));
    } else {
        ReadSource(room, length);
        for (uint32_t i = length; i-- > 0;)
            sample->data[i] = HighByteValue(room[i]);
    }
    uint16_t sum = 0;
    for (uint32_t i = 0; i < length; i++) {
        sum = uint16_t(sum + uint16_t(sample->data[i]));
        sample->data[i] = int16_t(sum);
    }
}

// A reader that looks one value past the loop end sees the value playback
// continues with.
static void PutLoopGuard(XmSample* sample)
{
    uint32_t loopEnd = sample->loopStart + sample->loopLength;
    if (sample->loopType == LoopPingPong)
        sample->data[loopEnd] = sample->data[loopEnd - 1];
    else if (sample->loopType == LoopForward)
        sample->data[loopEnd] = sample->data[sample->loopStart];
}

void ReadSampleData(XmSample* sample)
{
    if (sample->packing == PackedSampleMark)
        ReadPackedCodes(sample);
    else
        ReadDeltaValues(sample);
    PutLoopGuard(sample);
}
