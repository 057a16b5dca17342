// Renders 60 s of a module into memory with our player (FillBlock, the path the
// device plays) and with two general-purpose players, libxmp and libopenmpt,
// each set to linear interpolation, 48000 Hz stereo 16-bit, in the same run,
// and prints how many times faster than real time each is. The peers are only
// speed references. Each renderer runs several rounds, interleaved with the
// others so that the machine's load falls on all of them alike; the best round counts.
//
// render_bench [MODULE.xm ...]   (default: resources/module.xm and dream-candy.xm)
#include <libopenmpt/libopenmpt.h>
#include <stdio.h>
#include <xmp.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>
#include "player/block_render.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/xm_loader.h"
#include "test_files.h"

namespace {

const uint32_t RenderSeconds = 60;
// Total stereo frames each renderer must produce; at 48000 Hz this is 60 × 48000 = 2,880,000.
const uint32_t RenderFrames = RenderSeconds * OutputRate;
const int Rounds = 5;

// One buffer that every renderer writes over and nobody reads back. Each frame takes two samples.
// The extra OutputBlockSamples lets the last block run past RenderFrames when RenderFrames is not
// a multiple of MixBlockFrames, because every loop below advances a whole block at a time.
std::vector<int16_t> Output(RenderFrames * 2 + OutputBlockSamples);

// Renders the whole span from the module bytes; false if the module did not load or a render call
// failed.
typedef bool (*Renderer)(const std::vector<uint8_t>& image);

bool RenderOurs(const std::vector<uint8_t>& image)
{
    // The heap is created and destroyed in every call, so each round starts the player from the
    // same fresh state and the timing includes that setup.
    if (!CreatePlayerHeap()) {
        return false;
    }
    OpenMemorySource(image.data(), static_cast<int32_t>(image.size()));
    bool loaded = LoadModule() != 0;
    // Starts the ring at slot 0 so the first block copied is the first one rendered.
    RingWriteIndex = 0;
    // A failed load skips the loop but still reaches DestroyPlayerHeap.
    for (uint32_t frame = 0; loaded && frame < RenderFrames; frame += MixBlockFrames) {
        // Takes the ring slot that is current before FillBlock runs; that slot is the one copied
        // out after it.
        int32_t block = RingWriteIndex;
        FillBlock();
        // Copying into the flat buffer makes this path store its output the way the two libraries
        // do.
        std::copy(OutputRing[block], OutputRing[block] + OutputBlockSamples, &Output[frame * 2]);
    }
    DestroyPlayerHeap();
    return loaded;
}

bool RenderXmp(const std::vector<uint8_t>& image)
{
    xmp_context context = xmp_create_context();
    bool ok = xmp_load_module_from_memory(context, image.data(), static_cast<long>(image.size())) == 0;
    if (ok) {
        // Format flags 0 ask libxmp for its default of signed 16-bit stereo.
        ok = xmp_start_player(context, OutputRate, 0) == 0 &&
             xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR) == 0;
        for (uint32_t frame = 0; ok && frame < RenderFrames; frame += MixBlockFrames) {
            // The size is in bytes: frames × 2 channels × 2 bytes, so 4 per frame.
            ok = xmp_play_buffer(context, &Output[frame * 2], MixBlockFrames * 4, 0) == 0;
        }
        xmp_end_player(context);
        xmp_release_module(context);
    }
    xmp_free_context(context);
    return ok;
}

bool RenderOpenmpt(const std::vector<uint8_t>& image)
{
    openmpt_module* module = openmpt_module_create_from_memory2(
        image.data(), image.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr) {
        return false;
    }
    // In libopenmpt an interpolation filter length of 2 selects linear interpolation.
    const int LinearFilterTaps = 2;
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    LinearFilterTaps);
    // A repeat count of -1 loops forever, so a module shorter than 60 s still fills every block
    // instead of returning short reads.
    openmpt_module_set_repeat_count(module, -1);
    bool ok = true;
    for (uint32_t frame = 0; ok && frame < RenderFrames; frame += MixBlockFrames) {
        // Returns the frames it rendered; any count short of a full block marks the run as failed.
        ok = openmpt_module_read_interleaved_stereo(module, OutputRate, MixBlockFrames,
                                                    &Output[frame * 2]) == MixBlockFrames;
    }
    openmpt_module_destroy(module);
    return ok;
}

struct Peer {
    const char* name;
    Renderer render;
};

// The order matters: the ratio column treats entry 0 as ours and entries 1 and 2 as the peers.
const Peer Peers[] = {{"ours", RenderOurs}, {"libxmp", RenderXmp}, {"libopenmpt", RenderOpenmpt}};
const int PeerCount = sizeof Peers / sizeof Peers[0];

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void BenchModule(const std::string& path)
{
    std::vector<uint8_t> image;
    if (!ReadWholeFile(path, &image)) {
        printf("| %-16s | absent |\n", BaseName(path).c_str());
        return;
    }
    // best starts at 1e30 so that the first round's time always replaces it.
    double best[PeerCount];
    bool ok[PeerCount];
    for (int p = 0; p < PeerCount; p++) {
        best[p] = 1e30;
        ok[p] = true;
    }
    // Each round runs every renderer once before the next round starts, so a burst of load hits
    // all of them alike.
    for (int round = 0; round < Rounds; round++) {
        for (int p = 0; p < PeerCount; p++) {
            auto start = std::chrono::steady_clock::now();
            // render runs before the && so every round is timed; one failed round leaves the
            // renderer marked failed.
            ok[p] = Peers[p].render(image) && ok[p];
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best[p] = took.count() < best[p] ? took.count() : best[p];
        }
    }
    printf("| %-16s |", BaseName(path).c_str());
    for (int p = 0; p < PeerCount; p++) {
        if (ok[p]) {
            // Times real time, e.g. 60 s rendered in a best of 0.2 s prints 300x.
            printf(" %9.0fx |", RenderSeconds / best[p]);
        } else {
            printf(" %10s |", "failed");
        }
    }
    // Ratio above 1 means ours is faster, e.g. libxmp 0.4 s, libopenmpt 0.3 s, ours 0.2 s gives
    // 0.3 / 0.2 = 1.50.
    double fasterPeer = best[1] < best[2] ? best[1] : best[2];
    printf(" %8.2f |\n", fasterPeer / best[0]);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    for (int i = 1; i < argc; i++) {
        paths.push_back(argv[i]);
    }
    // With no arguments the two bundled modules are measured.
    if (paths.empty()) {
        paths.push_back(SOURCE_ROOT "/resources/module.xm");
        paths.push_back(SHARED_MODULES "/dream-candy.xm");
    }
    printf("%u s of audio at %u Hz, stereo 16-bit, linear interpolation; best of %d rounds.\n"
           "Times real time (higher is faster); the last column is ours against the faster peer.\n\n",
           RenderSeconds, OutputRate, Rounds);
    printf("| %-16s | %10s | %10s | %10s | %8s |\n", "module", "ours", "libxmp", "libopenmpt",
           "ratio");
    printf("|------------------|------------|------------|------------|----------|\n");
    for (const std::string& path : paths) {
        BenchModule(path);
    }
    return 0;
}
