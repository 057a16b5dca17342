// CPU time of the output thread per second of music, under Wine with the
// device captured by ALSA (MHC_CAPTURE_FILE). The music is what the thread
// rendered: this thread watches the ring's write index every millisecond and
// counts the blocks (the captured device runs faster than real time, so the
// bytes it played may include blocks played twice). The peer, in the same run:
// FillBlock called in a tight loop on this thread for the same module, the
// least the output thread can spend. Their ratio is the cost of polling,
// sleeping and waking.
//
// usage: output_thread_bench [SECONDS]   (wall-clock seconds of playback, default 10)
#include <windows.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <stdlib.h>
#include "about_ids.h"
#include "capture_file.h"
#include "player/block_render.h"
#include "player/module_source.h"
#include "player/player_heap.h"
#include "player/win32/playback_control.h"
#include "player/win32/resource_source.h"
#include "player/xm_loader.h"

enum { PeerBlocks = 4000, BytesPerSecond = 192000, ThreadQuerySetWin32StartAddress = 9 };
static const double FramesPerBlockSeconds = double(MixBlockFrames) / OutputRate;

typedef LONG(WINAPI* QueryThreadFunction)(HANDLE, int, void*, ULONG, ULONG*);

static double CpuSeconds(HANDLE thread)
{
    FILETIME created, ended, kernel, user;
    GetThreadTimes(thread, &created, &ended, &kernel, &user);
    ULARGE_INTEGER k = {{kernel.dwLowDateTime, kernel.dwHighDateTime}};
    ULARGE_INTEGER u = {{user.dwLowDateTime, user.dwHighDateTime}};
    return double(k.QuadPart + u.QuadPart) / 1e7;
}

// The player's output thread, found among this process's threads by its start address.
static HANDLE OpenOutputThread()
{
    QueryThreadFunction query = reinterpret_cast<QueryThreadFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    HANDLE found = NULL;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more && found == NULL; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId())
            continue;
        HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        void* start = nullptr;
        query(thread, ThreadQuerySetWin32StartAddress, &start, sizeof start, nullptr);
        if (start == reinterpret_cast<void*>(OutputThread))
            found = thread;
        else
            CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return found;
}

// CPU seconds per second of music for FillBlock alone.
static double MeasurePeer()
{
    CreatePlayerHeap();
    OpenResourceSource(IDR_MODULE, NULL);
    if (!LoadModule()) {
        fprintf(stderr, "the module did not load\n");
        exit(1);
    }
    double before = CpuSeconds(GetCurrentThread());
    for (int block = 0; block < PeerBlocks; block++)
        FillBlock();
    double spent = CpuSeconds(GetCurrentThread()) - before;
    DestroyPlayerHeap();
    RingWriteIndex = 0;
    return spent / (PeerBlocks * FramesPerBlockSeconds);
}

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? atoi(argv[1]) : 10;
    double peer = MeasurePeer();

    if (!PlayModule(IDR_MODULE, NULL, 0)) {
        fprintf(stderr, "playback did not start (is ALSA_CONFIG_PATH set?)\n");
        return 1;
    }
    HANDLE thread = OpenOutputThread();
    long long bytesBefore = CaptureSize();
    double cpuBefore = CpuSeconds(thread);
    DWORD wallBefore = GetTickCount();
    // A block takes the thread at least one 5 ms sleep, so a look every
    // millisecond sees every move of the index.
    volatile int32_t* writeIndex = &RingWriteIndex;
    int32_t lastIndex = *writeIndex;
    uint64_t blocks = 0;
    while (GetTickCount() - wallBefore < DWORD(seconds) * 1000) {
        Sleep(1);
        int32_t index = *writeIndex;
        blocks += uint32_t(index - lastIndex + OutputRingBlocks) % OutputRingBlocks;
        lastIndex = index;
    }
    double cpu = CpuSeconds(thread) - cpuBefore;
    double music = blocks * FramesPerBlockSeconds;
    double played = double(CaptureSize() - bytesBefore) / BytesPerSecond;
    double wall = (GetTickCount() - wallBefore) / 1000.0;
    CloseHandle(thread);
    PlayModule(0, NULL, 0);

    double perMusic = music > 0 ? cpu / music : 0;
    printf("output thread: %.3f s CPU over %.1f s of music rendered (%.1f s played, %.1f s wall): "
           "%.2f ms CPU per second of music\n", cpu, music, played, wall, 1000 * perMusic);
    printf("FillBlock alone (peer, same run): %.2f ms CPU per second of music\n", 1000 * peer);
    printf("ratio output thread / FillBlock alone: %.2f\n", peer > 0 ? perMusic / peer : 0);
    return 0;
}
