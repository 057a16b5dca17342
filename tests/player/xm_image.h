// Builds module images in memory for the tests: header, patterns, instruments
// and samples written field by field as the file format lays them out, with
// every size field open to a wrong value.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct ImageSample {
    uint32_t length = 0;       // in bytes, as stored
    uint32_t loopStart = 0;    // in bytes
    uint32_t loopLength = 0;   // in bytes
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t type = 0;          // bits 0-1 loop type, bit 4 16-bit
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    uint8_t packing = 0;
    Bytes data;                // the stored bytes, written as they are
};

enum { ImageInstrumentBodyBytes = 208 };

struct ImageInstrument {
    uint32_t headerSize = 263;
    uint32_t sampleHeaderSize = 40;
    int sampleCountField = -1;           // -1: the number of samples
    uint8_t body[ImageInstrumentBodyBytes] = {};   // keymap to fadeout, as stored
    std::vector<ImageSample> samples;
};

struct ImagePattern {
    uint16_t rows = 1;
    int packedSizeField = -1;  // -1: the size of packed
    Bytes packed;
};

struct ImageModule {
    uint32_t headerSize = 276;
    bool padHeader = true;     // fill a header size above 276 with bytes up to its end
    uint16_t songLength = 1;
    uint16_t restartPosition = 0;
    uint16_t channelField = 2;
    int patternCountField = -1;          // -1: the number of patterns
    int instrumentCountField = -1;       // -1: the number of instruments
    uint16_t flags = 1;
    uint16_t tempo = 6;
    uint16_t bpm = 125;
    uint8_t order[256] = {};
    std::vector<ImagePattern> patterns;
    std::vector<ImageInstrument> instruments;
};

// Byte offsets inside an instrument body (offset 33 of the instrument header).
enum {
    BodyVolumeEnvelope = 96,
    BodyPanningEnvelope = 144,
    BodyVolumePointCount = 192,
    BodyPanningPointCount = 193,
    BodyVolumeType = 200,
    BodyPanningType = 201,
    BodyFadeout = 206,
};

Bytes BuildImage(const ImageModule& module);

// The five bytes of an unpacked cell.
Bytes Cell(uint8_t note, uint8_t instrument, uint8_t volume, uint8_t effect, uint8_t param);

// An instrument with one sample and the standard header sizes.
ImageInstrument OneSampleInstrument(const ImageSample& sample);

// An instrument without samples whose header has the given size.
ImageInstrument EmptyInstrument(uint32_t headerSize);

// A pattern of rows x channels empty cells, each a packed byte 0x80.
ImagePattern EmptyCellsPattern(uint16_t rows, uint32_t channels);

// Two channels, three stored patterns (one without data) and an order entry
// naming pattern 4; instruments: an 8-bit forward-looped sample, an empty one
// of header size 29, a 16-bit ping-pong sample with a 4-bit packed one, and an
// empty one of header size 33. Eight allocations: the table block, two
// patterns with cells, two unstored pattern slots, three samples.
ImageModule RichModule();

void PutLe16(uint8_t* p, uint16_t value);

// Loads the first `length` bytes of image (all by default) with the real loader,
// from a buffer of exactly that size, in a fresh player heap that grants at most
// `allocations` allocations. The heap stays until the next load.
int LoadImage(const Bytes& image, size_t length = SIZE_MAX, uint32_t allocations = UINT32_MAX);
