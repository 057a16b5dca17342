/*
 * Writes ImageModule descriptions out as module images, field by field, and loads them with the
 * real loader. BuildImage writes the fixed header, then each pattern's 9-byte header and packed
 * cells, then each instrument's header, all its sample headers and then all its sample data. Each
 * count or size field takes the description's override when that is non-negative, so a test can
 * make stored sizes disagree with what follows. The builder helpers make common pieces, and
 * RichModule gives one module holding many forms. LoadImage copies a prefix into an exactly sized
 * buffer, starts a fresh capped heap and runs LoadModule.
 */
#include "xm_image.h"
#include <string.h>
#include <memory>
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/xm_loader.h"

namespace {

void Append(Bytes* out, const void* bytes, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), p, p + count);
}

void Append16(Bytes* out, uint16_t value)
{
    uint8_t b[2];
    PutLe16(b, value);
    Append(out, b, 2);
}

// The low half is written first, so the value is little-endian, like every multi-byte field
// written here.
void Append32(Bytes* out, uint32_t value)
{
    Append16(out, uint16_t(value));
    Append16(out, uint16_t(value >> 16));
}

// Writes the first `size` bytes of a record built in full, padding with zeros.
void AppendSized(Bytes* out, Bytes record, uint32_t size)
{
    // Resizing truncates or zero-pads. A 263-byte instrument header written with size 29 ends
    // after the sample count, and with size 33 it ends after the sample header size.
    record.resize(size);
    Append(out, record.data(), size);
}

void AppendInstrument(Bytes* out, const ImageInstrument& instrument)
{
    Bytes header;
    Append32(&header, instrument.headerSize);
    // After the 4-byte size come the 22-byte name and the type byte, all spaces, so the header
    // holds 27 bytes before the sample count.
    header.resize(4 + 22 + 1, ' ');
    int sampleCount = instrument.sampleCountField >= 0 ? instrument.sampleCountField
                                                       : int(instrument.samples.size());
    Append16(&header, uint16_t(sampleCount));
    Append32(&header, instrument.sampleHeaderSize);
    Append(&header, instrument.body, sizeof instrument.body);
    // 27 + 2 + 4 + 208 body bytes + 22 reserved makes 263, the default headerSize, so a default
    // instrument header is written unchanged.
    header.resize(header.size() + 22);  // reserved
    AppendSized(out, header, instrument.headerSize);
    for (const ImageSample& s : instrument.samples) {
        Bytes sampleHeader;
        Append32(&sampleHeader, s.length);
        Append32(&sampleHeader, s.loopStart);
        Append32(&sampleHeader, s.loopLength);
        const uint8_t fields[6] = {s.volume, uint8_t(s.finetune), s.type, s.panning,
                                   uint8_t(s.relativeNote), s.packing};
        Append(&sampleHeader, fields, sizeof fields);
        // Three lengths and six field bytes make 18 bytes, and the 22-byte name fills the rest of
        // the 40 with 'n'.
        sampleHeader.resize(40, 'n');
        AppendSized(out, sampleHeader, instrument.sampleHeaderSize);
    }
    // All sample headers come first, then every sample's stored bytes in the same order,
    // unconverted.
    for (const ImageSample& s : instrument.samples)
        Append(out, s.data.data(), s.data.size());
}

}  // namespace

