#include "player/xm_loader.h"
#include <stddef.h>
#include <string.h>
#include "engine/channel_state.h"
#include "engine/mixer.h"
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/xm_sample_data.h"

// Sizes and offsets of the file's structures, in bytes.
enum {
    ModuleHeaderBytes = 336,    // 60 fixed bytes and the standard 276-byte body
    HeaderSizeBase = 60,        // the header size field counts from here
    PatternHeaderBytes = 9,
    InstrumentHeadBytes = 33,
    InstrumentBodyBytes = 208,  // keymap to fadeout, read straight into the record
    SampleHeaderBytes = 40,
    CellBytes = 5,
};

enum { MaxChannels = 64, MaxSongLength = 256, MaxPatternRows = 256, UnstoredPatternRows = 64 };

enum { PackedCell = 0x80, SampleType16Bit = 0x10, SampleTypeLoopBits = 3 };

// The instrument body lands on the record's fields from keymap to fadeout.
static_assert(offsetof(XmInstrument, fadeout) + sizeof(uint16_t) - offsetof(XmInstrument, keymap)
                  == InstrumentBodyBytes,
              "XmInstrument must hold the file's instrument body contiguously");

// The one table allocation puts four arrays back to back; each size keeps the
// next array aligned.
static_assert(sizeof(MixerVoice) % alignof(ChannelState) == 0, "voice array misaligns channels");
static_assert(sizeof(ChannelState) % alignof(XmPattern) == 0, "channel array misaligns patterns");
static_assert(sizeof(XmPattern) % alignof(XmInstrument) == 0, "pattern table misaligns instruments");

// Scratch buffers, cleared before each read so that bytes missing from a
// truncated image read as 0 whatever an earlier load left in them.
static uint8_t ModuleHeader[ModuleHeaderBytes];
static uint8_t PatternHeader[PatternHeaderBytes];
static uint8_t InstrumentHead[InstrumentHeadBytes];
static uint8_t SampleHeader[SampleHeaderBytes];

static uint16_t LoadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
static uint32_t LoadLe32(const uint8_t* p) { return LoadLe16(p) | uint32_t(LoadLe16(p + 2)) << 16; }

static void ReadCleared(uint8_t* buffer, uint32_t size, uint32_t count)
{
    memset(buffer, 0, size);
    ReadSource(buffer, count);
}

static uint8_t ReadByte()
{
    uint8_t b = 0;
    ReadSource(&b, 1);
    return b;
}

static int ReadModuleHeader(uint32_t* storedPatterns)
{
    ReadCleared(ModuleHeader, sizeof ModuleHeader, sizeof ModuleHeader);
    SeekSource(HeaderSizeBase + int64_t(LoadLe32(ModuleHeader + 60)), false);
    Module.songLength = LoadLe16(ModuleHeader + 64);
    Module.restartPosition = LoadLe16(ModuleHeader + 66);
    Module.channelCount = ModuleHeader[68];
    *storedPatterns = LoadLe16(ModuleHeader + 70);
    // Only the low byte counts; keeping just that byte means no reader can
    // take the high byte for instruments that were never allocated.
    Module.instrumentCount = ModuleHeader[72];
    Module.flags = LoadLe16(ModuleHeader + 74);
    Module.defaultTempo = LoadLe16(ModuleHeader + 76);
    Module.defaultBpm = LoadLe16(ModuleHeader + 78);
    memcpy(Module.orderTable, ModuleHeader + 80, sizeof Module.orderTable);
    if (*storedPatterns == 0 || Module.songLength == 0 || Module.songLength > MaxSongLength)
        return 0;
    uint32_t highest = 0;
    for (uint32_t i = 0; i < Module.songLength; i++)
        if (Module.orderTable[i] > highest)
            highest = Module.orderTable[i];
    Module.patternCount = uint16_t(*storedPatterns > highest + 1 ? *storedPatterns : highest + 1);
    return Module.channelCount != 0 && Module.channelCount <= MaxChannels;
}

// Voices, channels, pattern table and instrument table, in that order, in one
// allocation; each channel starts on the first of its two voices.
static int AllocateTables()
{
    uint32_t channels = Module.channelCount;
    uint32_t voiceBytes = 2 * channels * sizeof(MixerVoice);
    uint32_t channelBytes = channels * sizeof(ChannelState);
    uint32_t patternBytes = Module.patternCount * sizeof(XmPattern);
    uint32_t instrumentBytes = Module.instrumentCount * sizeof(XmInstrument);
    uint8_t* block = static_cast<uint8_t*>(
        PlayerAlloc(voiceBytes + channelBytes + patternBytes + instrumentBytes));
    if (!block)
        return 0;
    Song.voices = reinterpret_cast<MixerVoice*>(block);
    Song.channels = reinterpret_cast<ChannelState*>(block + voiceBytes);
    Module.patterns = reinterpret_cast<XmPattern*>(block + voiceBytes + channelBytes);
    Module.instruments = reinterpret_cast<XmInstrument*>(block + voiceBytes + channelBytes + patternBytes);
    for (uint32_t c = 0; c < channels; c++)
        Song.channels[c].voice = &Song.voices[2 * c];
    return 1;
}

static void ReadCell(XmCell* cell)
{
    uint8_t* fields[CellBytes] = {&cell->note, &cell->instrument, &cell->volume, &cell->effect, &cell->param};
    uint8_t first = ReadByte();
    if (first & PackedCell) {
        for (int i = 0; i < CellBytes; i++)
            if (first & (1 << i))
                *fields[i] = ReadByte();
    } else {
        cell->note = first;
        for (int i = 1; i < CellBytes; i++)
            *fields[i] = ReadByte();
    }
    if (cell->instrument > Module.instrumentCount)
        cell->instrument = 0;
}

