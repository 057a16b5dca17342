// The module's instruments and their synthesized samples.
#pragma once
#include <vector>
#include "song.h"

// Instrument numbers as the pattern cells name them (1-based).
enum InstrumentNumber {
    kKick = 1,
    kSnare,
    kHat,
    kCrash,
    kTom,
    kBass,
    kLead,
    kEcho,
    kArp,
    kPad,
    kCreditsBy,   // no sample: its name is a line of the credits, and a note with it falls silent
    kCreditsFor,  // no sample, short header
};

std::vector<SongInstrument> BuildInstruments();
