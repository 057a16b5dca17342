// Playback of a module resource on the waveform-audio device: one looping 64 KiB
// ring of 16 blocks, rendered 15 blocks ahead of the one heard by an output
// thread of its own. At most one device, one player heap and one thread exist.
#pragma once
#include <windows.h>

// Stops whatever plays, then plays the RT_RCDATA resource resourceId of
// moduleHandle (null: this executable) in an endless loop; options is 0.
// Returns non-zero once the device plays the pre-rendered ring, 0 with
// everything released when the start fails. A resourceId of 0 only stops,
// and returns 0.
int PlayModule(unsigned resourceId, HMODULE moduleHandle, unsigned options);

// Ends the thread, then closes the device, then destroys the heap with the
// module in it; returns once all of it is gone. Does nothing when nothing plays.
void StopPlayback();

// Refills every block the device has left, polling its position every 5 ms,
// until asked to stop. parameter is not read.
DWORD WINAPI OutputThread(LPVOID parameter);
