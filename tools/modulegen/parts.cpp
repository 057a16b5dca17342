/*
 * Writes the arrangement's parts into a SongPattern, each function owning a channel and addressing
 * rows as bar*16 plus the step within the bar. Every cell goes through PutNote, PutVolume or
 * PutEffect, which stop the generator when a column is written twice, so parts sharing a channel
 * must use different rows or columns. WritePadBar returns its note for the caller to pass to the
 * next bar, and WriteEcho copies the lead channel, so it runs after the melody.
 */
#include "parts.h"
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "instruments.h"
#include "notation.h"
#include "pattern_cells.h"

const char kBassDrive[] = "R.O.R.O.R.O.RFO.";
const char kBassIntro[] = "R.......R...^.F.";

namespace {

const uint8_t kDrumNote = 49;  // C-4: drums are tuned by their samples
const int kPadCentre = 65;     // E-5, where the pad's voice leading starts
const uint8_t kVibratoStart = 0x58;  // speed 5, depth 8
const uint8_t kSlideSpeed = 0x08;
const int kEchoRows = 3;
const uint8_t kEchoTicks = 2;
const uint8_t kLeftish = 4, kRightish = 12;  // volume column panning, 16 steps

struct Hit {
    int row;
    int volume;  // 0 keeps the sample's own
};

// A hit with volume 0 passes 0 to PutNote, which then leaves the volume column empty.
void WriteHits(SongPattern& pattern, int firstRow, int channel, uint8_t instrument,
               const std::vector<Hit>& hits)
{
    for (const Hit& hit : hits)
        PutNote(pattern, firstRow + hit.row, channel, kDrumNote, instrument,
                hit.volume != 0 ? VolumeSet(hit.volume) : 0);
}

// Eighths, cut short except the open one before the bar line; in a full groove
// two swung sixteenths, panned apart, land a third of a row late.
void WriteHats(SongPattern& pattern, int firstRow, int lastRow, bool full)
{
    for (int row = 0; row <= lastRow; row += 2) {
        bool open = full && row == 14;
        int volume = row % 4 == 0 ? 40 : 28;
        PutNote(pattern, firstRow + row, kHatChannel, kDrumNote, kHat, VolumeSet(full ? volume : volume - 12));
        if (!open)
            PutEffect(pattern, firstRow + row, kHatChannel, kExtended, kNoteCut | (row % 4 == 0 ? 3 : 2));
    }
    if (!full)
        return;
    for (int row : {3, 11}) {
        // Rows 3 and 11 hold no eighth, so their volume column is free for panning and their
        // effect column for the delay.
        PutNote(pattern, firstRow + row, kHatChannel, kDrumNote, kHat, Panning(row == 3 ? kLeftish : kRightish));
        PutEffect(pattern, firstRow + row, kHatChannel, kExtended, kNoteDelay | 2);
    }
}

void StopOnBadBar(int bar, size_t steps)
{
    // Every melody bar must give exactly 16 steps; a bad token makes ParseMelody return nothing,
    // which arrives here as 0.
    if (steps == kRowsPerBar)
        return;
    fprintf(stderr, "modulegen: melody bar %d has %zu valid steps, not %d\n", bar, steps, kRowsPerBar);
    exit(1);
}

}  // namespace

uint8_t ChordTone(Chord chord, int degree, int octave)
{
    const int third = chord.minor ? 3 : 4;
    const int offsets[3] = {0, third, 7};
    // Uses NoteNumber's numbering. Example: A minor, degree 1, octave 5 gives 12*5+9+3+1 = 73;
    // degree must be 0 to 2.
    return static_cast<uint8_t>(12 * octave + chord.root + offsets[degree] + 1);
}

