/*
 * Serializes a Song into XM bytes in a fixed order: the module header with its order table, then
 * each pattern with its packed cells, then each instrument with its header, sample headers and
 * sample data. The stated header sizes are constants, and PutInstrument pads with zeros up to its
 * stated size, so a reader that skips by those sizes lands on the next part. Sample data is
 * delta-coded, either as plain 8-bit or 16-bit differences or as 4-bit codes into a step table
 * stored ahead of them.
 */
#include "xm_writer.h"
#include <stdlib.h>

namespace {

const uint16_t kFormatVersion = 0x0104;
const uint32_t kHeaderBodySize = 276;     // counted from the header size field
const uint32_t kInstrumentHeaderSize = 263;
const uint32_t kShortInstrumentHeaderSize = 29;
const uint32_t kSampleHeaderSize = 40;
const uint32_t kPatternHeaderSize = 9;
const uint16_t kLinearFrequencyTable = 1;
const uint8_t kPacking4BitDeltas = 0xAD;
const uint8_t kSampleType16Bit = 0x10;
const int kEnvelopePointSlots = 12;
const int kKeymapSize = 96;

// The steps a 4-bit code can add to the 8-bit accumulator, growing about
// 1.6 times each: the one sample stored this way is a hi-hat, noise whose
// neighbouring values are far apart. 0 comes first, so the spare nibble of an
// odd-length sample changes nothing.
const int8_t kDeltaSteps[16] = {0, 3, 8, 16, 28, 45, 70, 105, -3, -8, -16, -28, -45, -70, -105, -128};

// Each writer keeps only the low bits it needs, and the wider ones write the least significant
// byte first.
void PutByte(Bytes& out, uint32_t value)  { out.push_back(static_cast<uint8_t>(value)); }
void PutLe16(Bytes& out, uint32_t value)  { PutByte(out, value); PutByte(out, value >> 8); }
void PutLe32(Bytes& out, uint32_t value)  { PutLe16(out, value); PutLe16(out, value >> 16); }
void PutZeros(Bytes& out, size_t count)   { out.insert(out.end(), count, 0); }
void PutBytes(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }

// Fixed-width text, cut or padded with zeros.
void PutText(Bytes& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        PutByte(out, i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void PutModuleHeader(Bytes& out, const Song& song)
{
    // 17 + 20 + 1 + 20 bytes put the version at offset 58 and the header size at 60. The 276
    // counts those 4 bytes, eight 16-bit fields and the 256 order bytes.
    PutText(out, "Extended Module: ", 17);
    PutText(out, song.name, 20);
    PutByte(out, 0x1A);
    PutText(out, "modulegen", 20);
    PutLe16(out, kFormatVersion);
    PutLe32(out, kHeaderBodySize);
    PutLe16(out, static_cast<uint32_t>(song.orderTable.size()));
    PutLe16(out, song.restartPosition);
    PutLe16(out, song.channelCount);
    PutLe16(out, static_cast<uint32_t>(song.patterns.size()));
    PutLe16(out, static_cast<uint32_t>(song.instruments.size()));
    PutLe16(out, kLinearFrequencyTable);
    PutLe16(out, song.speed);
    PutLe16(out, song.bpm);
    // The table always takes 256 bytes, and slots past the song's order length are set to 0.
    for (int i = 0; i < 256; ++i)
        PutByte(out, i < static_cast<int>(song.orderTable.size()) ? song.orderTable[i] : 0);
}

void PutPattern(Bytes& out, const SongPattern& pattern)
{
    Bytes packed = PackPattern(pattern);
    PutLe32(out, kPatternHeaderSize);
    // Packing type 0 and the row count follow the length; 4 + 1 + 2 + 2 bytes make the header size
    // of 9.
    PutByte(out, 0);
    PutLe16(out, pattern.rows);
    PutLe16(out, static_cast<uint32_t>(packed.size()));
    PutBytes(out, packed);
}

// Envelope type bits: 1 on, 2 sustain, 4 loop.
uint8_t EnvelopeType(const SongEnvelope& envelope)
{
    // Fewer than two points leaves the envelope off, even when sustain or loop indices are set.
    if (envelope.points.size() < 2)
        return 0;
    return 1 | (envelope.sustainPoint >= 0 ? 2 : 0) | (envelope.loopStart >= 0 ? 4 : 0);
}

void PutEnvelopePoints(Bytes& out, const SongEnvelope& envelope)
{
    for (int i = 0; i < kEnvelopePointSlots; ++i) {
        bool used = i < static_cast<int>(envelope.points.size());
        PutLe16(out, used ? envelope.points[i].tick : 0);
        PutLe16(out, used ? envelope.points[i].value : 0);
    }
}

// A missing point (-1) is stored as index 0; the bits from EnvelopeType tell the reader whether
// that index is used.
uint8_t PointIndex(int point) { return point < 0 ? 0 : static_cast<uint8_t>(point); }

uint32_t StoredByteLength(const SongSample& sample)
{
    uint32_t count = static_cast<uint32_t>(sample.values.size());
    return sample.is16Bit ? 2 * count : count;
}

void PutSampleHeader(Bytes& out, const SongSample& sample)
{
    // Loops are kept in values but stored in bytes, so 16-bit samples double them; e.g. a loop at
    // 200 for 1000 values is stored as 400 and 2000.
    uint32_t unit = sample.is16Bit ? 2 : 1;
    bool looped = sample.loopType != kNoLoop;
    PutLe32(out, StoredByteLength(sample));
    PutLe32(out, looped ? sample.loopStart * unit : 0);
    PutLe32(out, looped ? sample.loopLength * unit : 0);
    PutByte(out, sample.volume);
    PutByte(out, static_cast<uint8_t>(sample.finetune));
    // The low two bits carry the loop type, and bit 4 marks 16-bit data.
    PutByte(out, sample.loopType | (sample.is16Bit ? kSampleType16Bit : 0));
    PutByte(out, sample.panning);
    PutByte(out, static_cast<uint8_t>(sample.relativeNote));
    PutByte(out, sample.packed4Bit ? kPacking4BitDeltas : 0);
    PutText(out, sample.name, 22);
}

void PutSampleData(Bytes& out, const SongSample& sample)
{
    if (sample.packed4Bit)
        PutBytes(out, EncodeDeltaCodes4(sample.values));
    else if (sample.is16Bit)
        PutBytes(out, DeltaEncode16(sample.values));
    else
        PutBytes(out, DeltaEncode8(sample.values));
}

void PutInstrument(Bytes& out, const SongInstrument& instrument)
{
    // start lets the padding below end exactly headerSize bytes after the instrument's first byte,
    // whichever fields were written.
    size_t start = out.size();
    uint32_t headerSize = instrument.shortHeader ? kShortInstrumentHeaderSize : kInstrumentHeaderSize;
    PutLe32(out, headerSize);
    PutText(out, instrument.name, 22);
    PutByte(out, 0);
    PutLe16(out, static_cast<uint32_t>(instrument.samples.size()));
    // A short header ends after the sample count (4 + 22 + 1 + 2 = 29 bytes), and no sample
    // headers or data are written for it.
    if (instrument.shortHeader)
        return;
    PutLe32(out, kSampleHeaderSize);
    if (!instrument.samples.empty()) {
        const SongEnvelope& volume = instrument.volumeEnvelope;
        const SongEnvelope& panning = instrument.panningEnvelope;
        PutZeros(out, kKeymapSize);  // every note plays sample 0
        PutEnvelopePoints(out, volume);
        PutEnvelopePoints(out, panning);
        PutByte(out, static_cast<uint32_t>(volume.points.size()));
        PutByte(out, static_cast<uint32_t>(panning.points.size()));
        PutByte(out, PointIndex(volume.sustainPoint));
        PutByte(out, PointIndex(volume.loopStart));
        PutByte(out, PointIndex(volume.loopEnd));
        PutByte(out, PointIndex(panning.sustainPoint));
        PutByte(out, PointIndex(panning.loopStart));
        PutByte(out, PointIndex(panning.loopEnd));
        PutByte(out, EnvelopeType(volume));
        PutByte(out, EnvelopeType(panning));
        PutByte(out, instrument.vibrato.type);
        PutByte(out, instrument.vibrato.sweep);
        PutByte(out, instrument.vibrato.depth);
        PutByte(out, instrument.vibrato.rate);
        PutLe16(out, instrument.fadeout);
    }
    // With samples the fields end at byte 241, so 22 zeros reach 263; a long header without
    // samples ends at 33 and gets 230 zeros.
    PutZeros(out, start + headerSize - out.size());
    // All sample headers come before any sample data, and both follow the same order.
    for (const SongSample& sample : instrument.samples)
        PutSampleHeader(out, sample);
    for (const SongSample& sample : instrument.samples)
        PutSampleData(out, sample);
}

}  // namespace

Bytes PackPattern(const SongPattern& pattern)
{
    Bytes out;
    for (const SongCell& cell : pattern.cells) {
        const uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.param};
        // Bit 7 marks a packed cell, and bits 0..4 say which fields follow. E.g. a note of 49 with
        // instrument 1 gives mask 0x83 followed by 49 and 1, three bytes instead of five; an empty
        // cell is the single byte 0x80.
        uint8_t mask = 0x80;
        for (int i = 0; i < 5; ++i)
            if (fields[i] != 0)
                mask |= 1 << i;
        // A full cell is shorter unpacked; its note byte has bit 7 clear.
        if (mask != 0x9F)
            PutByte(out, mask);
        for (int i = 0; i < 5; ++i)
            if (mask == 0x9F || fields[i] != 0)
                PutByte(out, fields[i]);
    }
    return out;
}

Bytes DeltaEncode8(const std::vector<int16_t>& values)
{
    Bytes out;
    // The first value is a delta from 0, and only the low byte is kept; e.g. 100 then -100 store
    // 0x64 then 0x38, and adding with wraparound gives -100 back.
    int previous = 0;
    for (int16_t value : values) {
        PutByte(out, static_cast<uint32_t>(value - previous));
        previous = value;
    }
    return out;
}

Bytes DeltaEncode16(const std::vector<int16_t>& values)
{
    Bytes out;
    int previous = 0;
    for (int16_t value : values) {
        PutLe16(out, static_cast<uint32_t>(value - previous));
        previous = value;
    }
    return out;
}

// Each code is the step that brings the wrapping 8-bit accumulator closest to
// the wanted value; the error does not pile up because every step starts from
// where the decoder will really be.
Bytes EncodeDeltaCodes4(const std::vector<int16_t>& values)
{
    // The step table goes first, so the decoder holds the table before it meets the codes.
    Bytes out(kDeltaSteps, kDeltaSteps + 16);
    int8_t accumulator = 0;
    uint8_t codeByte = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        int best = 0;
        int bestError = 1 << 30;
        for (int code = 0; code < 16; ++code) {
            // Each candidate wraps the way the decoder does; e.g. from 120 toward 127, step 8
            // lands on -128 with an error of 255, so step 3, with an error of 4, wins.
            int8_t next = static_cast<int8_t>(accumulator + kDeltaSteps[code]);
            int error = abs(next - values[i]);
            if (error < bestError) {
                best = code;
                bestError = error;
            }
        }
        accumulator = static_cast<int8_t>(accumulator + kDeltaSteps[best]);
        // An even-indexed code waits in codeByte, and the odd one after it fills the high nibble
        // and writes out the pair.
        if (i % 2 == 0) {
            codeByte = static_cast<uint8_t>(best);
        } else {
            PutByte(out, codeByte | best << 4);
        }
    }
    // With an odd count the last code goes out alone, and its high nibble 0 means a step of 0.
    if (values.size() % 2 != 0)
        PutByte(out, codeByte);
    return out;
}

Bytes WriteXmModule(const Song& song)
{
    // The header's pattern and instrument counts come from the same lists written after it, so
    // they match.
    Bytes out;
    PutModuleHeader(out, song);
    for (const SongPattern& pattern : song.patterns)
        PutPattern(out, pattern);
    for (const SongInstrument& instrument : song.instruments)
        PutInstrument(out, instrument);
    return out;
}
