// xmlist FILE.xm: loads a module with the player's own loader and lists what
// it holds. Exits with 1 when the file cannot be read or the loader refuses it.
#include <stdio.h>
#include <stdlib.h>
#include "module/xm_module.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/xm_loader.h"

// Reads an XM file into memory, hands it to the player's loader through a memory source, and
// prints the loaded Module: header fields, the order table and pattern row counts, then each
// instrument with its envelopes and samples. The heap must exist before the source is opened and
// the module loaded. main frees the image only after DestroyPlayerHeap, and the loop names are
// indexed by the two low bits of the loop type.
static const char* const LoopNames[] = {"no loop", "forward loop", "ping-pong loop", "loop type 3"};

// The whole file in one block; null when it cannot be read or exceeds what
// the read cursor can address.
static uint8_t* ReadWholeFile(const char* path, long* size)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return nullptr;
    uint8_t* bytes = nullptr;
    // The size comes from seeking to the end, and a failure at any step leaves bytes null. Sizes
    // above INT32_MAX are refused because the source takes an int32_t length.
    if (fseek(file, 0, SEEK_END) == 0 && (*size = ftell(file)) >= 0 && *size <= INT32_MAX &&
        fseek(file, 0, SEEK_SET) == 0) {
        // An empty file still allocates one byte, since malloc(0) may return null and would then
        // read as a failure.
        bytes = static_cast<uint8_t*>(malloc(*size ? *size : 1));
        if (bytes && fread(bytes, 1, *size, file) != size_t(*size)) {
            free(bytes);
            bytes = nullptr;
        }
    }
    fclose(file);
    return bytes;
}

static void ListSample(int number, const XmSample* s)
{
    printf("    sample %d: %s, length %u", number, s->is16Bit ? "16-bit" : "8-bit", s->length);
    if (s->loopType == LoopNone)
        printf(", no loop");
    else
        printf(", %s %u+%u", LoopNames[s->loopType & 3], s->loopStart, s->loopLength);
    printf(", volume %u, relative note %d, finetune %d%s\n", s->volume, s->relativeNote, s->finetune,
           s->packing == 0xAD ? ", 4-bit delta codes" : "");
}

static void ListInstrument(uint32_t number, const XmInstrument* in)
{
    int sampleCount = 0;
    // Samples are counted up to the first null pointer, and at most XmMaxSamplesPerInstrument are
    // counted.
    while (sampleCount < XmMaxSamplesPerInstrument && in->samples[sampleCount])
        sampleCount++;
    printf("  instrument %u: %d sample%s", number, sampleCount, sampleCount == 1 ? "" : "s");
    // Envelope and fadeout details are printed only for instruments that have samples.
    if (sampleCount > 0)
        printf(", volume envelope %s (%u points), panning envelope %s (%u points), fadeout %u",
               in->volumeType & EnvelopeOn ? "on" : "off", in->volumePointCount,
               in->panningType & EnvelopeOn ? "on" : "off", in->panningPointCount, in->fadeout);
    printf("\n");
    for (int i = 0; i < sampleCount; i++)
        ListSample(i + 1, in->samples[i]);
}

static void ListModule()
{
    printf("channels: %u\n", Module.channelCount);
    printf("song length: %u, restart position %u\n", Module.songLength, Module.restartPosition);
    printf("default tempo %u, BPM %u, %s frequency table\n", Module.defaultTempo, Module.defaultBpm,
           Module.flags & LinearFrequencyTable ? "linear" : "Amiga");
    printf("order:");
    for (uint32_t i = 0; i < Module.songLength; i++)
        printf(" %u", Module.orderTable[i]);
    printf("\npatterns: %u\n", Module.patternCount);
    for (uint32_t p = 0; p < Module.patternCount; p++)
        printf("  pattern %u: %u rows%s\n", p, Module.patterns[p].rows,
               Module.patterns[p].cells ? "" : ", empty");
    printf("instruments: %u\n", Module.instrumentCount);
    for (uint32_t i = 0; i < Module.instrumentCount; i++)
        ListInstrument(i + 1, &Module.instruments[i]);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: xmlist FILE.xm\n");
        return 2;
    }
    long size = 0;
    uint8_t* image = ReadWholeFile(argv[1], &size);
    if (!image) {
        fprintf(stderr, "xmlist: cannot read %s\n", argv[1]);
        return 1;
    }
    // loaded covers both the heap creation and the load, so a failure of either reaches the same
    // refusal message.
    int loaded = CreatePlayerHeap();
    if (loaded) {
        OpenMemorySource(image, int32_t(size));
        loaded = LoadModule();
    }
    if (loaded) {
        printf("%s: %ld bytes\n", argv[1], size);
        ListModule();
        // The read position is capped at the image size, so the report never shows more bytes read
        // than the file holds.
        printf("loaded: yes, %d of %ld bytes read\n",
               Source.readPosition < Source.imageSize ? Source.readPosition : Source.imageSize, size);
    } else {
        fprintf(stderr, "xmlist: the loader refuses %s\n", argv[1]);
    }
    // The heap is destroyed on both paths, before the image it may have read from is freed.
    DestroyPlayerHeap();
    free(image);
    return loaded ? 0 : 1;
}
