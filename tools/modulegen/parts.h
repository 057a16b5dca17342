// The players of the band: each writes its own channel of a pattern, one bar
// (16 rows, four beats) at a time.
#pragma once
#include <stdint.h>
#include <string>
#include "song.h"

enum Channel {
    kKickChannel,
    kSnareChannel,
    kHatChannel,
    kBassChannel,
    kLeadChannel,
    kEchoChannel,
    kArpChannel,
    kPadChannel,
    kTomChannel,    // tom fills and the pitch riser
    kCrashChannel,  // crashes, and the speed and pattern-break commands
    kChannelCount
};

const int kRowsPerBar = 16;
const int kBarsPerPattern = 4;
const int kPatternRows = kRowsPerBar * kBarsPerPattern;

// A triad: the root as a semitone above C (A is 9).
struct Chord {
    int root;
    bool minor;
};

enum DrumStyle { kDrumsIntro, kDrumsFull, kDrumsFill };

// Bass rhythm, one letter per row: R root, O root an octave up, F fifth,
// S root reached by a quick slide from the note before, ^ release, . hold.
extern const char kBassDrive[];
extern const char kBassIntro[];

uint8_t ChordTone(Chord chord, int degree, int octave);  // degree 0 root, 1 third, 2 fifth

void WriteDrumBar(SongPattern& pattern, int bar, DrumStyle style);
void WriteCrash(SongPattern& pattern, int row, int volume);
void WriteBassBar(SongPattern& pattern, int bar, Chord chord, const char* rhythm);
void WriteArpBar(SongPattern& pattern, int bar, Chord chord);
// Holds the chord tone nearest to the pad's previous note (0 at the start of a
// section, which always sounds a note); returns the note it plays.
uint8_t WritePadBar(SongPattern& pattern, int bar, Chord chord, uint8_t previous);
// Four bars of melody text (see notation.h) on the lead channel, with vibrato on
// the long notes.
void WriteMelody(SongPattern& pattern, int firstBar, const std::string bars[], int barCount);
// The lead again, three rows and two ticks later, on the echo channel.
void WriteEcho(SongPattern& pattern);
// Three snare hits rising into the next bar.
void WriteSnarePickup(SongPattern& pattern, int bar);
// Four toms from high right to low left, two rows apart, each bent further down.
void WriteTomRun(SongPattern& pattern, int firstRow);
