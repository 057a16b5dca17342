/*
 * Renders the loaded module as text and checks the rules a loaded module must keep; both parts
 * read the global Module and Song that the loader fills. DescribeModule lists header fields, the
 * whole order table, every pattern cell, instrument fields and each sample's values with the room
 * after them, so tests compare two loads by comparing these texts. ModuleInvariantFault walks the
 * same records and returns the first broken rule as a message, or an empty string when none is
 * broken, so tests call it after successful loads.
 */
#include "module_check.h"
#include <stdio.h>
#include "engine/channel_state.h"
#include "engine/mixer.h"
#include "engine/song_state.h"
#include "module/xm_module.h"

namespace {

// Formats up to four values, each widened to unsigned long long to match %llu, into a line of at
// most 159 characters and appends it. Unused arguments are 0.
void Add(std::string* out, const char* format, unsigned long long a = 0, unsigned long long b = 0,
         unsigned long long c = 0, unsigned long long d = 0)
{
    char line[160];
    snprintf(line, sizeof line, format, a, b, c, d);
    *out += line;
}

void DescribeSample(std::string* out, const XmSample* s)
{
    Add(out, "  sample length %llu loop %llu+%llu type %llu\n", s->length, s->loopStart,
        s->loopLength, s->loopType);
    Add(out, "  volume %llu finetune %llu panning %llu relative %llu\n", s->volume,
        uint8_t(s->finetune), s->panning, uint8_t(s->relativeNote));
    Add(out, "  16-bit %llu packing %llu\n ", s->is16Bit, s->packing);
    // Dumps the values and the guard room after them, each as uint16_t, so -32768 prints as 32768.
    for (uint32_t i = 0; i < s->length + SampleGuardValues; i++)
        Add(out, " %llu", uint16_t(s->data[i]));
    *out += "\n";
}

}  // namespace

std::string DescribeModule()
{
    std::string out;
    Add(&out, "channels %llu song %llu restart %llu patterns %llu\n", Module.channelCount,
        Module.songLength, Module.restartPosition, Module.patternCount);
    Add(&out, "instruments %llu flags %llu tempo %llu bpm %llu\n", Module.instrumentCount,
        Module.flags, Module.defaultTempo, Module.defaultBpm);
    // All order entries are listed, not only the first songLength.
    for (uint8_t order : Module.orderTable)
        Add(&out, " %llu", order);
    out += "\n";
    for (uint32_t p = 0; p < Module.patternCount; p++) {
        const XmPattern& pattern = Module.patterns[p];
        Add(&out, "pattern %llu rows %llu packed %llu cells %llu\n", p, pattern.rows,
            pattern.packedSize, pattern.cells != nullptr);
        if (!pattern.cells)
            continue;
        // A pattern holds rows × channels cells; 64 rows of 12 channels give 768.
        for (uint32_t i = 0; i < pattern.rows * Module.channelCount; i++) {
            const XmCell& c = pattern.cells[i];
            // Add takes at most four values, so the fifth field goes in a second call.
            Add(&out, " %llu.%llu.%llu.", c.note, c.instrument, c.volume, c.effect);
            Add(&out, "%llu", c.param);
        }
        out += "\n";
    }
    for (uint32_t i = 0; i < Module.instrumentCount; i++) {
        const XmInstrument& in = Module.instruments[i];
        Add(&out, "instrument %llu fadeout %llu types %llu %llu", i, in.fadeout, in.volumeType,
            in.panningType);
        Add(&out, " points %llu %llu vibrato %llu %llu", in.volumePointCount,
            in.panningPointCount, in.vibratoType, in.vibratoDepth);
        Add(&out, " sustain %llu loop %llu-%llu\n", in.volumeSustainPoint, in.volumeLoopStart,
            in.volumeLoopEnd);
        for (int n = 0; n < XmKeymapNotes; n++)
            Add(&out, " %llu", in.keymap[n]);
        for (int k = 0; k < XmEnvelopePoints; k++)
            Add(&out, " %llu,%llu/%llu,%llu", in.volumeEnvelope[k].x, in.volumeEnvelope[k].y,
                in.panningEnvelope[k].x, in.panningEnvelope[k].y);
        out += "\n";
        for (const XmSample* s : in.samples)
            if (s)
                DescribeSample(&out, s);
    }
    return out;
}

