#include "player/win32/playback_control.h"
#include <mmsystem.h>
#include <atomic>
#include "player/block_render.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/ring_position.h"
#include "player/win32/resource_source.h"
#include "player/xm_loader.h"

enum { PollMilliseconds = 5, OutputChannels = 2, OutputBitsPerSample = 16 };
enum { OutputFrameBytes = OutputChannels * OutputBitsPerSample / 8 };

static_assert(sizeof OutputRing[0] == 1u << RingBlockShift && OutputRingBlocks == RingBlockMask + 1,
              "the device's byte count names ring blocks of 4096 bytes, 16 to the ring");

// 16-bit stereo at 48000 frames a second, in the short form PCM takes.
static const PCMWAVEFORMAT OutputFormat = {
    {WAVE_FORMAT_PCM, OutputChannels, OutputRate, OutputRate * OutputFrameBytes, OutputFrameBytes},
    OutputBitsPerSample};

struct PlayerControl {
    HWAVEOUT device;   // null when none is open
    HANDLE thread;     // null when none runs
    WAVEHDR header;    // the whole ring, looped for ever
    MMTIME playPosition;
};

static PlayerControl Control;

// The only value both threads touch while both run.
static std::atomic<uint32_t> StopRequest;

static void ReleaseDevice()
{
    HWAVEOUT device = Control.device;
    Control.device = NULL;
    waveOutReset(device);
    waveOutUnprepareHeader(device, &Control.header, sizeof Control.header);
    waveOutClose(device);
}

// The thread goes first: it must not render into a ring or a module that is gone.
void StopPlayback()
{
    if (Control.thread != NULL) {
        StopRequest.store(1, std::memory_order_release);
        WaitForSingleObject(Control.thread, INFINITE);
        CloseHandle(Control.thread);
    }
    Control.thread = NULL;
    RingWriteIndex = 0;
    if (Control.device != NULL)
        ReleaseDevice();
    DestroyPlayerHeap();
}

static int FailStart()
{
    StopPlayback();
    return 0;
}

// A device that did not open leaves the handle null (whatever the call wrote
// there), and the write below refuses it; so does a header that could not be
// prepared.
int PlayModule(unsigned resourceId, HMODULE moduleHandle, unsigned options)
{
    (void)options;
    StopPlayback();
    if (resourceId == 0)
        return 0;
    const WAVEFORMATEX* format = reinterpret_cast<const WAVEFORMATEX*>(&OutputFormat);
    if (waveOutOpen(&Control.device, WAVE_MAPPER, format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        Control.device = NULL;
    if (!CreatePlayerHeap())
        return FailStart();
    OpenResourceSource(resourceId, moduleHandle);
    if (!LoadModule())
        return FailStart();

    Control.header = WAVEHDR{};
    Control.header.lpData = reinterpret_cast<LPSTR>(OutputRing);
    Control.header.dwBufferLength = sizeof OutputRing;
    Control.header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    Control.header.dwLoops = 0xFFFFFFFF;
    waveOutPrepareHeader(Control.device, &Control.header, sizeof Control.header);
    do
        FillBlock();
    while (RingWriteIndex != 0);

    StopRequest.store(0, std::memory_order_release);
    if (waveOutWrite(Control.device, &Control.header, sizeof Control.header) != MMSYSERR_NOERROR)
        return FailStart();
    Control.thread = CreateThread(NULL, 0, OutputThread, NULL, 0, NULL);
    if (Control.thread == NULL)
        return FailStart();
    SetThreadPriority(Control.thread, THREAD_PRIORITY_TIME_CRITICAL);
    return 1;
}

// After each poll, every block from RingWriteIndex up to the one sounding is
// refilled, one every 5 ms; a failed poll leaves the last position standing.
DWORD WINAPI OutputThread(LPVOID parameter)
{
    (void)parameter;
    for (;;) {
        Control.playPosition.wType = TIME_BYTES;
        waveOutGetPosition(Control.device, &Control.playPosition, sizeof Control.playPosition);
        int32_t playingBlock = RingBlockAt(Control.playPosition.u.cb);
        for (;;) {
            Sleep(PollMilliseconds);
            if (StopRequest.load(std::memory_order_acquire) != 0)
                return 0;
            if (RingWriteIndex == playingBlock)
                break;
            FillBlock();
        }
    }
}
