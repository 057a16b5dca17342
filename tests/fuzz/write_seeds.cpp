// Writes the small seed modules of the fuzz corpus into the folder given: the
// loader's rich test module and modules with the corners the player must
// survive (fast Amiga slides, one-value and backward loops at 0, envelopes
// with falling x and 13 points, no instruments, a break past the last row).
#include <stdio.h>
#include <string>
#include "xm_image.h"

static bool WriteSeed(const std::string& folder, const char* name, const ImageModule& module)
{
    Bytes image = BuildImage(module);
    std::string path = folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = fwrite(image.data(), 1, image.size(), file) == image.size();
    return fclose(file) == 0 && written;
}

static ImagePattern OneChannelPattern(const Bytes& cells, uint16_t rows)
{
    ImagePattern pattern;
    pattern.rows = rows;
    pattern.packed = cells;
    return pattern;
}

static Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

static ImageInstrument LoopedInstrument(uint8_t type, uint32_t loopStart, uint32_t loopLength)
{
    ImageSample s;
    s.length = 16;
    s.type = type;
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    s.data = {0x40, 0x10, 0xE0, 0x05, 0x30, 0xC0, 0x10, 0x20, 0xF0, 0x08, 0x40, 0x10, 0xE0, 0x05, 0x30, 0xC0};
    ImageInstrument instrument = OneSampleInstrument(s);
    for (int n = 0; n < 96; n++)
        instrument.body[n] = 0;
    return instrument;
}

static ImageModule OneChannel(const Bytes& cells, uint16_t rows, const ImageInstrument& instrument)
{
    ImageModule m;
    m.channelField = 1;
    m.patterns.push_back(OneChannelPattern(cells, rows));
    m.instruments.push_back(instrument);
    return m;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: write_seeds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = WriteSeed(folder, "rich.xm", RichModule());

    // Amiga table, portamento up at full speed towards the period floor.
    ImageModule amiga = OneChannel(Join({Cell(97, 1, 0, 0x01, 0xFF), Cell(0, 0, 0, 0x01, 0xFF),
                                         Cell(0, 0, 0, 0x01, 0xFF), Cell(0, 0, 0, 0x01, 0xFF)}),
                                   4, LoopedInstrument(1, 0, 16));
    amiga.flags = 0;
    amiga.tempo = 31;
    ok = ok && WriteSeed(folder, "amiga-slide.xm", amiga);
    ok = ok && WriteSeed(folder, "one-value-loop.xm",
                         OneChannel(Cell(49, 1, 0, 0x00, 0x00), 1, LoopedInstrument(1, 15, 1)));
    ok = ok && WriteSeed(folder, "pingpong-at-0.xm",
                         OneChannel(Join({Cell(49, 1, 0, 0x09, 0x00), Cell(96, 0, 0, 0x03, 0xFF)}), 2,
                                    LoopedInstrument(2, 0, 2)));

    ImageInstrument envelopes = LoopedInstrument(1, 0, 16);
    const uint16_t falling[][2] = {{0, 64}, {10, 32}, {5, 0}, {20, 64}};
    for (int k = 0; k < 4; k++) {
        PutLe16(envelopes.body + BodyVolumeEnvelope + 4 * k, falling[k][0]);
        PutLe16(envelopes.body + BodyVolumeEnvelope + 4 * k + 2, falling[k][1]);
    }
    envelopes.body[BodyVolumePointCount] = 4;
    envelopes.body[BodyVolumeType] = 1;
    envelopes.body[BodyPanningPointCount] = 13;
    envelopes.body[BodyPanningType] = 7;
    ok = ok && WriteSeed(folder, "envelopes.xm",
                         OneChannel(Join({Cell(49, 1, 0, 0x07, 0xFF), Cell(97, 0, 0, 0x15, 0x40)}), 2,
                                    envelopes));

    ImageModule silent;
    silent.channelField = 2;
    silent.patterns.push_back(OneChannelPattern(Join({Cell(49, 1, 0x40, 0, 0), Cell(49, 0, 0, 0x0D, 0x70)}), 1));
    ok = ok && WriteSeed(folder, "no-instruments.xm", silent);
    // The song clock's corners: a break past the rows in both orders with a
    // jump, a pattern loop, a pattern delay, speed 0, a delayed and a retriggered
    // note, and a volume-column portamento without effect 3.
    ImageModule positions;
    positions.channelField = 2;
    positions.songLength = 3;
    positions.restartPosition = 2;
    positions.order[1] = 0;
    positions.order[2] = 0;
    positions.tempo = 3;
    positions.patterns.push_back(OneChannelPattern(
        Join({Cell(49, 1, 0, 0x0E, 0x60), Cell(53, 0, 0xF4, 0x0E, 0xD2),
              Cell(56, 1, 0, 0x0E, 0xE2), Cell(0, 0, 0, 0x1B, 0x31),
              Cell(0, 0, 0, 0x0E, 0x62), Cell(61, 0, 0, 0x0F, 0x00),
              Cell(0, 0, 0, 0x0B, 0x02), Cell(0, 0, 0, 0x0D, 0x99)}),
        4));
    positions.instruments.push_back(LoopedInstrument(2, 4, 8));
    ok = ok && WriteSeed(folder, "positions.xm", positions);
    if (!ok)
        fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
    return ok ? 0 : 1;
}
