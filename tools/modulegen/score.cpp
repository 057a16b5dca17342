#include "score.h"
#include <string>
#include "instruments.h"
#include "notation.h"
#include "parts.h"
#include "pattern_cells.h"

namespace {

const int kSpeed = 6;
const int kBpm = 140;
const int kFillSpeed = 3;  // the break's last fill runs at double time

const Chord kAm = {9, true};
const Chord kC = {0, false};
const Chord kDm = {2, true};
const Chord kE = {4, false};
const Chord kEm = {4, true};
const Chord kF = {5, false};
const Chord kG = {7, false};

enum PatternNumber { kIntro, kThemeA, kThemeA2, kThemeB, kThemeB2, kBreak, kFinale };

// Intro, the theme twice, its answer twice, a break, the theme again and a
// turnaround that leads back to the first theme pattern.
const uint8_t kOrder[] = {kIntro, kThemeA, kThemeA2, kThemeB, kThemeB2, kBreak, kThemeA, kFinale};
const int kRestartPosition = 1;

const Chord kProgressionA[4] = {kAm, kF, kC, kG};
const Chord kProgressionA2[4] = {kAm, kF, kDm, kE};
const Chord kProgressionB[4] = {kF, kG, kEm, kAm};
const Chord kProgressionB2[4] = {kF, kG, kE, kE};

const std::string kMelodyA[4] = {
    "e5 . . . a5 . b5 . c6 . . . b5 . a5 .",
    "a5 . . . . . g5 . f5 . . . e5 . f5 .",
    "g5 . . . e5 . g5 . c6 . . . . . d6 .",
    "b5 . . . . . . . g5 . a5 . b5 . . ^",
};
const std::string kMelodyA2[4] = {
    "c6 . . . b5 . a5 . e5 . . . a5 . b5 .",
    "c6 . . . a5 . f5 . c6 . ~d6 . . . . .",
    "f6 . . . e6 . d6 . a5 . . . f5 . d5 .",
    "e5 . g#5 . b5 . d6 . e6 . . . . . . ^",
};
const std::string kMelodyB[4] = {
    "a5 . . a5 . . c6 . a5 . g5 . f5 . g5 .",
    "b5 . . d6 . . b5 . g5 . . . a5 . b5 .",
    "g5 . . b5 . . e6 . . . . . d6 . b5 .",
    "c6 . . . . . b5 . a5 . . . . . . ^",
};
const std::string kMelodyB2[4] = {
    "a5 . c6 . f6 . . . e6 . d6 . c6 . . .",
    "d6 . b5 . g5 . . . a5 . b5 . d6 . . .",
    "e6 . . . . . . . d6 . c6 . b5 . . .",
    "g#5 . . . . . . . ^ . . . . . . .",
};

SongPattern EmptyPattern() { return NewPattern(kPatternRows, kChannelCount); }

void WriteBassLine(SongPattern& pattern, const Chord chords[4])
{
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        std::string rhythm = kBassDrive;
        if (bar > 0 && chords[bar].root != chords[bar - 1].root)
            rhythm[0] = 'S';
        WriteBassBar(pattern, bar, chords[bar], rhythm.c_str());
    }
}

void WriteHarmony(SongPattern& pattern, const Chord chords[4], int firstBar)
{
    uint8_t pad = 0;
    for (int bar = firstBar; bar < kBarsPerPattern; ++bar) {
        WriteArpBar(pattern, bar, chords[bar]);
        pad = WritePadBar(pattern, bar, chords[bar], pad);
    }
}

// Every section starts by restoring the speed, which the break changes.
void WriteSectionStart(SongPattern& pattern, bool crash)
{
    if (crash)
        WriteCrash(pattern, 0, 40);
    PutEffect(pattern, 0, kCrashChannel, kSpeedTempo, kSpeed);
}

