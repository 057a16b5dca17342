// "modulegen --list": what an XM file holds and how long its song plays.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <vector>

// Playing time from the first row to the point where the song starts over,
// following speed and tempo changes (Fxx), pattern breaks (Dxx), position
// jumps (Bxx) and pattern delays (EEx); pattern loops (E6x) are not followed.
// A tick lasts 2.5 / BPM seconds and a row `speed` ticks.
struct SongTiming {
    int rows;           // rows played in one pass
    int ticks;
    double seconds;
    int loopOrder;      // order position the song continues at
    int loopRows;       // rows from that position to the end of the pass
    double loopSeconds;
};

struct TimedRow {        // the commands of one row that change the timing
    int speed;           // 0 when unchanged
    int bpm;             // 0 when unchanged
    int breakRow;        // -1 none
    int jumpOrder;       // -1 none
    int delayRows;
};

// rowsOfPattern[p] rows, timedRows[p][r] the commands on row r of pattern p.
SongTiming MeasureSong(const std::vector<uint8_t>& orderTable, int restartPosition, int speed, int bpm,
                       const std::vector<std::vector<TimedRow>>& timedRows);

// Prints the listing; false when the file is not an XM module this tool can read.
bool ListModule(const std::vector<uint8_t>& file, FILE* out);