void WriteDrumBar(SongPattern& pattern, int bar, DrumStyle style)
{
    int firstRow = bar * kRowsPerBar;
    bool oddBar = bar % 2 != 0;
    if (style == kDrumsIntro) {
        WriteHits(pattern, firstRow, kKickChannel, kKick, {{0, 56}, {8, 48}});
        WriteHats(pattern, firstRow, 14, false);
        return;
    }
    if (style == kDrumsFill) {
        WriteHits(pattern, firstRow, kKickChannel, kKick, {{0, 64}, {6, 44}});
        WriteHits(pattern, firstRow, kSnareChannel, kSnare, {{4, 0}, {8, 32}, {10, 40}, {12, 48}, {13, 52}, {14, 58}, {15, 64}});
        PutEffect(pattern, firstRow + 14, kSnareChannel, kExtended, kRetrigger | 3);
        WriteHats(pattern, firstRow, 6, false);
        WriteTomRun(pattern, firstRow + 8);
        return;
    }
    WriteHits(pattern, firstRow, kKickChannel, kKick, {{0, 64}, {6, 44}, {8, 60}});
    if (oddBar)
        WriteHits(pattern, firstRow, kKickChannel, kKick, {{11, 40}});
    WriteHits(pattern, firstRow, kSnareChannel, kSnare, {{4, 0}, {12, 0}});
    if (oddBar) {
        WriteHits(pattern, firstRow, kSnareChannel, kSnare, {{15, 0}});
        // The snare hit has no volume column (volume 0), so the ghost's level is set by the
        // effect.
        PutEffect(pattern, firstRow + 15, kSnareChannel, kSetVolume, 20);  // ghost note
    }
    WriteHats(pattern, firstRow, 14, true);
}

void WriteSnarePickup(SongPattern& pattern, int bar)
{
    WriteHits(pattern, bar * kRowsPerBar, kSnareChannel, kSnare, {{12, 24}, {14, 36}, {15, 48}});
}

void WriteTomRun(SongPattern& pattern, int firstRow)
{
    static const uint8_t kTomNotes[4] = {56, 53, 49, 46};  // G-4 E-4 C-4 A-3
    static const uint8_t kTomPanning[4] = {0xD0, 0xA0, 0x60, 0x30};
    for (int i = 0; i < 4; ++i) {
        int row = firstRow + 2 * i;
        PutNote(pattern, row, kTomChannel, kTomNotes[i], kTom);
        PutEffect(pattern, row, kTomChannel, kSetPanning, kTomPanning[i]);
        // The bend sits on the row after each tom, so firstRow+7 must still lie inside the
        // pattern.
        PutEffect(pattern, row + 1, kTomChannel, kPortamentoDown, 0x06);
    }
}

void WriteCrash(SongPattern& pattern, int row, int volume)
{
    PutNote(pattern, row, kCrashChannel, kDrumNote, kCrash, VolumeSet(volume));
}

void WriteBassBar(SongPattern& pattern, int bar, Chord chord, const char* rhythm)
{
    for (int i = 0; i < kRowsPerBar && rhythm[i] != 0; ++i) {
        int row = bar * kRowsPerBar + i;
        switch (rhythm[i]) {
        case 'R': PutNote(pattern, row, kBassChannel, ChordTone(chord, 0, 2), kBass); break;
        case 'O': PutNote(pattern, row, kBassChannel, ChordTone(chord, 0, 3), kBass); break;
        case 'F': PutNote(pattern, row, kBassChannel, ChordTone(chord, 2, 2), kBass); break;
        case '^': PutNote(pattern, row, kBassChannel, kNoteKeyOff, 0); break;
        case 'S':
            // No instrument, so the sample is not restarted; the volume-column tone portamento
            // glides from the sounding note to the root.
            PutNote(pattern, row, kBassChannel, ChordTone(chord, 0, 2), 0, TonePortamentoColumn(8));
            break;
        default: break;
        }
    }
}

// Root on every beat, the chord rolled by the arpeggio effect on every row,
// beats panned left and right in turn.
void WriteArpBar(SongPattern& pattern, int bar, Chord chord)
{
    // Roots F to B drop an octave, keeping the arpeggio root between 54 (F-4) and 65 (E-5); G
    // gives 12*4+7+1 = 56, C gives 61.
    int octave = chord.root >= 5 ? 4 : 5;
    uint8_t intervals = chord.minor ? 0x37 : 0x47;
    for (int i = 0; i < kRowsPerBar; ++i) {
        int row = bar * kRowsPerBar + i;
        if (i % 4 == 0)
            PutNote(pattern, row, kArpChannel, ChordTone(chord, 0, octave), kArp,
                    Panning(i % 8 == 0 ? kLeftish : kRightish));
        PutEffect(pattern, row, kArpChannel, kArpeggio, intervals);
    }
}

