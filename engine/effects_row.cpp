// The tick-0 part of the effect column, run by ProcessRow after the note, the
// instrument, the volume column and the envelopes of the row.
#include "engine/effect_steps.h"
#include "engine/effects.h"
#include "engine/mixer.h"
#include "engine/modulation.h"

static const int32_t SampleOffsetUnit = 256;
static const uint8_t ExtendedPanningScale = 16;
static const int32_t EnvelopeOne = 1 << EnvelopeFractionBits;

// A memory holds the last non-zero parameter; a zero parameter reuses it.
static uint8_t Remember(uint8_t* memory, uint8_t param)
{
    if (param != 0) {
        *memory = param;
    }
    return *memory;
}

static void TonePortamentoTarget(ChannelState* channel)
{
    channel->portamentoTarget = channel->notePeriod;
    channel->updateFlags &= ~(UpdateTrigger | UpdateFrequency);
}

static void TonePortamento(ChannelState* channel, uint8_t param)
{
    Remember(&channel->tonePortamentoSpeed, param);
    TonePortamentoTarget(channel);
}

static void Vibrato(ChannelState* channel, uint8_t param)
{
    if (HighNibble(param) != 0) {
        channel->vibratoSpeed = HighNibble(param);
    }
    if (LowNibble(param) != 0) {
        channel->vibratoDepth = LowNibble(param);
    }
    VibratoStep(channel);
}

static void TonePortamentoVolumeSlide(ChannelState* channel, uint8_t param)
{
    Remember(&channel->volumeSlideMemory, param);
    TonePortamentoTarget(channel);
}

static void VibratoVolumeSlide(ChannelState* channel, uint8_t param)
{
    Remember(&channel->volumeSlideMemory, param);
    VibratoStep(channel);
}

static void Tremolo(ChannelState* channel, uint8_t param)
{
    if (HighNibble(param) != 0) {
        channel->tremoloSpeed = HighNibble(param);
    }
    if (LowNibble(param) != 0) {
        channel->tremoloDepth = LowNibble(param);
    }
}

static void SetPanning(ChannelState* channel, uint8_t param)
{
    channel->panning = param;
    channel->updateFlags |= UpdatePanning;
}

// An offset inside the sample starts the note there; one at or past the loop end
// does not start it at all, and the channel's voice goes back to its beginning.
static void SampleOffset(RowContext* row, uint8_t param)
{
    ChannelState* channel = row->channel;
    if (param != 0) {
        channel->sampleOffsetMemory = SampleOffsetUnit * param;
    }
    const XmSample* sample = row->lookup.sample;
    uint32_t loopEnd = sample->loopStart + sample->loopLength;
    if (static_cast<uint32_t>(channel->sampleOffsetMemory) < loopEnd) {
        channel->voice->startOffset = channel->sampleOffsetMemory;
    } else {
        channel->updateFlags &= ~UpdateTrigger;
        channel->voice->position = 0;
        channel->voice->positionFraction = 0;
        channel->voice->startOffset = 0;
    }
}

static void PanningSlideMemory(ChannelState* channel, uint8_t param)
{
    if (param != 0) {
        channel->panningSlideMemory = param;
        channel->updateFlags |= UpdatePanning;
    }
}

static void MultiRetrigger(ChannelState* channel, uint8_t param)
{
    if (param != 0) {
        channel->retrigVolumeOp = HighNibble(param);
        channel->retrigInterval = LowNibble(param);
    }
}

static void Tremor(ChannelState* channel, uint8_t param)
{
    if (param != 0) {
        channel->tremorOn = HighNibble(param);
        channel->tremorOff = LowNibble(param);
    }
    TremorStep(channel);
}

static void ExtraFinePortamento(ChannelState* channel, uint8_t param)
{
    enum { ExtraFineUp = 1, ExtraFineDown = 2 };
    uint8_t y = LowNibble(param);
    switch (HighNibble(param)) {
    case ExtraFineUp:   channel->period -= Remember(&channel->extraFinePortaUpMemory, y); break;
    case ExtraFineDown: channel->period += Remember(&channel->extraFinePortaDownMemory, y); break;
    default: break;
    }
}

