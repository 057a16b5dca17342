/*
 * Streams 16-bit stereo frames into a WAV file. OpenWav writes a header with zero sizes,
 * WriteWavFrames turns each block into little-endian bytes and counts the frames, and CloseWav
 * seeks back to rewrite the header with the real counts before closing. The calls must come in
 * that order on one WavWriter, whose frames field carries the count between them.
 */
#include "wav_writer.h"
#include <string.h>
#include "engine/mixer.h"

enum { WavHeaderBytes = 44, WavChannels = 2, WavBytesPerSample = 2 };
static const uint32_t BytesPerFrame = WavChannels * WavBytesPerSample;

static void StoreLe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
static void StoreLe32(uint8_t* p, uint32_t v) { StoreLe16(p, uint16_t(v)); StoreLe16(p + 2, uint16_t(v >> 16)); }

static void BuildHeader(uint8_t* header, uint32_t frames)
{
    // Four bytes per frame; e.g. 48000 frames make 192000 data bytes and a RIFF size of 192036,
    // which is the file length less 8.
    uint32_t dataBytes = frames * BytesPerFrame;
    memcpy(header, "RIFF", 4);
    StoreLe32(header + 4, WavHeaderBytes - 8 + dataBytes);
    memcpy(header + 8, "WAVEfmt ", 8);
    StoreLe32(header + 16, 16);
    StoreLe16(header + 20, 1);  // PCM
    StoreLe16(header + 22, WavChannels);
    StoreLe32(header + 24, OutputRate);
    StoreLe32(header + 28, OutputRate * BytesPerFrame);
    StoreLe16(header + 32, BytesPerFrame);
    StoreLe16(header + 34, 8 * WavBytesPerSample);
    memcpy(header + 36, "data", 4);
    StoreLe32(header + 40, dataBytes);
}

bool OpenWav(WavWriter* wav, const char* path)
{
    wav->frames = 0;
    wav->file = fopen(path, "wb");
    if (wav->file == nullptr) {
        return false;
    }
    uint8_t header[WavHeaderBytes];
    BuildHeader(header, 0);
    return fwrite(header, 1, sizeof header, wav->file) == sizeof header;
}

bool WriteWavFrames(WavWriter* wav, const int16_t* samples, uint32_t frameCount)
{
    // One mix block of bytes on the stack; longer input passes through it MixBlockFrames frames at
    // a time.
    uint8_t bytes[MixBlockFrames * BytesPerFrame];
    while (frameCount > 0) {
        uint32_t frames = frameCount < MixBlockFrames ? frameCount : uint32_t(MixBlockFrames);
        for (uint32_t i = 0; i < frames * WavChannels; i++) {
            StoreLe16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
        }
        if (fwrite(bytes, BytesPerFrame, frames, wav->file) != frames) {
            return false;
        }
        wav->frames += frames;
        samples += frames * WavChannels;
        frameCount -= frames;
    }
    return true;
}

bool CloseWav(WavWriter* wav)
{
    uint8_t header[WavHeaderBytes];
    BuildHeader(header, wav->frames);
    // The file is closed even when the seek or the header rewrite failed, and any failure makes
    // the result false.
    bool ok = fseek(wav->file, 0, SEEK_SET) == 0 &&
              fwrite(header, 1, sizeof header, wav->file) == sizeof header;
    return fclose(wav->file) == 0 && ok;
}