uint8_t WritePadBar(SongPattern& pattern, int bar, Chord chord, uint8_t previous)
{
    const int wanted = previous != 0 ? previous : kPadCentre;
    uint8_t best = 0;
    // Tries the six chord tones of octaves 4 and 5; on a tie the first found, lower octave then
    // lower degree, stays. Example: from nothing the target is 65, which A minor's fifth in octave
    // 4 hits exactly; an F bar after it takes 66, F's root in octave 5.
    for (int octave = 4; octave <= 5; ++octave)
        for (int degree = 0; degree < 3; ++degree) {
            uint8_t note = ChordTone(chord, degree, octave);
            if (best == 0 || abs(note - wanted) < abs(best - wanted))
                best = note;
        }
    if (best != previous)
        PutNote(pattern, bar * kRowsPerBar, kPadChannel, best, kPad);
    return best;
}

// Long notes get vibrato after two rows and, if longer still, die away over
// their last two rows.
void WriteMelody(SongPattern& pattern, int firstBar, const std::string bars[], int barCount)
{
    std::vector<MelodyStep> steps;
    for (int bar = 0; bar < barCount; ++bar) {
        std::vector<MelodyStep> barSteps = ParseMelody(bars[bar]);
        StopOnBadBar(firstBar + bar, barSteps.size());
        steps.insert(steps.end(), barSteps.begin(), barSteps.end());
    }
    int firstRow = firstBar * kRowsPerBar;
    int count = static_cast<int>(steps.size());
    for (int i = 0; i < count; ++i) {
        const MelodyStep& step = steps[i];
        if (step.note == 0)
            continue;
        int row = firstRow + i;
        if (step.note == kNoteKeyOff) {
            PutNote(pattern, row, kLeadChannel, kNoteKeyOff, 0);
            continue;
        }
        PutNote(pattern, row, kLeadChannel, step.note, step.slide ? 0 : kLead);
        // Length counts the note's row and the holds after it, so "e5 . . . a5" gives 4; a release
        // or the next note ends it.
        int length = 1;
        while (i + length < count && steps[i + length].note == 0)
            ++length;
        if (step.slide) {
            // A slid note has no instrument, so the sample keeps playing while the pitch glides at
            // speed 8; the next row's volume-column portamento with parameter 0 continues the
            // glide and leaves the effect column free.
            PutEffect(pattern, row, kLeadChannel, kTonePortamento, kSlideSpeed);
            if (length > 1)
                PutVolume(pattern, row + 1, kLeadChannel, TonePortamentoColumn(0));
        }
        if (length >= 6)
            for (int k = 2; k < length; ++k)
                PutEffect(pattern, row + k, kLeadChannel, kVibrato, k == 2 ? kVibratoStart : 0);
        if (length >= 8)
            for (int k = length - 2; k < length; ++k)
                PutVolume(pattern, row + k, kLeadChannel, VolumeSlideDown(1));
    }
}

void WriteEcho(SongPattern& pattern)
{
    // Lead cells in the last three rows have no room for an echo and are dropped; the echo's first
    // three rows are left untouched.
    for (int row = 0; row + kEchoRows < pattern.rows; ++row) {
        const SongCell lead = CellAt(pattern, row, kLeadChannel);
        SongCell& echo = CellAt(pattern, row + kEchoRows, kEchoChannel);
        echo = lead;
        if (lead.instrument == kLead)
            echo.instrument = kEcho;
        // Only notes without an effect get the two-tick delay, since otherwise the effect column
        // is taken; slid notes keep instrument 0.
        bool plainNote = lead.note != 0 && lead.note != kNoteKeyOff && lead.effect == 0 && lead.param == 0;
        if (plainNote) {
            echo.effect = kExtended;
            echo.param = kNoteDelay | kEchoTicks;
        }
    }
}