// The packed size does not bound the decoding: exactly rows x channels cells
// are read.
static int ReadPattern(XmPattern* pattern)
{
    ReadCleared(PatternHeader, sizeof PatternHeader, sizeof PatternHeader);
    pattern->rows = LoadLe16(PatternHeader + 5);
    pattern->packedSize = LoadLe16(PatternHeader + 7);
    if (pattern->packedSize == 0)
        return 1;
    if (pattern->rows == 0 || pattern->rows > MaxPatternRows)
        return 0;
    uint32_t cellCount = pattern->rows * Module.channelCount;
    pattern->cells = static_cast<XmCell*>(PlayerAlloc(cellCount * sizeof(XmCell)));
    if (!pattern->cells)
        return 0;
    for (uint32_t i = 0; i < cellCount; i++)
        ReadCell(&pattern->cells[i]);
    return 1;
}

static int ReadPatterns(uint32_t storedPatterns)
{
    for (uint32_t p = 0; p < storedPatterns; p++)
        if (!ReadPattern(&Module.patterns[p]))
            return 0;
    for (uint32_t p = storedPatterns; p < Module.patternCount; p++) {
        XmPattern* pattern = &Module.patterns[p];
        pattern->rows = UnstoredPatternRows;
        pattern->cells = static_cast<XmCell*>(
            PlayerAlloc(UnstoredPatternRows * Module.channelCount * sizeof(XmCell)));
        if (!pattern->cells)
            return 0;
    }
    return 1;
}

// One sample header, normalised so that the loop lies inside the sample and an
// unlooped sample loops over its whole length; then the sample's allocation.
static XmSample* ReadSampleHeader(uint32_t headerSize)
{
    ReadCleared(SampleHeader, sizeof SampleHeader, headerSize);
    uint8_t type = SampleHeader[14];
    uint8_t is16Bit = (type & SampleType16Bit) != 0;
    uint32_t length = LoadLe32(SampleHeader + 0) >> is16Bit;
    uint32_t loopStart = LoadLe32(SampleHeader + 4) >> is16Bit;
    uint32_t loopLength = LoadLe32(SampleHeader + 8) >> is16Bit;
    // Refused here rather than at its data, so the room size below cannot wrap.
    if (length >= XmMaxSampleLength)
        return nullptr;
    if (loopStart >= length)
        loopStart = length;
    if (uint64_t(loopStart) + loopLength >= length)
        loopLength = length - loopStart;
    uint8_t loopType = type & SampleTypeLoopBits;
    if (loopType == LoopNone || loopLength == 0) {
        loopStart = 0;
        loopType = LoopNone;
        loopLength = length;
    }
    XmSample* sample = static_cast<XmSample*>(
        PlayerAlloc(sizeof(XmSample) + uint32_t((length + SampleGuardValues) * sizeof(int16_t))));
    if (!sample)
        return nullptr;
    sample->length = length;
    sample->loopStart = loopStart;
    sample->loopLength = loopLength;
    sample->volume = SampleHeader[12];
    sample->finetune = int8_t(SampleHeader[13]);
    sample->is16Bit = is16Bit;
    sample->panning = SampleHeader[15];
    sample->relativeNote = int8_t(SampleHeader[16]);
    sample->packing = SampleHeader[17];
    sample->loopType = loopType;
    sample->data = reinterpret_cast<int16_t*>(sample + 1);
    return sample;
}

static int ReadInstrument(XmInstrument* instrument)
{
    ReadCleared(InstrumentHead, sizeof InstrumentHead, sizeof InstrumentHead);
    int64_t headerLeft = int64_t(LoadLe32(InstrumentHead + 0)) - InstrumentHeadBytes;
    uint32_t sampleCount = InstrumentHead[27];
    uint32_t sampleHeaderSize = LoadLe32(InstrumentHead + 29);
    if (sampleCount > 0) {
        if (sampleCount > XmMaxSamplesPerInstrument || sampleHeaderSize > SampleHeaderBytes)
            return 0;
        ReadSource(reinterpret_cast<uint8_t*>(instrument) + offsetof(XmInstrument, keymap),
                   InstrumentBodyBytes);
        headerLeft -= InstrumentBodyBytes;
    }
    // Negative for a sample-less header of 29 bytes, which was read 4 bytes too far.
    SeekSource(headerLeft, true);
    instrument->fadeout = uint16_t(instrument->fadeout * 2);
    if (instrument->volumePointCount < 2)
        instrument->volumeType = 0;
    if (instrument->panningPointCount < 2)
        instrument->panningType = 0;
    for (uint32_t i = 0; i < sampleCount; i++) {
        instrument->samples[i] = ReadSampleHeader(sampleHeaderSize);
        if (!instrument->samples[i])
            return 0;
    }
    for (uint32_t i = 0; i < sampleCount; i++)
        ReadSampleData(instrument->samples[i]);
    return 1;
}

static void StartSong()
{
    Song.samplesToTick = 0;
    Song.globalVolume = 64;
    Song.speed = Module.defaultTempo;
    SetBpm(Module.defaultBpm);
    Song.tick = 0;
    Song.patternDelay = 0;
    Song.nextOrder = 0;
    Song.nextRow = 0;
    Song.globalVolumeSlideMemory = 0;
}

int LoadModule()
{
    uint32_t storedPatterns = 0;
    if (!ReadModuleHeader(&storedPatterns) || !AllocateTables())
        return 0;
    StartSong();
    if (!ReadPatterns(storedPatterns))
        return 0;
    for (uint32_t i = 0; i < Module.instrumentCount; i++)
        if (!ReadInstrument(&Module.instruments[i]))
            return 0;
    return 1;
}