// The pad fades in alone, the arpeggio joins, then hats, kick and bass.
SongPattern Intro()
{
    SongPattern pattern = EmptyPattern();
    WriteSectionStart(pattern, false);
    PutEffect(pattern, 0, kTomChannel, kSpeedTempo, kBpm);
    uint8_t pad = 0;
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        pad = WritePadBar(pattern, bar, kProgressionA[bar], pad);
    PutVolume(pattern, 0, kPadChannel, VolumeSet(0));
    for (int row = 0; row < 7; ++row)
        PutEffect(pattern, row, kPadChannel, kVolumeSlide, 0x10);
    for (int bar = 1; bar < kBarsPerPattern; ++bar)
        WriteArpBar(pattern, bar, kProgressionA[bar]);
    for (int bar = 2; bar < kBarsPerPattern; ++bar) {
        WriteDrumBar(pattern, bar, kDrumsIntro);
        WriteBassBar(pattern, bar, kProgressionA[bar], kBassIntro);
    }
    WriteSnarePickup(pattern, 3);
    return pattern;
}

SongPattern Theme(const Chord chords[4], const std::string melody[4], bool crash, DrumStyle lastBar)
{
    SongPattern pattern = EmptyPattern();
    WriteSectionStart(pattern, crash);
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        WriteDrumBar(pattern, bar, bar == kBarsPerPattern - 1 ? lastBar : kDrumsFull);
    WriteBassLine(pattern, chords);
    WriteHarmony(pattern, chords, 0);
    WriteMelody(pattern, 0, melody, kBarsPerPattern);
    WriteEcho(pattern);
    return pattern;
}

// The last bar of the song: the drums keep going while a lead note sweeps
// up three octaves into the restart.
SongPattern Finale()
{
    SongPattern pattern = Theme(kProgressionA2, kMelodyA2, true, kDrumsFull);
    const int riserRow = 3 * kRowsPerBar;
    PutNote(pattern, riserRow, kTomChannel, NoteNumber("c3"), kLead, VolumeSet(8));
    PutEffect(pattern, riserRow, kTomChannel, kPortamentoUp, 0x07);
    for (int row = riserRow + 1; row < kPatternRows - 1; ++row) {
        PutEffect(pattern, row, kTomChannel, kPortamentoUp, 0);
        if (row % 2 != 0)
            PutVolume(pattern, row, kTomChannel, VolumeSlideUp(1));
    }
    PutEffect(pattern, kPatternRows - 1, kTomChannel, kExtended, kNoteCut | 3);
    return pattern;
}

// The lead's slow motif in the break: vibrato from the volume column, a fine
// accent, and a fade by effect at the end of the long notes.
void WriteBreakMotif(SongPattern& pattern)
{
    struct MotifNote { int row; const char* note; int length; uint8_t accent; };
    const MotifNote kMotif[] = {
        {0, "d5", 8, 0}, {8, "f5", 4, FineVolumeUp(6)}, {12, "e5", 4, FineVolumeDown(6)},
        {16, "a4", 12, 0}, {32, "g#4", 6, 0}, {38, "b4", 2, 0},
    };
    for (const MotifNote& m : kMotif) {
        PutNote(pattern, m.row, kLeadChannel, NoteNumber(m.note), kLead, m.accent);
        if (m.length < 6)
            continue;
        PutVolume(pattern, m.row + 2, kLeadChannel, VibratoSpeed(5));
        for (int k = 3; k < m.length; ++k)
            PutVolume(pattern, m.row + k, kLeadChannel, VibratoDepth(6));
        for (int k = m.length - 2; k < m.length; ++k)
            PutEffect(pattern, m.row + k, kLeadChannel, kVolumeSlide, 0x02);
    }
    PutNote(pattern, 28, kLeadChannel, kNoteKeyOff, 0);
    PutNote(pattern, 40, kLeadChannel, kNoteKeyOff, 0);
}

