// The player on the real waveform-audio path under Wine, its device captured
// by ALSA into a file (MHC_CAPTURE_FILE). Only the ring rendered before the
// device starts is deterministic in the capture: the captured device runs
// faster than real time and may replay blocks the thread has not reached yet.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <set>
#include <string>
#include "about_ids.h"
#include "engine/song_state.h"
#include "playback_test_support.h"
#include "player/block_render.h"
#include "player/win32/playback_control.h"
#include "test_files.h"

namespace {

enum { RingBytes = 65536, BlockBytes = 4096, MissingResource = 77 };

const char* const kReferencePath = "Z:" BUILD_ROOT "/audio/reference.wav";
const char* const kBrokenModulePath = "Z:" BUILD_ROOT "/tests/playback/broken_module.dll";

std::string Block(const std::vector<uint8_t>& bytes, size_t index)
{
    return std::string(bytes.begin() + long(index * BlockBytes), bytes.begin() + long((index + 1) * BlockBytes));
}

class Playback : public ::testing::Test {
protected:
    // One start and stop first, so that whatever the audio system keeps for
    // the process once it has been used is in the baseline.
    static void SetUpTestSuite()
    {
        PlayModule(IDR_MODULE, NULL, 0);
        PlayModule(0, NULL, 0);
        baselineHeaps = CountHeaps();
    }

    void ExpectNothingLeft(const char* after)
    {
        EXPECT_EQ(0, CountOutputThreads()) << after;
        EXPECT_EQ(baselineHeaps, CountHeaps()) << after;
        EXPECT_TRUE(CaptureIsQuiet()) << "a device still plays " << after;
    }

    static int baselineHeaps;
};

int Playback::baselineHeaps;

TEST_F(Playback, StartPlaysTheRenderedRingFirstThenTheSongGoesOn)
{
    std::vector<uint8_t> reference = WavData(FileBytes(kReferencePath));
    ASSERT_GE(reference.size(), size_t(64 * RingBytes)) << kReferencePath << " (made by xm2wav) is missing or short";
    DeleteFileA(CapturePath().c_str());
    // What an earlier playback left in the ring must not pass for this one's start.
    memset(OutputRing, 0x55, sizeof OutputRing);

    ASSERT_NE(0, PlayModule(IDR_MODULE, NULL, 0));
    // The whole ring was rendered before the start returned; the thread may
    // since have refilled a block the device has left, with the next ring's block.
    const uint8_t* ring = reinterpret_cast<const uint8_t*>(OutputRing);
    for (size_t k = 0; k < RingBytes / BlockBytes; k++) {
        std::string block(ring + k * BlockBytes, ring + (k + 1) * BlockBytes);
        EXPECT_TRUE(block == Block(reference, k) || block == Block(reference, k + 16)) << "ring block " << k;
    }
    EXPECT_EQ(1, CountOutputThreadsSettled(1));
    EXPECT_EQ(THREAD_PRIORITY_TIME_CRITICAL, OutputThreadPriority());
    EXPECT_EQ(baselineHeaps + 1, CountHeaps());
    // Until the device has played the first ring and four more (about 1.5 s).
    for (int waited = 0; CaptureSize() <= int64_t(5 * RingBytes) && waited < 30000; waited += 20)
        Sleep(20);
    PlayModule(0, NULL, 0);

    std::vector<uint8_t> captured = FileBytes(CapturePath());
    ASSERT_GT(captured.size(), size_t(4 * RingBytes)) << "the device played too little";
    ASSERT_TRUE(std::equal(reference.begin(), reference.begin() + RingBytes, captured.begin()))
        << "the first 16 blocks differ from what xm2wav renders";

    // After the first ring the thread's blocks follow: later blocks of the song
    // (not only the first ring again), and sound, not silence.
    std::set<std::string> laterSong;
    for (size_t k = RingBytes / BlockBytes; k < reference.size() / BlockBytes; k++)
        laterSong.insert(Block(reference, k));
    size_t fromLaterSong = 0, blocks = captured.size() / BlockBytes;
    for (size_t k = RingBytes / BlockBytes; k < blocks; k++)
        fromLaterSong += laterSong.count(Block(captured, k));
    EXPECT_GE(fromLaterSong, size_t(16)) << "of " << blocks - 16 << " blocks after the first ring";
    size_t loud = std::count_if(captured.begin() + RingBytes, captured.end(), [](uint8_t b) { return b != 0; });
    EXPECT_GT(loud, (captured.size() - RingBytes) / 4);
    ExpectNothingLeft("after the stop");
}

DWORD WINAPI StopOnThisThread(LPVOID)
{
    PlayModule(0, NULL, 0);
    return 0;
}

// The output thread is held still while another thread stops: a stop that did
// not wait for the output thread's end would return at once.
TEST_F(Playback, StopReturnsOnlyOnceTheThreadHasEnded)
{
    ASSERT_NE(0, PlayModule(IDR_MODULE, NULL, 0));
    HANDLE output = CountOutputThreadsSettled(1) == 1 ? OpenOutputThread(THREAD_SUSPEND_RESUME) : NULL;
    ASSERT_NE(HANDLE(NULL), output);
    SuspendThread(output);
    HANDLE stopper = CreateThread(NULL, 0, StopOnThisThread, NULL, 0, NULL);
    EXPECT_EQ(DWORD(WAIT_TIMEOUT), WaitForSingleObject(stopper, 300)) << "the stop returned while the thread was held";
    ResumeThread(output);
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), WaitForSingleObject(stopper, 5000)) << "the stop did not return";
    CloseHandle(stopper);
    CloseHandle(output);
    EXPECT_EQ(0, CountOutputThreads()) << "right after the stop returned";
    EXPECT_EQ(baselineHeaps, CountHeaps()) << "right after the stop returned";
    ExpectNothingLeft("after the stop");
}

