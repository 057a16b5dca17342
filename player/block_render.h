// The rendering half of the audio path: the next 1024 frames of the song mixed
// into MixBlock and converted into the next block of the 16-block output ring.
// The audio device and its thread sit on top of this and play the ring.
#pragma once
#include <stdint.h>
#include "engine/mixer.h"

enum { OutputRingBlocks = 16, OutputBlockSamples = MixBlockFrames * 2 };

// 16 blocks of 1024 stereo frames of 16-bit PCM, left first: 65536 bytes.
extern int16_t OutputRing[OutputRingBlocks][OutputBlockSamples];

// The ring block that FillBlock fills next, 0..15.
extern int32_t RingWriteIndex;

// Converts the 2048 sums of MixBlock into 16-bit samples: one output step is
// 8160 mix units, rounded to nearest, clipped to -32767..32767. With SSE2 in
// the build, by ConvertSumsSse2.
void ConvertMixBlock(int16_t* out);

// The two ways of that conversion, over count sums; both give the same samples.
void ConvertSumsScalar(const int32_t* sums, int16_t* out, uint32_t count);
#ifdef __SSE2__
// count a multiple of 8.
void ConvertSumsSse2(const int32_t* sums, int16_t* out, uint32_t count);
#endif

// Clears MixBlock, renders the song's next 1024 frames, converts them into ring
// block RingWriteIndex and moves the index on.
void FillBlock();
