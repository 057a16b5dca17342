// xm2wav as a user runs it: the WAV holds exactly what the output ring holds
// for the same module, and a missing or refused file is a clear failure.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <string>
#include <vector>
#include "player/block_render.h"
#include "test_files.h"
#include "xm_image.h"

namespace {

const std::string Tool = BUILD_ROOT "/tools/xm2wav/xm2wav";
const std::string Folder = BUILD_ROOT "/tests/xm2wav";

int RunTool(const std::string& arguments)
{
    std::string command = Tool + " " + arguments + " >/dev/null 2>" + Folder + "/stderr.txt";
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ErrorText()
{
    // Holds the standard error of the most recent RunTool, since each run overwrites the file.
    Bytes text = FileBytes(Folder + "/stderr.txt");
    return std::string(text.begin(), text.end());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    // An ASSERT in a void helper only returns from the helper, so the test goes on and then fails
    // on the file's contents.
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Two channels of a looped square wave, a note on each, a slide on the second.
Bytes SmallModule()
{
    ImageModule module;
    module.tempo = 3;
    module.bpm = 150;
    ImagePattern pattern;
    pattern.rows = 4;
    // Eight cells, two per row, for the pattern's four rows.
    Bytes cells[] = {Cell(49, 1, 0, 0, 0), Cell(61, 1, 0x30, 0x01, 0x08), Cell(0, 0, 0, 0, 0),
                     Cell(0, 0, 0, 0, 0), Cell(56, 1, 0, 0, 0), Cell(0, 0, 0, 0, 0),
                     Cell(97, 0, 0, 0, 0), Cell(0, 0, 0, 0, 0)};
    for (const Bytes& cell : cells) {
        pattern.packed.insert(pattern.packed.end(), cell.begin(), cell.end());
    }
    module.patterns.push_back(pattern);
    ImageSample sample;
    sample.length = 32;
    sample.loopLength = 32;
    sample.type = 1;
    // XM sample bytes are deltas, so 0x40 at byte 0 and 0x80 at byte 16 decode to sixteen bytes of
    // 64 followed by sixteen of -64: one square period in the 32-byte loop.
    sample.data.assign(32, 0);
    sample.data[0] = 0x40;
    sample.data[16] = 0x80;
    module.instruments.push_back(OneSampleInstrument(sample));
    return BuildImage(module);
}

TEST(Xm2wav, WritesWhatTheRingHolds)
{
    const Bytes image = SmallModule();
    const std::string input = Folder + "/small.xm", output = Folder + "/small.wav";
    WriteFile(input, image);
    ASSERT_EQ(0, RunTool(input + " " + output + " --seconds 0.5")) << ErrorText();
    const Bytes wav = FileBytes(output);
    // Half a second at 48000 Hz is 24000 frames, and each frame is two 16-bit samples (4 bytes),
    // after a 44-byte header: 96044 bytes in all.
    const uint32_t frames = 24000;
    ASSERT_EQ(44u + 4 * frames, wav.size());
    EXPECT_EQ(0, memcmp(wav.data(), "RIFF", 4));
    // RIFF's size counts everything after its first 8 bytes. Offset 24 holds the sample rate and
    // offset 40 the data chunk's length.
    EXPECT_EQ(wav.size() - 8, Le32(&wav[4]));
    EXPECT_EQ(48000u, Le32(&wav[24]));
    EXPECT_EQ(4 * frames, Le32(&wav[40]));

    ASSERT_TRUE(LoadImage(image));
    RingWriteIndex = 0;
    std::vector<int16_t> ring;
    // Whole blocks are appended until at least 2 * frames samples are present; any surplus past
    // that is not compared.
    while (ring.size() < 2 * frames) {
        // The index is taken before FillBlock, so the copy is of the block at the index
        // RingWriteIndex held before the call.
        int32_t block = RingWriteIndex;
        FillBlock();
        ring.insert(ring.end(), OutputRing[block], OutputRing[block] + OutputBlockSamples);
    }
    int peak = 0;
    for (uint32_t i = 0; i < 2 * frames; i++) {
        int16_t written = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
        ASSERT_EQ(ring[i], written) << "sample " << i;
        peak = abs(written) > peak ? abs(written) : peak;
    }
    // A peak above 1000 shows that the two sides agreed on audible output rather than on silence.
    EXPECT_GT(peak, 1000);
}

TEST(Xm2wav, LoopsStopAfterTheSongWentBack)
{
    const std::string input = Folder + "/small.xm", output = Folder + "/loops.wav";
    WriteFile(input, SmallModule());
    ASSERT_EQ(0, RunTool(input + " " + output + " --loops 2")) << ErrorText();
    // Two passes of 4 rows x 3 ticks x 800 frames, and the rest of the block
    // in which the second ended.
    const uint32_t frames = (2 * 4 * 3 * 800 / MixBlockFrames + 1) * MixBlockFrames;
    // At 150 BPM a tick lasts 2.5 / 150 s, which is 1/60 s or 800 frames at 48000 Hz. Two passes
    // are 19200 frames; the integer division plus one adds a block even when 19200 divides evenly.
    EXPECT_EQ(44u + 4 * frames, FileBytes(output).size());
}

TEST(Xm2wav, RefusesMissingAndDamagedFiles)
{
    const std::string output = Folder + "/refused.wav";
    // Here, a file that cannot be read or is not a module gives exit code 1, and an option value
    // that cannot be parsed gives 2.
    EXPECT_EQ(1, RunTool(Folder + "/no-such-module.xm " + output));
    EXPECT_NE(std::string::npos, ErrorText().find("cannot read")) << ErrorText();
    const std::string damaged = Folder + "/damaged.xm";
    // One hundred zero bytes, which the loader is expected to refuse as not a module.
    WriteFile(damaged, Bytes(100, 0));
    EXPECT_EQ(1, RunTool(damaged + " " + output));
    EXPECT_NE(std::string::npos, ErrorText().find("not a module")) << ErrorText();
    EXPECT_EQ(2, RunTool(damaged + " " + output + " --seconds nothing"));
}

}  // namespace
