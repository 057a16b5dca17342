// A 16-bit stereo PCM WAV file at the player's output rate, written as it grows.
#pragma once
#include <stdint.h>
#include <stdio.h>

struct WavWriter {
    FILE* file;
    uint32_t frames;
};

// Opens path and writes a header whose sizes CloseWav fills in; false on failure.
bool OpenWav(WavWriter* wav, const char* path);
// Appends interleaved stereo frames, left first; false on a write error.
bool WriteWavFrames(WavWriter* wav, const int16_t* samples, uint32_t frameCount);
// Fills in the sizes and closes; false when anything failed.
bool CloseWav(WavWriter* wav);
