// What a playback test can see of the player from outside: its threads, the
// process's heaps, and the audio the captured device was given.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "capture_file.h"

// Output threads of the player alive in this process, found by their start address.
int CountOutputThreads();

// The same once the count has reached expected, or after a second: a new
// thread shows its start address only once it runs.
int CountOutputThreadsSettled(int expected);

// A handle with the given access to the one output thread; null when there is not exactly one.
HANDLE OpenOutputThread(DWORD access);

// The priority of the one output thread; THREAD_PRIORITY_ERROR_RETURN when none runs.
int OutputThreadPriority();

// Heaps of this process; the player adds one while it plays.
int CountHeaps();

// Whether the capture file stays the same size for 300 ms: no device writes to it.
bool CaptureIsQuiet();

// The PCM bytes of a WAV file's data chunk; empty when there is none.
std::vector<uint8_t> WavData(const std::vector<uint8_t>& wav);