std::string ModuleInvariantFault()
{
    char fault[160];
    if (Module.channelCount < 1 || Module.channelCount > 64)
        return "channel count outside 1..64";
    if (Module.songLength < 1 || Module.songLength > 256)
        return "song length outside 1..256";
    if (Module.instrumentCount > 255)
        return "instrument count above 255";
    for (uint32_t i = 0; i < Module.songLength; i++)
        if (Module.orderTable[i] >= Module.patternCount)
            return "order entry names a missing pattern";
    for (uint32_t c = 0; c < Module.channelCount; c++)
        if (Song.channels[c].voice != &Song.voices[2 * c])
            return "channel does not start on its first voice";
    for (uint32_t p = 0; p < Module.patternCount; p++) {
        const XmPattern& pattern = Module.patterns[p];
        // A pattern with stored data needs cells and 1 to 256 rows, while one without data may
        // lack cells.
        if (pattern.packedSize != 0 && (!pattern.cells || pattern.rows < 1 || pattern.rows > 256))
            return "stored pattern without cells or with a bad row count";
        if (!pattern.cells)
            continue;
        for (uint32_t i = 0; i < pattern.rows * Module.channelCount; i++)
            if (pattern.cells[i].instrument > Module.instrumentCount)
                return "cell names a missing instrument";
    }
    for (uint32_t i = 0; i < Module.instrumentCount; i++) {
        const XmInstrument& in = Module.instruments[i];
        if ((in.volumePointCount < 2 && in.volumeType) || (in.panningPointCount < 2 && in.panningType))
            return "envelope on with fewer than two points";
        for (int k = 0; k < XmMaxSamplesPerInstrument; k++) {
            const XmSample* s = in.samples[k];
            if (!s)
                continue;
            snprintf(fault, sizeof fault, "instrument %u sample %d: ", i, k);
            if (s->length >= XmMaxSampleLength)
                return fault + std::string("too long");
            // The sum is widened to 64 bits so a start and length that wrap at 32 bits still count
            // as ending past the sample.
            if (uint64_t(s->loopStart) + s->loopLength > s->length)
                return fault + std::string("loop ends past the sample");
            if (s->loopType == LoopNone && (s->loopStart != 0 || s->loopLength != s->length))
                return fault + std::string("unlooped sample without the whole-sample loop");
            if (s->loopType != LoopNone && s->loopLength == 0)
                return fault + std::string("looped sample with an empty loop");
            // The values must start right after the XmSample record, in the same block.
            if (s->data != reinterpret_cast<const int16_t*>(s + 1))
                return fault + std::string("data does not follow the head");
            // For a loop of 10 + 20, end is 30, the index where the guard value sits.
            uint32_t end = s->loopStart + s->loopLength;
            if (s->loopType == LoopForward && s->data[end] != s->data[s->loopStart])
                return fault + std::string("forward loop guard differs from the loop start");
            if (s->loopType == LoopPingPong && s->data[end] != s->data[end - 1])
                return fault + std::string("ping-pong loop guard differs from the loop's last value");
            // Packing 0xAD with an odd length decodes one value past the length (length 3 fills
            // index 3), so the zero room starts one later.
            uint32_t zeroFrom = s->length + (s->packing == 0xAD && s->length % 2 ? 1 : 0);
            for (uint32_t v = zeroFrom; v < s->length + SampleGuardValues; v++)
                if (s->data[v] != 0 && v != end)
                    return fault + std::string("room past the sample is not zero");
        }
    }
    return std::string();
}