void PutLe16(uint8_t* p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

Bytes BuildImage(const ImageModule& module)
{
    Bytes out;
    // 17 + 20 + 1 + 20 bytes put the version at offset 58 and the header size at offset 60.
    Append(&out, "Extended Module: ", 17);
    Append(&out, "test module         ", 20);
    out.push_back(0x1A);
    Append(&out, "test builder        ", 20);
    Append16(&out, 0x0104);
    // The header size is counted from offset 60: its own 4 bytes, eight 16-bit fields and the
    // 256-byte order table make the default 276.
    Append32(&out, module.headerSize);
    Append16(&out, module.songLength);
    Append16(&out, module.restartPosition);
    Append16(&out, module.channelField);
    Append16(&out, uint16_t(module.patternCountField >= 0 ? module.patternCountField
                                                          : int(module.patterns.size())));
    Append16(&out, uint16_t(module.instrumentCountField >= 0 ? module.instrumentCountField
                                                             : int(module.instruments.size())));
    Append16(&out, module.flags);
    Append16(&out, module.tempo);
    Append16(&out, module.bpm);
    Append(&out, module.order, sizeof module.order);
    // A longer header is filled with bytes that would not load as a pattern header.
    if (module.padHeader && module.headerSize > 276)
        out.resize(60 + module.headerSize, 0xEE);
    for (const ImagePattern& p : module.patterns) {
        // The pattern header length is 9: this field, the packing type byte, the row count and the
        // packed size.
        Append32(&out, 9);
        out.push_back(0);
        Append16(&out, p.rows);
        Append16(&out, uint16_t(p.packedSizeField >= 0 ? p.packedSizeField : int(p.packed.size())));
        Append(&out, p.packed.data(), p.packed.size());
    }
    for (const ImageInstrument& instrument : module.instruments)
        AppendInstrument(&out, instrument);
    return out;
}

Bytes Cell(uint8_t note, uint8_t instrument, uint8_t volume, uint8_t effect, uint8_t param)
{
    return Bytes{note, instrument, volume, effect, param};
}

ImageInstrument OneSampleInstrument(const ImageSample& sample)
{
    ImageInstrument instrument;
    instrument.samples.push_back(sample);
    return instrument;
}

ImageInstrument EmptyInstrument(uint32_t headerSize)
{
    ImageInstrument instrument;
    instrument.headerSize = headerSize;
    return instrument;
}

ImagePattern EmptyCellsPattern(uint16_t rows, uint32_t channels)
{
    ImagePattern pattern;
    pattern.rows = rows;
    // The product is taken in size_t, so rows times channels is not cut to 16 bits.
    pattern.packed.assign(size_t(rows) * channels, 0x80);
    return pattern;
}

ImageModule RichModule()
{
    ImageModule m;
    m.songLength = 3;
    m.order[0] = 0;
    m.order[1] = 4;
    m.order[2] = 1;
    ImagePattern p0;
    p0.rows = 2;
    p0.packed = {0x83, 49, 1, 0x80, 61, 3, 0x20, 0x0C, 0x30, 0x98, 0x0F, 0x03};
    ImagePattern p1;
    p1.rows = 3;
    ImagePattern p2 = EmptyCellsPattern(1, 2);
    m.patterns = {p0, p1, p2};

    ImageSample looped;
    looped.length = 6;
    looped.loopStart = 2;
    looped.loopLength = 3;
    looped.type = 1;
    looped.data = {0x10, 0xF0, 0x05, 0x20, 0x01, 0xFF};
    ImageInstrument first = OneSampleInstrument(looped);
    first.body[BodyVolumePointCount] = 2;
    first.body[BodyVolumeType] = 1;
    PutLe16(first.body + BodyFadeout, 256);

    ImageSample wide;
    wide.length = 8;
    wide.loopStart = 2;
    wide.loopLength = 4;
    wide.type = 0x12;
    wide.data = {0x00, 0x10, 0x00, 0x10, 0x00, 0xF0, 0x34, 0x12};
    ImageSample packed;
    packed.length = 5;
    packed.packing = 0xAD;
    packed.data = {0, 1, 0xFF, 16, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x31, 0x42, 0x03};
    ImageInstrument third;
    third.samples = {wide, packed};
    // There are only three stored patterns, so order entry 1, which names pattern 4, points past
    // them.
    m.instruments = {first, EmptyInstrument(29), third, EmptyInstrument(33)};
    return m;
}


int LoadImage(const Bytes& image, size_t length, uint32_t allocations)
{
    // The length is clamped, so the default SIZE_MAX takes the whole image and a shorter length
    // loads a prefix.
    if (length > image.size())
        length = image.size();
    // An exactly-sized copy, so that a read past its end is an overrun the
    // sanitizers see.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length ? length : 1]);
    memcpy(exact.get(), image.data(), length);
    DestroyPlayerHeap();
    // A fresh heap for each load resets the allocation count that the limit is measured against.
    CreatePlayerHeap();
    LimitPlayerHeap(allocations, UINT32_MAX);
    OpenMemorySource(exact.get(), int32_t(length));
    return LoadModule();
}
