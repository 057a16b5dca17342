// The volume column: a set volume, slides, vibrato, panning and tone portamento
// packed into one byte; the high nibble says which, the low nibble y how much.
#include "engine/effect_steps.h"
#include "engine/effects.h"

// Only 0x10..0x50 are compared against the whole byte; every other code here is a high nibble,
// with y in the low nibble.
enum {
    ColumnSetVolumeFirst = 0x10, ColumnSetVolumeLast = 0x50,
    ColumnSlideDown = 0x6, ColumnSlideUp = 0x7, ColumnFineSlideDown = 0x8, ColumnFineSlideUp = 0x9,
    ColumnVibratoSpeed = 0xA, ColumnVibrato = 0xB, ColumnSetPanning = 0xC,
    ColumnPanningSlideLeft = 0xD, ColumnPanningSlideRight = 0xE, ColumnTonePortamento = 0xF,
};

// Fy keeps its speed in the units of effect 3xx.
static const uint8_t ColumnPortamentoScale = 16;
// Cy gives y x 16, so panning set from the column runs 0..240: y 15 gives 240.
static const uint8_t ColumnPanningScale = 16;

static void ColumnSetVolume(ChannelState* channel, uint8_t volumeByte)
{
    // 0x10..0x50 become volumes 0..64, so 0x30 sets 32; nothing clamps here, and UpdateVoice
    // clamps the channel volume later.
    channel->volume = volumeByte - ColumnSetVolumeFirst;
}

static void ColumnPanningSlide(ChannelState* channel, int32_t delta)
{
    channel->panning += delta;
    channel->updateFlags |= UpdatePanning;
}

// Reads notePeriod as it stands, so the target is this row's note only if the note was handled
// before this call. Without UpdateTrigger the sounding voice keeps playing and glides instead of
// restarting.
static void ColumnTonePortamentoSetup(ChannelState* channel, uint8_t y)
{
    if (y != 0) {
        // y 0 keeps the earlier speed; y 3 gives 48.
        channel->tonePortamentoSpeed = ColumnPortamentoScale * y;
    }
    channel->updateFlags &= ~UpdateTrigger;
    channel->portamentoTarget = channel->notePeriod;
}

void ApplyVolumeColumn(ChannelState* channel, uint8_t volumeByte)
{
    uint8_t y = LowNibble(volumeByte);
    // Tested before the switch because set-volume bytes share high nibbles 1..5, which the switch
    // leaves to default.
    if (volumeByte >= ColumnSetVolumeFirst && volumeByte <= ColumnSetVolumeLast) {
        ColumnSetVolume(channel, volumeByte);
        return;
    }
    switch (HighNibble(volumeByte)) {
    case ColumnSlideDown:
    // Normal and fine slides both move the volume once here, and it may leave 0..64 until
    // UpdateVoice clamps it.
    case ColumnFineSlideDown:        channel->volume -= y; break;
    case ColumnSlideUp:
    case ColumnFineSlideUp:          channel->volume += y; break;
    case ColumnVibratoSpeed:         channel->vibratoSpeed = y; break;
    case ColumnVibrato:              channel->vibratoDepth = y; break;
    case ColumnSetPanning:
        channel->panning = ColumnPanningScale * y;
        channel->updateFlags |= UpdatePanning;
        break;
    case ColumnPanningSlideLeft:     ColumnPanningSlide(channel, -y); break;
    case ColumnPanningSlideRight:    ColumnPanningSlide(channel, y); break;
    case ColumnTonePortamento:       ColumnTonePortamentoSetup(channel, y); break;
    default: break;
    }
}

// Only normal slides, vibrato, panning slides and portamento repeat on later ticks. Fine slides,
// vibrato speed and set-panning bytes fall to default, and so does any byte below 0x60.
void VolumeColumnTick(ChannelState* channel, uint8_t volumeByte)
{
    uint8_t y = LowNibble(volumeByte);
    switch (HighNibble(volumeByte)) {
    case ColumnSlideDown:
        channel->volume -= y;
        channel->updateFlags |= UpdateVolume;
        break;
    case ColumnSlideUp:
        channel->volume += y;
        channel->updateFlags |= UpdateVolume;
        break;
    case ColumnVibrato:
        // The depth is taken from the column again each tick before the vibrato steps.
        channel->vibratoDepth = y;
        VibratoStep(channel);
        break;
    case ColumnPanningSlideLeft:     ColumnPanningSlide(channel, -y); break;
    case ColumnPanningSlideRight:    ColumnPanningSlide(channel, y); break;
    case ColumnTonePortamento:       TonePortamentoStep(channel); break;
    default: break;
    }
}