// Lxx moves the volume envelope to tick xx, finding the segment that holds it.
static void EnvelopePosition(RowContext* row, uint8_t param)
{
    const XmInstrument* instrument = row->lookup.instrument;
    if ((instrument->volumeType & EnvelopeOn) == 0) {
        return;
    }
    ChannelState* channel = row->channel;
    const XmEnvelopePoint* points = instrument->volumeEnvelope;
    int32_t count = EnvelopePointLimit(instrument->volumePointCount);
    if (count < 2) {
        return;
    }
    int32_t position = param;
    int32_t last = count - 1;
    int32_t i = 0;
    while (i < last && position > points[i + 1].x) {
        i++;
    }
    channel->volumeEnvelopePoint = i;
    channel->volumeEnvelopeEnded = i >= last ? 1 : 0;
    if (i >= last) {
        channel->volumeEnvelopeOutput = EnvelopePointValue(points[last].y);
        return;
    }
    int32_t y0 = EnvelopePointValue(points[i].y);
    int32_t y1 = EnvelopePointValue(points[i + 1].y);
    int32_t width = points[i + 1].x - points[i].x;
    int32_t slope = width == 0 ? 0 : (y1 - y0) * EnvelopeOne / width;
    // A position before a first point after tick 0 lies on the line extended back
    // from it: the output may leave 0..64 until that point is reached, and
    // FinalVolume clamps it. Past the first point the value stays within
    // 255 x 64 x 65536 + 64 x 65536 < 2^31; only a position 511
    // ticks or more before it can take it out of 32 bits (WrapTo32Bits).
    const int64_t value = int64_t(position - points[i].x) * slope + int64_t(y0) * EnvelopeOne;
    channel->volumeEnvelopeTick = position;
    channel->volumeEnvelopeSlope = slope;
    channel->volumeEnvelopeValue = WrapTo32Bits(value);
    channel->volumeEnvelopeOutput = channel->volumeEnvelopeValue >> EnvelopeFractionBits;
    channel->volumeEnvelopePoint = i + 1;
}

static void FineVolumeSlide(ChannelState* channel, int8_t memoryValue)
{
    if (memoryValue != 0) {
        channel->fineVolumeSlideMemory = memoryValue;
    }
    channel->volume -= channel->fineVolumeSlideMemory;
}

// ED holds the whole row back: what the note changed returns to its state
// before the row until the delayed tick comes (effects_tick.cpp).
static void NoteDelay(RowContext* row)
{
    ChannelState* channel = row->channel;
    channel->period = row->savedPeriod;
    channel->volume = row->savedVolume;
    channel->panning = row->savedPanning;
    channel->updateFlags = 0;
}

static void ExtendedRowEffect(RowContext* row, uint8_t param)
{
    ChannelState* channel = row->channel;
    uint8_t y = LowNibble(param);
    switch (HighNibble(param)) {
    case ExtendedFinePortamentoUp:
        channel->period -= PortamentoUnit * Remember(&channel->finePortaUpMemory, y);
        break;
    case ExtendedFinePortamentoDown:
        channel->period += PortamentoUnit * Remember(&channel->finePortaDownMemory, y);
        break;
    case ExtendedVibratoWaveform:
        channel->waveformControl = (channel->waveformControl & 0xF0) | y;
        break;
    case ExtendedSetFinetune:
        // Not on EmptySample: every note without a sample shares it, so it stays all zero.
        if (row->lookup.sample != &EmptySample) {
            row->lookup.sample->finetune = static_cast<int8_t>(y);
        }
        break;
    case ExtendedPatternLoop:         PatternLoop(row, y); break;
    case ExtendedTremoloWaveform:
        channel->waveformControl = (channel->waveformControl & 0x0F) | (y << 4);
        break;
    case ExtendedSetPanning:
        channel->panning = ExtendedPanningScale * y;
        channel->updateFlags |= UpdatePanning;
        break;
    case ExtendedFineVolumeSlideUp:   FineVolumeSlide(channel, static_cast<int8_t>(-y)); break;
    case ExtendedFineVolumeSlideDown: FineVolumeSlide(channel, static_cast<int8_t>(y)); break;
    case ExtendedNoteDelay:           NoteDelay(row); break;
    case ExtendedPatternDelay:        PatternDelay(y); break;
    default: break;
    }
}

void ApplyRowEffect(RowContext* row)
{
    ChannelState* channel = row->channel;
    uint8_t param = row->cell->param;
    switch (row->cell->effect) {
    case EffectPortamentoUp:
    case EffectPortamentoDown:            Remember(&channel->portamentoMemory, param); break;
    case EffectTonePortamento:            TonePortamento(channel, param); break;
    case EffectVibrato:                   Vibrato(channel, param); break;
    case EffectTonePortamentoVolumeSlide: TonePortamentoVolumeSlide(channel, param); break;
    case EffectVibratoVolumeSlide:        VibratoVolumeSlide(channel, param); break;
    case EffectTremolo:                   Tremolo(channel, param); break;
    case EffectSetPanning:                SetPanning(channel, param); break;
    case EffectSampleOffset:              SampleOffset(row, param); break;
    case EffectVolumeSlide:               Remember(&channel->volumeSlideMemory, param); break;
    case EffectPositionJump:              PositionJump(row, param); break;
    case EffectSetVolume:                 channel->volume = param; break;
    case EffectPatternBreak:              PatternBreak(row, param); break;
    case EffectExtended:                  ExtendedRowEffect(row, param); break;
    case EffectSpeed:                     SetSpeedOrTempo(param); break;
    case EffectGlobalVolume:              SetGlobalVolume(param); break;
    case EffectGlobalVolumeSlide:         GlobalVolumeSlideMemory(param); break;
    case EffectEnvelopePosition:          EnvelopePosition(row, param); break;
    case EffectPanningSlide:              PanningSlideMemory(channel, param); break;
    case EffectMultiRetrigger:            MultiRetrigger(channel, param); break;
    case EffectTremor:                    Tremor(channel, param); break;
    case EffectExtraFinePortamento:       ExtraFinePortamento(channel, param); break;
    default: break;
    }
}
