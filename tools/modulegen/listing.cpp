/*
 * Reads an XM module from a byte vector and prints a listing. The listing covers the header, the
 * order table, each pattern's size, and each instrument with its samples, and it ends with how
 * long the song plays before it loops. ListModule drives everything through one FileCursor whose
 * reads give zero past the end and set overrun, so truncation is detected by checking overrun
 * after groups of reads. While skipping patterns, it unpacks only the effect columns into TimedRow
 * records. MeasureSong then steps through those records row by row until playback returns to an
 * order position it has already entered.
 */
#include "listing.h"
#include <string.h>
#include <string>

namespace {

// The signature, the name and the two-byte version ending at byte 60; the header size field is
// counted from this offset.
const size_t kHeaderFixedSize = 60;
const int kMaxRowsWalked = 1000000;  // a song that never comes back is cut off here
const int kEmptyPatternRows = 64;
const uint8_t kEffectJump = 0xB, kEffectBreak = 0xD, kEffectExtended = 0xE, kEffectSpeed = 0xF;
const uint8_t kExtendedPatternDelay = 0xE;
// An F effect parameter below 32 sets the speed, and one of 32 or above sets the BPM.
const int kFirstBpmValue = 32;

// Little-endian reads that give 0 past the end and remember that they did.
struct FileCursor {
    // The cursor holds a reference, so the vector must outlive it.
    const std::vector<uint8_t>& bytes;
    size_t position;
    bool overrun;
};

uint32_t ReadByte(FileCursor& cursor)
{
    if (cursor.position >= cursor.bytes.size()) {
        cursor.overrun = true;
        // The position still advances past the end, so the final position check in ListInstrument
        // can see how far the reads went.
        ++cursor.position;
        return 0;
    }
    return cursor.bytes[cursor.position++];
}

// The low byte is read in its own statement because the evaluation order of the two operands of |
// is unspecified.
uint32_t ReadLe16(FileCursor& c) { uint32_t low = ReadByte(c); return low | ReadByte(c) << 8; }
uint32_t ReadLe32(FileCursor& c) { uint32_t low = ReadLe16(c); return low | ReadLe16(c) << 16; }

std::string ReadText(FileCursor& cursor, size_t width)
{
    std::string text;
    for (size_t i = 0; i < width; ++i) {
        // Exactly width bytes are always consumed; NUL bytes anywhere are dropped and trailing
        // spaces are trimmed.
        char c = static_cast<char>(ReadByte(cursor));
        if (c != 0)
            text += c;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TimedRow NoCommands() { return TimedRow{0, 0, -1, -1, 0}; }

void NoteTimingCommand(TimedRow& row, uint8_t effect, uint8_t param)
{
    // F00 changes nothing. F06 sets speed 6 and F7D sets BPM 125.
    if (effect == kEffectSpeed && param != 0) {
        if (param < kFirstBpmValue)
            row.speed = param;
        else
            row.bpm = param;
    } else if (effect == kEffectBreak) {
        // The break row is read as two decimal digits, so D32 goes to row 32, not 50.
        row.breakRow = 10 * (param >> 4) + (param & 15);
    } else if (effect == kEffectJump) {
        row.jumpOrder = param;
    } else if (effect == kEffectExtended && param >> 4 == kExtendedPatternDelay) {
        // EEx delays the row by x extra repeats, which MeasureSong counts as x more rows' worth of
        // ticks.
        row.delayRows = param & 15;
    }
}

// Unpacks one pattern's cells only as far as the timing commands go.
std::vector<TimedRow> ReadPatternTiming(FileCursor& cursor, int rows, int channels, size_t packedEnd)
{
    std::vector<TimedRow> timed(rows, NoCommands());
    // Rows stop once the packed data is used up, and later rows keep no commands. A single row can
    // still read past packedEnd, which the caller undoes by resetting the position.
    for (int row = 0; row < rows && cursor.position < packedEnd; ++row)
        for (int channel = 0; channel < channels; ++channel) {
            uint8_t fields[5] = {0, 0, 0, 0, 0};
            uint32_t first = ReadByte(cursor);
            // With the high bit set, bits 0 to 4 say which of the five fields follow. For example,
            // 0x98 brings only the effect and its parameter. Otherwise the first byte is the note
            // and all four other fields follow.
            if (first & 0x80) {
                for (int i = 0; i < 5; ++i)
                    if (first & (1u << i))
                        fields[i] = static_cast<uint8_t>(ReadByte(cursor));
            } else {
                fields[0] = static_cast<uint8_t>(first);
                for (int i = 1; i < 5; ++i)
                    fields[i] = static_cast<uint8_t>(ReadByte(cursor));
            }
            NoteTimingCommand(timed[row], fields[3], fields[4]);
        }
    return timed;
}

const char* LoopName(uint32_t type)
{
    // Only the low two bits select the loop; bit 4, the 16-bit flag, is read separately.
    switch (type & 3) {
    case 1: return "forward loop";
    case 2: return "ping-pong loop";
    case 0: return "no loop";
    default: return "loop type 3";
    }
}

std::string EnvelopeText(const char* kind, uint32_t points, uint32_t type, uint32_t sustain,
                         uint32_t loopStart, uint32_t loopEnd)
{
    // Bit 0 switches the envelope on, bit 1 adds sustain and bit 2 adds a loop. A type of 3 gives
    // ", volume envelope N points sustain S".
    if (!(type & 1))
        return "";
    std::string text = std::string(", ") + kind + " envelope " + std::to_string(points) + " points";
    if (type & 2)
        text += " sustain " + std::to_string(sustain);
    if (type & 4)
        text += " loop " + std::to_string(loopStart) + "-" + std::to_string(loopEnd);
    return text;
}

// One instrument and its samples; returns false on a header it cannot follow.
bool ListInstrument(FileCursor& cursor, int number, FILE* out)
{
    size_t start = cursor.position;
    // The header size counts from the instrument's first byte, so the sample headers begin at
    // start plus headerSize.
    uint32_t headerSize = ReadLe32(cursor);
    std::string name = ReadText(cursor, 22);
    ReadByte(cursor);
    uint32_t sampleCount = ReadLe16(cursor);
    fprintf(out, "instrument %2d \"%s\": ", number, name.c_str());
    // An instrument without samples has no sample header size field, so only its own header is
    // skipped.
    if (sampleCount == 0) {
        fprintf(out, "no samples, %u-byte header\n", headerSize);
        cursor.position = start + headerSize;
        return !cursor.overrun;
    }
    uint32_t sampleHeaderSize = ReadLe32(cursor);
    // The envelope point counts and the fields after them are read at a fixed offset in the
    // instrument header, and the bytes in between are skipped.
    cursor.position = start + 225;
    uint32_t volumePoints = ReadByte(cursor), panningPoints = ReadByte(cursor);
    uint32_t volumeSustain = ReadByte(cursor), volumeLoopStart = ReadByte(cursor), volumeLoopEnd = ReadByte(cursor);
    uint32_t panningSustain = ReadByte(cursor), panningLoopStart = ReadByte(cursor), panningLoopEnd = ReadByte(cursor);
    uint32_t volumeType = ReadByte(cursor), panningType = ReadByte(cursor);
    uint32_t vibratoType = ReadByte(cursor), vibratoSweep = ReadByte(cursor);
    uint32_t vibratoDepth = ReadByte(cursor), vibratoRate = ReadByte(cursor);
    uint32_t fadeout = ReadLe16(cursor);
    fprintf(out, "%u sample%s%s%s", sampleCount, sampleCount == 1 ? "" : "s",
            EnvelopeText("volume", volumePoints, volumeType, volumeSustain, volumeLoopStart, volumeLoopEnd).c_str(),
            EnvelopeText("panning", panningPoints, panningType, panningSustain, panningLoopStart, panningLoopEnd).c_str());
    if (vibratoDepth != 0)
        fprintf(out, ", auto-vibrato type %u sweep %u depth %u rate %u", vibratoType, vibratoSweep, vibratoDepth, vibratoRate);
    if (fadeout != 0)
        fprintf(out, ", fadeout %u", fadeout);
    fprintf(out, "\n");
    // The limits are checked after the summary line, so the listing shows the instrument before it
    // stops.
    if (sampleHeaderSize > 40 || sampleCount > 16)
        return false;

    // All of the instrument's sample headers come first, followed by all of its sample data, so
    // the data sizes are summed here and skipped together afterwards.
    cursor.position = start + headerSize;
    size_t dataSize = 0;
    for (uint32_t i = 0; i < sampleCount; ++i) {
        size_t sampleStart = cursor.position;
        uint32_t length = ReadLe32(cursor), loopStart = ReadLe32(cursor), loopLength = ReadLe32(cursor);
        uint32_t volume = ReadByte(cursor);
        int finetune = static_cast<int8_t>(ReadByte(cursor));
        uint32_t type = ReadByte(cursor), panning = ReadByte(cursor);
        int relativeNote = static_cast<int8_t>(ReadByte(cursor));
        uint32_t packing = ReadByte(cursor);
        std::string sampleName = ReadText(cursor, 22);
        bool is16Bit = (type & 0x10) != 0;
        bool packed = packing == 0xAD;
        uint32_t unit = is16Bit ? 2 : 1;
        // Lengths are in bytes, so a 16-bit sample of 1024 bytes has 512 values. Packed data is a
        // 16-byte table followed by two values per byte, so 1201 values take 16 + 601 = 617 bytes.
        size_t stored = packed ? 16 + (length + 1) / 2 : length;
        dataSize += stored;
        fprintf(out, "    sample \"%s\": %u values, %s%s, %s %u+%u, volume %u, panning %u, relative note %d, finetune %d, %zu bytes stored\n",
                sampleName.c_str(), length / unit, is16Bit ? "16-bit" : "8-bit",
                packed ? " as 4-bit delta codes" : "", LoopName(type), loopStart / unit, loopLength / unit,
                volume, panning, relativeNote, finetune, stored);
        cursor.position = sampleStart + sampleHeaderSize;
    }
    cursor.position += dataSize;
    // Data that runs past the file leaves the position beyond its size even when no read went past
    // the end.
    return !cursor.overrun && cursor.position <= cursor.bytes.size();
}

}  // namespace

// Plays the order table from position 0, row 0, recording the row count and time when each
// position is first entered. The walk ends on leaving a pattern for a position already entered,
// and the loop is the span from that first entry to now. If the cap is reached first, the loop
// fields stay 0.
SongTiming MeasureSong(const std::vector<uint8_t>& orderTable, int restartPosition, int speed, int bpm,
                       const std::vector<std::vector<TimedRow>>& timedRows)
{
    const int songLength = static_cast<int>(orderTable.size());
    std::vector<int> entryRows(songLength, -1);
    std::vector<double> entrySeconds(songLength, 0.0);
    SongTiming timing = {0, 0, 0.0, 0, 0, 0.0};
    int order = 0, row = 0;
    while (timing.rows < kMaxRowsWalked) {
        if (entryRows[order] < 0) {
            entryRows[order] = timing.rows;
            entrySeconds[order] = timing.seconds;
        }
        int pattern = orderTable[order];
        // A pattern number with no stored pattern plays as 64 empty rows.
        bool stored = pattern < static_cast<int>(timedRows.size());
        int patternRows = stored ? static_cast<int>(timedRows[pattern].size()) : kEmptyPatternRows;
        // A row past the stored rows, for example one reached through a break, has no commands.
        TimedRow commands = stored && row < patternRows ? timedRows[pattern][row] : NoCommands();
        // A zero speed or BPM keeps the current value, and a negative break row or jump order
        // means the row has none.
        if (commands.speed != 0)
            speed = commands.speed;
        if (commands.bpm != 0)
            bpm = commands.bpm;
        // With speed 6, an EE2 delay makes the row last 18 ticks.
        int rowTicks = speed * (1 + commands.delayRows);
        timing.rows += 1;
        timing.ticks += rowTicks;
        // A tick lasts 2.5 / bpm seconds, so at 125 BPM a speed-6 row takes 0.12 s.
        timing.seconds += rowTicks * 2.5 / bpm;

        int nextOrder = order, nextRow = row + 1;
        bool leavesPattern = true;
        // A jump alone lands on row 0 of its target, and a break alone goes to the next position
        // at the given row. When both appear, the jump target starts at the break row.
        if (commands.jumpOrder >= 0 || commands.breakRow >= 0) {
            nextOrder = commands.jumpOrder >= 0 ? commands.jumpOrder : order + 1;
            nextRow = commands.breakRow >= 0 ? commands.breakRow : 0;
            if (nextOrder >= songLength)
                nextOrder = 0;  // a jump or break past the end starts the song over
        } else if (nextRow >= patternRows) {
            nextOrder = order + 1;
            nextRow = 0;
            // A restart position outside the order table falls back to position 0.
            if (nextOrder >= songLength)
                nextOrder = restartPosition < songLength ? restartPosition : 0;
        } else {
            leavesPattern = false;
        }
        // Entry is recorded per position, so a jump into a position already visited closes the
        // loop from its first entry, whatever row it lands on.
        if (leavesPattern && entryRows[nextOrder] >= 0) {
            timing.loopOrder = nextOrder;
            timing.loopRows = timing.rows - entryRows[nextOrder];
            timing.loopSeconds = timing.seconds - entrySeconds[nextOrder];
            break;
        }
        order = nextOrder;
        row = nextRow;
    }
    return timing;
}

bool ListModule(const std::vector<uint8_t>& file, FILE* out)
{
    FileCursor cursor = {file, 0, false};
    // The fixed header must be present before anything is read.
    if (file.size() < kHeaderFixedSize || memcmp(file.data(), "Extended Module: ", 17) != 0)
        return false;
    cursor.position = 17;
    std::string name = ReadText(cursor, 20);
    // The bytes between the name and the version are skipped.
    cursor.position = 58;
    uint32_t version = ReadLe16(cursor);
    uint32_t headerSize = ReadLe32(cursor);
    uint32_t songLength = ReadLe16(cursor), restart = ReadLe16(cursor);
    uint32_t channels = ReadLe16(cursor), patterns = ReadLe16(cursor), instruments = ReadLe16(cursor);
    uint32_t flags = ReadLe16(cursor), speed = ReadLe16(cursor), bpm = ReadLe16(cursor);
    // An empty order table would leave MeasureSong with no position 0, and a zero BPM would divide
    // by zero in its timing.
    if (songLength == 0 || songLength > 256 || channels == 0 || channels > 64 || bpm == 0)
        return false;
    std::vector<uint8_t> orderTable;
    for (uint32_t i = 0; i < songLength; ++i)
        orderTable.push_back(static_cast<uint8_t>(ReadByte(cursor)));

    fprintf(out, "\"%s\": XM version 0x%04X, %zu bytes\n", name.c_str(), version, file.size());
    fprintf(out, "channels %u, patterns %u, instruments %u, %s frequency table\n", channels, patterns,
            instruments, flags & 1 ? "linear" : "Amiga");
    fprintf(out, "order length %u, restart position %u, speed %u, BPM %u\norder:", songLength, restart, speed, bpm);
    for (uint8_t entry : orderTable)
        fprintf(out, " %u", entry);
    fprintf(out, "\n");

    // Patterns follow the header, and its size is counted from byte 60.
    cursor.position = kHeaderFixedSize + headerSize;
    std::vector<std::vector<TimedRow>> timedRows;
    for (uint32_t p = 0; p < patterns; ++p) {
        // Like the player's loader: nine header bytes whatever their length field says.
        ReadLe32(cursor);
        ReadByte(cursor);
        uint32_t rows = ReadLe16(cursor), packedSize = ReadLe16(cursor);
        size_t packedEnd = cursor.position + packedSize;
        // A pattern with no packed data has every row empty and is not read at all.
        timedRows.push_back(packedSize == 0 ? std::vector<TimedRow>(rows, NoCommands())
                                            : ReadPatternTiming(cursor, static_cast<int>(rows),
                                                                static_cast<int>(channels), packedEnd));
        fprintf(out, "pattern %2u: %u rows, %u bytes packed\n", p, rows, packedSize);
        // The position is set to the end of the packed data however far the unpacking read.
        cursor.position = packedEnd;
    }
    for (uint32_t i = 1; i <= instruments; ++i)
        if (!ListInstrument(cursor, static_cast<int>(i), out))
            return false;
    // This also catches pattern headers read past the end of the file.
    if (cursor.overrun)
        return false;
    fprintf(out, "data ends at byte %zu of %zu\n", cursor.position, file.size());

    SongTiming timing = MeasureSong(orderTable, static_cast<int>(restart), static_cast<int>(speed),
                                    static_cast<int>(bpm), timedRows);
    fprintf(out, "song: %d rows, %d ticks, %.2f s before it continues at order position %d\n",
            timing.rows, timing.ticks, timing.seconds, timing.loopOrder);
    fprintf(out, "loop: %d rows, %.2f s from order position %d to the end\n", timing.loopRows,
            timing.loopSeconds, timing.loopOrder);
    return true;
}
