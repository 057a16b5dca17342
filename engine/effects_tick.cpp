// The later-tick part of the effect column, run by ProcessTick on every tick of
// a row but the first.
#include "engine/effect_steps.h"
#include "engine/effects.h"
#include "engine/modulation.h"

// The arpeggio cycles by tick number: tick%3 of 1 adds x semitones, 2 adds y, and 0 plays the base
// note. At speed 6, ticks 1..5 play x, y, base, x, y.
static const int32_t ArpeggioPhases = 3;
// A delayed note keeps its envelope level only when it was above this.
static const int32_t DelayedEnvelopeThreshold = 9;

static void Arpeggio(TickContext* tick, uint8_t param)
{
    if (param == 0) {
        return;
    }
    ChannelState* channel = tick->channel;
    int32_t phase = tick->tick % ArpeggioPhases;
    int32_t semitones = phase == 0 ? 0 : phase == 1 ? HighNibble(param) : LowNibble(param);
    // With the linear table the offset is LinearSemitone per semitone. Otherwise it is the
    // difference between two NotePeriod lookups at the sample's finetune.
    if (Module.flags & LinearFrequencyTable) {
        channel->periodDelta = LinearSemitone * semitones;
    } else {
        int32_t note = channel->effectiveNote;
        int32_t finetune = tick->lookup.sample->finetune;
        channel->periodDelta = NotePeriod(note + semitones, finetune) - NotePeriod(note, finetune);
    }
    channel->updateFlags |= UpdateFrequency;
}

static void PanningSlide(ChannelState* channel)
{
    uint8_t memory = channel->panningSlideMemory;
    // x wins, as in VolumeSlide. With panning 250 and memory 0x80, 258 clamps to 255. Only when x
    // is 0 does the panning move left by y, clamped at 0.
    if (HighNibble(memory) != 0) {
        int32_t panning = channel->panning + HighNibble(memory);
        channel->panning = panning > FullPanning ? FullPanning : panning;
    } else {
        int32_t panning = channel->panning - LowNibble(memory);
        channel->panning = panning < 0 ? 0 : panning;
    }
    channel->updateFlags |= UpdatePanning;
}

static int32_t RetriggerVolume(uint8_t operation, int32_t volume)
{
    static const int8_t Offsets[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
    enum { TwoThirds = 0x6, Half = 0x7, ThreeHalves = 0xE, Double = 0xF };
    // Operations 6, 7, 14 and 15 scale the volume; the others add that operation's table entry.
    // With volume 40, operation 6 gives 80/3 = 26 and operation 15 gives 80. UpdateVoice clamps
    // the result.
    switch (operation) {
    case TwoThirds:   return 2 * volume / 3;
    case Half:        return volume >> 1;
    case ThreeHalves: return (3 * volume) >> 1;
    case Double:      return 2 * volume;
    default:          return volume + Offsets[operation];
    }
}

static void MultiRetrigger(TickContext* tick)
{
    ChannelState* channel = tick->channel;
    // An interval of 0 never retriggers. With interval 3 at speed 6, only tick 3 retriggers,
    // because tick 0 is not run here.
    if (channel->retrigInterval == 0 || tick->tick % channel->retrigInterval != 0) {
        return;
    }
    channel->updateFlags |= UpdateTrigger;
    // Operation 0 retriggers and leaves the volume as it is.
    if (channel->retrigVolumeOp != 0) {
        channel->volume = RetriggerVolume(channel->retrigVolumeOp, channel->volume);
        channel->updateFlags |= UpdateVolume;
    }
}

static void Retrigger(TickContext* tick, uint8_t y)
{
    // Unlike Rxy, this also resends frequency and volume, and it never changes the volume.
    if (y != 0 && tick->tick % y == 0) {
        tick->channel->updateFlags |= UpdateFrequency | UpdateVolume | UpdateTrigger;
    }
}

static void NoteCut(TickContext* tick, uint8_t y)
{
    // Only later ticks reach this code, so a y of 0 never matches here.
    if (tick->tick == y) {
        tick->channel->volume = 0;
        tick->channel->updateFlags |= UpdateVolume;
    }
}

// The note that ED held back starts now, as if its row began here; the panning
// stays as it is.
static void DelayedNote(TickContext* tick)
{
    ChannelState* channel = tick->channel;
    channel->fadeoutVolume = FullFadeout;
    channel->volume = tick->lookup.sample->volume;
    // An envelope output of 10 becomes 64; an output of 9 or less becomes 0.
    channel->volumeEnvelopeOutput =
        channel->volumeEnvelopeOutput > DelayedEnvelopeThreshold ? FullEnvelopeVolume : 0;
    ClearEnvelopeBlock(channel);
    RestartOscillators(channel);
    channel->period = channel->notePeriod;
    channel->updateFlags |= UpdateFrequency | UpdateVolume | UpdateTrigger;
    // Runs last, so a volume-column value overrides the sample volume set above.
    ApplyVolumeColumn(channel, tick->cell->volume);
}

static void NoteDelay(TickContext* tick, uint8_t y)
{
    if (tick->tick == y) {
        DelayedNote(tick);
    } else {
        // On every tick other than y, before or after it, the channel's flags are dropped, so
        // nothing in them reaches the voice.
        tick->channel->updateFlags = 0;
    }
}

static void ExtendedTickEffect(TickContext* tick, uint8_t param)
{
    uint8_t y = LowNibble(param);
    switch (HighNibble(param)) {
    case ExtendedRetrigger: Retrigger(tick, y); break;
    case ExtendedNoteCut:   NoteCut(tick, y); break;
    case ExtendedNoteDelay: NoteDelay(tick, y); break;
    default: break;
    }
}

void ApplyTickEffect(TickContext* tick)
{
    ChannelState* channel = tick->channel;
    uint8_t param = tick->cell->param;
    // Effects that only act at tick 0 fall to the default. Slides use the memory stored at tick 0,
    // not param: with portamentoMemory 3, 1xx lowers the period by 12 on each tick.
    switch (tick->cell->effect) {
    case EffectArpeggio:       Arpeggio(tick, param); break;
    case EffectPortamentoUp:   SlidePeriod(channel, -PortamentoUnit * channel->portamentoMemory); break;
    case EffectPortamentoDown: SlidePeriod(channel, PortamentoUnit * channel->portamentoMemory); break;
    case EffectTonePortamento: TonePortamentoStep(channel); break;
    case EffectVibrato:        VibratoStep(channel); break;
    case EffectTonePortamentoVolumeSlide:
        TonePortamentoStep(channel);
        VolumeSlide(channel, channel->volumeSlideMemory);
        break;
    case EffectVibratoVolumeSlide:
        VibratoStep(channel);
        VolumeSlide(channel, channel->volumeSlideMemory);
        break;
    case EffectTremolo:           TremoloStep(channel); break;
    case EffectVolumeSlide:       VolumeSlide(channel, channel->volumeSlideMemory); break;
    case EffectExtended:          ExtendedTickEffect(tick, param); break;
    case EffectGlobalVolumeSlide: GlobalVolumeSlide(); break;
    case EffectPanningSlide:      PanningSlide(channel); break;
    case EffectMultiRetrigger:    MultiRetrigger(tick); break;
    case EffectTremor:            TremorStep(channel); break;
    default: break;
    }
}
