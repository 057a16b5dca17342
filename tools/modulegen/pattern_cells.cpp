/*
 * Stores a pattern as one row-major vector of rows*channels cells, the channel count implied by
 * its size. Writes go through CellAt, which exits on a cell outside the pattern, and the Put
 * functions exit when a column already holds a non-zero value; since zero marks an empty column,
 * writing 0 leaves it open for another writer.
 */
#include "pattern_cells.h"
#include <stdio.h>
#include <stdlib.h>

namespace {

int ChannelCount(const SongPattern& pattern)
{
    return static_cast<int>(pattern.cells.size()) / pattern.rows;
}

void StopOnClash(bool clash, int row, int channel, const char* column)
{
    if (!clash)
        return;
    fprintf(stderr, "modulegen: row %d channel %d: %s written twice\n", row, channel, column);
    exit(1);
}

}  // namespace

SongPattern NewPattern(int rows, int channelCount)
{
    return SongPattern{rows, std::vector<SongCell>(static_cast<size_t>(rows) * channelCount)};
}

SongCell& CellAt(SongPattern& pattern, int row, int channel)
{
    if (row < 0 || row >= pattern.rows || channel < 0 || channel >= ChannelCount(pattern)) {
        fprintf(stderr, "modulegen: no cell at row %d channel %d\n", row, channel);
        exit(1);
    }
    // Example: row 2, channel 3 of a ten-channel pattern is cell 23.
    return pattern.cells[static_cast<size_t>(row) * ChannelCount(pattern) + channel];
}

void PutNote(SongPattern& pattern, int row, int channel, uint8_t note, uint8_t instrument,
             uint8_t volume)
{
    SongCell& cell = CellAt(pattern, row, channel);
    StopOnClash(cell.note != 0, row, channel, "note");
    cell.note = note;
    cell.instrument = instrument;
    if (volume != 0)
        PutVolume(pattern, row, channel, volume);
}

void PutVolume(SongPattern& pattern, int row, int channel, uint8_t volume)
{
    SongCell& cell = CellAt(pattern, row, channel);
    StopOnClash(cell.volume != 0, row, channel, "volume column");
    cell.volume = volume;
}

void PutEffect(SongPattern& pattern, int row, int channel, uint8_t effect, uint8_t param)
{
    SongCell& cell = CellAt(pattern, row, channel);
    // Effect 0 with parameter 0 reads as empty, so only a non-zero pair counts as written.
    StopOnClash(cell.effect != 0 || cell.param != 0, row, channel, "effect");
    cell.effect = effect;
    cell.param = param;
}
