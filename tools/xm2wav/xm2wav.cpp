// xm2wav IN.xm OUT.wav [--seconds S | --loops N]
// Renders a module through the player's own block path (FillBlock into the
// output ring) and writes exactly what the ring held, as a 48000 Hz 16-bit
// stereo WAV. Without an option it plays the song once, up to its loop point.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <vector>
#include "engine/song_state.h"
#include "module/xm_module.h"
#include "player/block_render.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/song_clock.h"
#include "player/xm_loader.h"
#include "wav_writer.h"

namespace {

// A song that never loops back still ends: at most this long a loop without --seconds.
const double MaxLoopedSeconds = 3600;
// A WAV's 32-bit sizes hold a little over 6 hours at 192000 bytes a second.
const double MaxSeconds = 6 * 3600;
const double ProgressEverySeconds = 1;

struct Options {
    const char* input;
    const char* output;
    double seconds;      // 0: by loops
    uint32_t loops;
};

int Usage()
{
    fprintf(stderr, "usage: xm2wav IN.xm OUT.wav [--seconds S | --loops N]\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, Options* options)
{
    if (argc != 3 && argc != 5) {
        return false;
    }
    *options = Options{argv[1], argv[2], 0, 1};
    if (argc == 3) {
        return true;
    }
    char* end = nullptr;
    if (strcmp(argv[3], "--seconds") == 0) {
        options->seconds = strtod(argv[4], &end);
        return *end == 0 && options->seconds > 0 && options->seconds <= MaxSeconds;
    }
    if (strcmp(argv[3], "--loops") == 0) {
        long loops = strtol(argv[4], &end, 10);
        options->loops = static_cast<uint32_t>(loops);
        return *end == 0 && loops >= 1 && loops <= 1000;
    }
    return false;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// Done once the song has gone back N times and has left the row that went back.
bool LoopsDone(uint32_t loops)
{
    return SongLoopCount > loops || (SongLoopCount == loops && Song.nextOrder < 0);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        return Usage();
    }
    std::vector<uint8_t> image;
    if (!ReadWholeFile(options.input, &image)) {
        fprintf(stderr, "xm2wav: cannot read %s: %s\n", options.input, strerror(errno));
        return 1;
    }
    if (image.size() > INT32_MAX || !CreatePlayerHeap()) {
        fprintf(stderr, "xm2wav: %s is too large\n", options.input);
        return 1;
    }
    OpenMemorySource(image.data(), static_cast<int32_t>(image.size()));
    if (!LoadModule()) {
        fprintf(stderr, "xm2wav: %s is not a module the player can load\n", options.input);
        DestroyPlayerHeap();
        return 1;
    }
    WavWriter wav;
    if (!OpenWav(&wav, options.output)) {
        fprintf(stderr, "xm2wav: cannot write %s: %s\n", options.output, strerror(errno));
        DestroyPlayerHeap();
        return 1;
    }

    bool progress = isatty(STDERR_FILENO);
    double limit = options.seconds > 0 ? options.seconds : options.loops * MaxLoopedSeconds;
    limit = limit < MaxSeconds ? limit : MaxSeconds;
    uint64_t frameLimit = static_cast<uint64_t>(limit * OutputRate + 0.5);
    uint64_t progressFrames = static_cast<uint64_t>(ProgressEverySeconds * OutputRate);
    uint64_t nextProgress = progressFrames;
    SongLoopCount = 0;
    RingWriteIndex = 0;
    bool ok = true;
    while (ok && wav.frames < frameLimit) {
        int32_t block = RingWriteIndex;
        FillBlock();
        uint64_t left = frameLimit - wav.frames;
        uint32_t frames = left < MixBlockFrames ? static_cast<uint32_t>(left) : uint32_t(MixBlockFrames);
        ok = WriteWavFrames(&wav, OutputRing[block], frames);
        if (progress && wav.frames >= nextProgress) {
            fprintf(stderr, "\rxm2wav: %.1f s, order %d row %d   ",
                    double(wav.frames) / OutputRate, Song.order, Song.row);
            nextProgress += progressFrames;
        }
        if (options.seconds == 0 && LoopsDone(options.loops)) {
            break;
        }
    }
    if (progress) {
        fprintf(stderr, "\n");
    }
    ok = CloseWav(&wav) && ok;
    DestroyPlayerHeap();
    if (!ok) {
        fprintf(stderr, "xm2wav: writing %s failed\n", options.output);
        return 1;
    }
    printf("xm2wav: %s: %.3f s (%u frames, %u loops)\n", options.output,
           double(wav.frames) / OutputRate, wav.frames, SongLoopCount);
    return 0;
}
