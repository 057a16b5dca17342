// Tick 0 of a row: note, instrument, volume column, key-off, envelopes and the
// effect's tick-0 part, channel by channel, each ending with UpdateVoice.
#include "engine/effect_steps.h"
#include "engine/effects.h"
#include "engine/modulation.h"
#include "engine/song_state.h"

// Notes 1..96 play. Any value from 97 up counts as key-off. Cell instruments are 1-based up to
// 128.
enum { FirstNote = 1, LastNote = 96, KeyOffNote = 97, LastInstrumentIndexed = 128 };

// Stands in for the instrument of a module that has none, or of an index
// beyond its table: no samples, no envelopes, no fadeout.
static const XmInstrument NoInstrument = {};
static const XmCell EmptyCell = {};

// An index at or past the instrument count gives NoInstrument with EmptySample. A keymap slot out
// of range, or one that names no sample, keeps the real instrument but gives EmptySample.
SampleLookup LookUpSample(const ChannelState* channel)
{
    SampleLookup lookup = {&NoInstrument, &EmptySample};
    uint32_t instrumentCount = Module.instrumentCount & 0xFF;
    if (channel->instrumentIndex >= instrumentCount) {
        return lookup;
    }
    lookup.instrument = &Module.instruments[channel->instrumentIndex];
    uint8_t slot = lookup.instrument->keymap[channel->noteIndex];
    if (slot < XmMaxSamplesPerInstrument && lookup.instrument->samples[slot] != nullptr) {
        lookup.sample = lookup.instrument->samples[slot];
    }
    return lookup;
}

// A row beyond the pattern's end (a break or loop may name one) and a pattern
// stored without data both read as empty cells.
const XmCell* CurrentCell(uint32_t channelIndex)
{
    const XmPattern* pattern = &Module.patterns[Module.orderTable[Song.order]];
    if (pattern->cells == nullptr || Song.row < 0 || Song.row >= pattern->rows) {
        return &EmptyCell;
    }
    // Cells are stored row by row. Row 3, channel 2 of 8 channels reads cell 3 x 8 + 2 = 26.
    return &pattern->cells[static_cast<uint32_t>(Song.row) * Module.channelCount + channelIndex];
}

static bool IsNote(uint8_t note) { return note >= FirstNote && note <= LastNote; }

// An instrument byte of 0 or above 128 leaves the index unchanged. noteIndex is the note minus 1,
// so 0..95.
static void TakeNoteAndInstrument(ChannelState* channel, const XmCell* cell)
{
    if (cell->instrument >= 1 && cell->instrument <= LastInstrumentIndexed) {
        channel->instrumentIndex = cell->instrument - 1;
    }
    if (IsNote(cell->note)) {
        channel->noteIndex = cell->note - FirstNote;
    }
}

static void StartNotePeriod(ChannelState* channel, const XmCell* cell, const XmSample* sample,
                            bool tonePortamentoRow)
{
    // The sample's relativeNote shifts the note. On a tone portamento row only notePeriod, the
    // slide's target, changes, and a trigger is still flagged.
    int32_t note = cell->note - FirstNote + sample->relativeNote;
    channel->effectiveNote = static_cast<uint8_t>(note);
    channel->notePeriod = NotePeriod(note, sample->finetune);
    if (!tonePortamentoRow) {
        channel->period = channel->notePeriod;
    }
    channel->updateFlags |= UpdateTrigger;
}

// Volume and panning restart from the sample's defaults. The envelopes restart at full volume and
// centre panning.
static void ResetInstrument(ChannelState* channel, const XmSample* sample)
{
    channel->volume = sample->volume;
    channel->panning = sample->panning;
    channel->volumeEnvelopeOutput = FullEnvelopeVolume;
    channel->panningEnvelopeOutput = EnvelopeCentre;
    channel->fadeoutVolume = FullFadeout;
    ClearEnvelopeBlock(channel);
    RestartOscillators(channel);
    channel->updateFlags |= UpdateVolume | UpdatePanning;
}

static void ProcessChannelRow(ChannelState* channel, const XmCell* cell, bool* positionJumpSeen)
{
    bool tonePortamentoRow =
        cell->effect == EffectTonePortamento || cell->effect == EffectTonePortamentoVolumeSlide;
    // On tone portamento rows the old indices stay, so the lookup finds the sample already
    // playing.
    if (!tonePortamentoRow) {
        TakeNoteAndInstrument(channel, cell);
    }
    // The period, volume and panning are captured here, before this row changes them.
    RowContext row = {channel, cell, LookUpSample(channel),
                      channel->period, channel->volume, channel->panning, positionJumpSeen};
    const XmInstrument* instrument = row.lookup.instrument;
    XmSample* sample = row.lookup.sample;

    // The last tremolo offset stays in the volume once the tremolo stops.
    if (cell->effect != EffectTremolo && channel->lastEffect == EffectTremolo) {
        channel->volume += channel->volumeDelta;
    }
    channel->lastEffect = cell->effect;
    channel->volumeDelta = 0;
    channel->periodDelta = 0;
    // The flags are assigned rather than combined, so flags left from the previous row are
    // dropped.
    channel->updateFlags = UpdateFrequency | UpdateVolume;

    if (IsNote(cell->note)) {
        StartNotePeriod(channel, cell, sample, tonePortamentoRow);
    }
    // Any nonzero instrument byte resets, including values above 128 that TakeNoteAndInstrument
    // ignored.
    if (cell->instrument != 0) {
        ResetInstrument(channel, sample);
    }
    ApplyVolumeColumn(channel, cell->volume);
    if (cell->note >= KeyOffNote || cell->effect == EffectKeyOff) {
        // The key-off count only rises here; the code tests it for nonzero.
        channel->keyOff++;
    }
    if (instrument->volumeType & EnvelopeOn) {
        StepEnvelope(channel, instrument, VolumeEnvelope);
    } else if (channel->keyOff != 0) {
        // Without a volume envelope, key-off silences the channel at once. With one, the envelope
        // handles the release.
        channel->volumeEnvelopeOutput = 0;
    }
    if (instrument->panningType & EnvelopeOn) {
        StepEnvelope(channel, instrument, PanningEnvelope);
    }
    if (channel->keyOff != 0) {
        ReleaseFadeout(channel, instrument);
    }
    // The effect runs after the volume column and the envelopes, and UpdateVoice comes last.
    ApplyRowEffect(&row);
    UpdateVoice(channel, sample, instrument);
}

void ProcessRow()
{
    // The flag is shared by all channels of one row.
    bool positionJumpSeen = false;
    for (uint32_t c = 0; c < Module.channelCount; c++) {
        ProcessChannelRow(&Song.channels[c], CurrentCell(c), &positionJumpSeen);
    }
}
