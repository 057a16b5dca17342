#include "engine/channel_state.h"
#include "engine/mixer.h"
#include "engine/modulation.h"
#include "engine/song_state.h"
#include "module/xm_module.h"

// FullPanning is also the side volumes' divisor.
static const int32_t CentrePanning = 128;

// volume x envelope x global volume x 255 x fadeout (65536 at full) >> 35:
// 127 at full volume, envelope, global volume and fadeout.
enum { FinalVolumeShift = 35 };

static int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

static int32_t SideVolume(int32_t finalVolume, int32_t panning) { return finalVolume * panning / FullPanning; }

void FinalVolume(ChannelState* channel, MixerVoice* voice)
{
    // The tremolo offset is added after volume was clamped; clamped again so the
    // final volume stays within the 0..127 the mixer's sums are safe for.
    const int32_t volume = Clamp(channel->volume + channel->volumeDelta, 0, MaxVolume);
    const int32_t envelope = Clamp(channel->volumeEnvelopeOutput, 0, MaxVolume);
    const int32_t scaled = volume * envelope * Song.globalVolume * FullPanning;
    voice->finalVolume = (int32_t)((int64_t)scaled * channel->fadeoutVolume >> FinalVolumeShift);
    voice->rightTarget = SideVolume(voice->finalVolume, voice->finalPanning);
    voice->leftTarget = SideVolume(voice->finalVolume, FullPanning - voice->finalPanning);
}

void FinalPanning(ChannelState* channel, MixerVoice* voice)
{
    // The envelope moves the panning by up to 4 units per step at the centre, none at either side.
    const int32_t distance = channel->panning - CentrePanning;
    const int32_t reach = (CentrePanning - (distance < 0 ? -distance : distance)) >> 5;
    int32_t panning = channel->panning + (channel->panningEnvelopeOutput - EnvelopeCentre) * reach;
    if (panning < 0)
        panning = 0;
    if (panning >= FullPanning) {
        voice->finalPanning = FullPanning;
        voice->rightTarget = voice->finalVolume;
    } else {
        voice->finalPanning = panning;
        voice->rightTarget = SideVolume(voice->finalVolume, panning);
    }
    voice->leftTarget = SideVolume(voice->finalVolume, FullPanning - voice->finalPanning);
}