TEST_F(Playback, TwoStartsInARowLeaveOneDeviceOneHeapOneThread)
{
    ASSERT_NE(0, PlayModule(IDR_MODULE, NULL, 0));
    ASSERT_NE(0, PlayModule(IDR_MODULE, NULL, 0));
    EXPECT_EQ(1, CountOutputThreadsSettled(1));
    EXPECT_EQ(baselineHeaps + 1, CountHeaps());
    StopPlayback();
    // A first device left open would go on writing its ring into the capture.
    ExpectNothingLeft("after two starts and one stop");
}

TEST_F(Playback, ModulesThatFailToLoadLeaveNothingOpen)
{
    HMODULE broken = LoadLibraryExA(kBrokenModulePath, NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(HMODULE(NULL), broken) << kBrokenModulePath;
    struct Case { const char* name; unsigned resourceId; HMODULE moduleHandle; };
    const Case cases[] = {
        {"a module resource the loader refuses", IDR_MODULE, broken},
        {"a resource that does not exist", MissingResource, NULL},
    };
    for (const Case& c : cases) {
        // Once from idle and once while the good module plays: the loader
        // must not take the refused one for what it read before.
        for (bool playing : {false, true}) {
            if (playing) {
                ASSERT_NE(0, PlayModule(IDR_MODULE, NULL, 0));
            }
            EXPECT_EQ(0, PlayModule(c.resourceId, c.moduleHandle, 0)) << c.name << (playing ? ", while playing" : "");
            ExpectNothingLeft(c.name);
        }
    }
    FreeLibrary(broken);
}

TEST_F(Playback, TwentyStartsAndStopsLeaveNothingBehind)
{
    for (int round = 0; round < 20; round++) {
        ASSERT_NE(0, PlayModule(IDR_MODULE, NULL, 0)) << "round " << round;
        ASSERT_EQ(1, CountOutputThreadsSettled(1)) << "round " << round;
        PlayModule(0, NULL, 0);
        ASSERT_EQ(0, CountOutputThreads()) << "round " << round;
        ASSERT_EQ(baselineHeaps, CountHeaps()) << "round " << round;
    }
    ExpectNothingLeft("after 20 rounds");
}

// Run alone, in a process of its own, so that no device has been opened before.
TEST(PlaybackIdle, StopWhenNothingPlaysTouchesNoDevice)
{
    DeleteFileA(CapturePath().c_str());
    int heaps = CountHeaps();
    EXPECT_EQ(0, PlayModule(0, NULL, 0));
    StopPlayback();
    EXPECT_EQ(-1, CaptureSize()) << "the audio device was opened";
    EXPECT_EQ(heaps, CountHeaps());
    EXPECT_EQ(0, CountOutputThreads());
}

// Run alone, with an ALSA configuration whose default device cannot open.
TEST(PlaybackWithoutDevice, StartFailsAndLeavesNothingOpen)
{
    int heaps = CountHeaps();
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(0, PlayModule(IDR_MODULE, NULL, 0)) << "round " << round;
        EXPECT_EQ(0, CountOutputThreads()) << "round " << round;
        EXPECT_EQ(heaps, CountHeaps()) << "round " << round;
    }
}

}  // namespace