// Two bars of D minor and half a bar of E major at the normal speed, then a
// half-bar fill at double speed, cut short by a pattern break.
SongPattern Break()
{
    SongPattern pattern = EmptyPattern();
    const int fillRow = 40;
    const int lastRow = 55;
    WriteSectionStart(pattern, true);
    const Chord chords[3] = {kDm, kDm, kE};

    // Drums: a kick per bar, quarter hats drifting across the stereo field.
    for (int row : {0, 16, 32})
        PutNote(pattern, row, kKickChannel, NoteNumber("c4"), kKick, VolumeSet(56));
    for (int row = 0; row < fillRow; row += 4) {
        bool leftward = row % 8 == 0;
        PutNote(pattern, row, kHatChannel, NoteNumber("c4"), kHat,
                leftward ? PanningSlideLeft(3) : PanningSlideRight(3));
        PutEffect(pattern, row, kHatChannel, kSetVolume, 20);
    }

    // Bass: long notes, and a slow slide down a fourth into the second bar's end.
    WriteBassBar(pattern, 0, kDm, "R...........F...");
    WriteBassBar(pattern, 1, kDm, "R...............");
    PutNote(pattern, 24, kBassChannel, NoteNumber("a1"), 0);
    PutEffect(pattern, 24, kBassChannel, kTonePortamento, 0x04);
    for (int row = 25; row < 28; ++row)
        PutEffect(pattern, row, kBassChannel, kTonePortamento, 0);
    WriteBassBar(pattern, 2, kE, "R...O.R.R...^...");
    PutNote(pattern, 48, kBassChannel, ChordTone(kE, 0, 2), kBass);
    PutNote(pattern, 52, kBassChannel, ChordTone(kE, 0, 3), kBass);

    // Harmony: short stabs instead of the arpeggio; the pad stops for the fill
    // on a note of the sample-less instrument.
    uint8_t pad = 0;
    for (int bar = 0; bar < 3; ++bar) {
        pad = WritePadBar(pattern, bar, chords[bar], pad);
        const int kStabRows[5] = {0, 3, 6, 10, 12};
        const int kStabDegrees[5] = {0, 1, 2, 1, 0};
        for (int i = 0; i < 5; ++i) {
            int row = bar * kRowsPerBar + kStabRows[i];
            if (row >= fillRow)
                break;
            PutNote(pattern, row, kArpChannel, ChordTone(chords[bar], kStabDegrees[i], 5), kArp);
            PutEffect(pattern, row, kArpChannel, kExtended, kNoteCut | 2);
        }
    }
    PutNote(pattern, fillRow, kPadChannel, NoteNumber("c4"), kCreditsBy);

    WriteBreakMotif(pattern);
    WriteEcho(pattern);

    // The fill: a snare roll rising in volume, then the toms.
    PutEffect(pattern, fillRow, kCrashChannel, kSpeedTempo, kFillSpeed);
    for (int row = fillRow; row < fillRow + 8; ++row)
        PutNote(pattern, row, kSnareChannel, NoteNumber("c4"), kSnare, VolumeSet(24 + 4 * (row - fillRow)));
    for (int row : {48, 52})
        PutNote(pattern, row, kKickChannel, NoteNumber("c4"), kKick, VolumeSet(60));
    WriteTomRun(pattern, 48);
    PutEffect(pattern, lastRow, kCrashChannel, kPatternBreak, 0);
    return pattern;
}

}  // namespace

Song ComposeSong()
{
    Song song = {};
    song.name = "Round Constants";
    song.channelCount = kChannelCount;
    song.speed = kSpeed;
    song.bpm = kBpm;
    song.restartPosition = kRestartPosition;
    song.orderTable.assign(kOrder, kOrder + sizeof kOrder);
    song.patterns = {
        Intro(),
        Theme(kProgressionA, kMelodyA, true, kDrumsFull),
        Theme(kProgressionA2, kMelodyA2, false, kDrumsFill),
        Theme(kProgressionB, kMelodyB, true, kDrumsFull),
        Theme(kProgressionB2, kMelodyB2, false, kDrumsFill),
        Break(),
        Finale(),
    };
    song.instruments = BuildInstruments();
    return song;
}
