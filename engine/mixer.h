// The mixer: every sounding voice stepped through its sample, interpolated,
// scaled and added into MixBlock, with 64-frame volume ramps against clicks.
#pragma once
#include <stdint.h>

struct XmSample;

enum { OutputRate = 48000, MixBlockFrames = 1024, VolumeRampFrames = 64 };

// Play positions and steps are 32.32 fixed point in sample values (position
// and positionFraction, stepInteger and stepFraction); volumes carry 6
// fraction bits while they ramp.
enum { PositionFractionBits = 32 };

// The lowest frequency any voice plays.
enum { FloorFrequency = 40 };

struct MixerVoice {
    int32_t finalVolume;         // 0..127
    int32_t finalPanning;        // 0 left .. 255 right
    int32_t startOffset;         // sample values, for the next trigger
    int32_t rightTarget;         // 0..127
    int32_t leftTarget;          // 0..127
    uint32_t position;
    uint32_t stepFraction;
    uint32_t stepInteger;
    uint16_t rightRampTarget;
    uint16_t leftRampTarget;
    int32_t rightRampStep;
    int32_t leftRampStep;
    XmSample* sample;            // null: silent
    uint32_t positionFraction;
    int32_t rightCurrent;        // target x 64 when settled
    int32_t leftCurrent;
    uint16_t rampFramesLeft;     // 0..64
    uint8_t backward;            // 1 while a ping-pong loop runs backwards
};

// Interleaved stereo sums, left first; cleared before each block is mixed.
extern int32_t MixBlock[MixBlockFrames * 2];

// Adds frameCount (1..1024) frames from firstFrame on, for every voice of Song.
void MixChannels(uint32_t firstFrame, uint32_t frameCount);
