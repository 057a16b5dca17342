// The list's bytes go from `raw` (as read) to `decoded` (UTF-8, or the bytes
// as they are), and lines are cut from `decoded` into `line`.
#include "list_text.h"
#include <string.h>

static const uint8_t Utf8Mark[] = {0xEF, 0xBB, 0xBF};
static const uint8_t Utf16leMark[] = {0xFF, 0xFE};
static const uint8_t Utf16beMark[] = {0xFE, 0xFF};
static const uint32_t ReplacementCharacter = 0xFFFD;

void StartListText(ListText* text, ListReadFunction read, void* source)
{
    text->read = read;
    text->source = source;
    text->encoding = ListBytes;
    text->markRead = false;
    text->sourceEnded = false;
    text->afterCr = false;
    text->lfEnds = false;
    text->crEnds = false;
    text->stopped = false;
    text->readFailed = false;
    text->error = 0;
    text->lineNumber = 0;
    text->pendingLength = 0;
    text->highSurrogate = 0;
    text->decodedStart = 0;
    text->decodedEnd = 0;
}

static bool IsUtf16(const ListText* text) { return text->encoding == ListUtf16le || text->encoding == ListUtf16be; }

// Returns the number of bytes written: 1 to 4.
static size_t PutUtf8(char* out, uint32_t code)
{
    if (code < 0x80) {
        out[0] = (char)code;
        return 1;
    }
    if (code < 0x800) {
        out[0] = (char)(0xC0 | (code >> 6));
        out[1] = (char)(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = (char)(0xE0 | (code >> 12));
        out[1] = (char)(0x80 | ((code >> 6) & 0x3F));
        out[2] = (char)(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (code >> 18));
    out[1] = (char)(0x80 | ((code >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((code >> 6) & 0x3F));
    out[3] = (char)(0x80 | (code & 0x3F));
    return 4;
}

// One UTF-16 unit: a pair of surrogates makes one character, and a lone one is
// replaced. *highSurrogate holds a first half until its second comes.
static size_t DecodeUnit(uint32_t* highSurrogate, uint32_t unit, char* out)
{
    bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    size_t written = 0;
    if (*highSurrogate != 0) {
        uint32_t first = *highSurrogate;
        *highSurrogate = 0;
        if (low)
            return PutUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (unit - 0xDC00));
        written = PutUtf8(out, ReplacementCharacter);
    }
    if (high)
        *highSurrogate = unit;
    else
        written += PutUtf8(out + written, low ? ReplacementCharacter : unit);
    return written;
}

static void DecodeUtf16(ListText* text, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        text->pending[text->pendingLength++] = bytes[i];
        if (text->pendingLength < 2)
            continue;
        text->pendingLength = 0;
        uint32_t first = text->pending[0], second = text->pending[1];
        uint32_t unit = text->encoding == ListUtf16le ? first | second << 8 : first << 8 | second;
        text->decodedEnd += DecodeUnit(&text->highSurrogate, unit, text->decoded + text->decodedEnd);
    }
}

size_t Utf16leToUtf8(const char* bytes, size_t length, char* out)
{
    uint32_t highSurrogate = 0;
    size_t written = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        written += DecodeUnit(&highSurrogate, (uint8_t)bytes[i] | (uint32_t)(uint8_t)bytes[i + 1] << 8, out + written);
    if (highSurrogate != 0 || length % 2 != 0)
        written += PutUtf8(out + written, ReplacementCharacter);
    return written;
}

static void FlushUtf16(ListText* text)
{
    if (text->highSurrogate != 0 || text->pendingLength != 0)
        text->decodedEnd += PutUtf8(text->decoded + text->decodedEnd, ReplacementCharacter);
    text->highSurrogate = 0;
    text->pendingLength = 0;
}

static void Decode(ListText* text, const uint8_t* bytes, size_t count)
{
    if (IsUtf16(text)) {
        DecodeUtf16(text, bytes, count);
    } else {
        memcpy(text->decoded + text->decodedEnd, bytes, count);
        text->decodedEnd += count;
    }
}

// Reads up to `capacity` more bytes into raw[*filled...]; false at the end or on a failure.
static bool ReadRaw(ListText* text, size_t capacity, size_t* filled)
{
    int64_t got = text->read(text->source, text->raw + *filled, (uint32_t)capacity, &text->error);
    if (got < 0) {
        text->stopped = true;
        text->readFailed = true;
        return false;
    }
    if (got == 0) {
        text->sourceEnded = true;
        return false;
    }
    *filled += (size_t)got;
    return true;
}

static bool StartsWith(const uint8_t* bytes, size_t length, const uint8_t* mark, size_t markLength)
{
    return length >= markLength && memcmp(bytes, mark, markLength) == 0;
}

// The first bytes, however few each read gives, tell the encoding.
static void ReadMark(ListText* text)
{
    text->markRead = true;
    size_t filled = 0;
    while (filled < sizeof Utf8Mark && ReadRaw(text, ListChunkSize / 2 - filled, &filled)) {
    }
    size_t skipped = 0;
    if (StartsWith(text->raw, filled, Utf8Mark, sizeof Utf8Mark)) {
        text->encoding = ListUtf8WithMark;
        skipped = sizeof Utf8Mark;
    } else if (StartsWith(text->raw, filled, Utf16leMark, sizeof Utf16leMark)) {
        text->encoding = ListUtf16le;
        skipped = sizeof Utf16leMark;
    } else if (StartsWith(text->raw, filled, Utf16beMark, sizeof Utf16beMark)) {
        text->encoding = ListUtf16be;
        skipped = sizeof Utf16beMark;
    }
    Decode(text, text->raw + skipped, filled - skipped);
}

// Appends decoded bytes after those not taken yet; false when none came: the
// list has ended, a read failed (`stopped`), or there is no room.
static bool Fill(ListText* text)
{
    if (text->decodedStart == text->decodedEnd)
        text->decodedStart = text->decodedEnd = 0;
    size_t before = text->decodedEnd;
    if (!text->markRead)
        ReadMark(text);
    while (text->decodedEnd == before && !text->sourceEnded && !text->stopped) {
        if (text->decodedStart > 0) {
            memmove(text->decoded, text->decoded + text->decodedStart, text->decodedEnd - text->decodedStart);
            text->decodedEnd -= text->decodedStart;
            before -= text->decodedStart;
            text->decodedStart = 0;
        }
        // UTF-16 grows to at most three bytes for two, plus two replaced leftovers.
        size_t room = sizeof text->decoded - text->decodedEnd;
        size_t capacity = IsUtf16(text) ? (room > 8 ? (room - 8) / 3 * 2 : 0) : room;
        if (capacity > ListChunkSize)
            capacity = ListChunkSize;
        if (capacity == 0)
            return false;
        size_t filled = 0;
        if (ReadRaw(text, capacity, &filled))
            Decode(text, text->raw, filled);
    }
    if (text->sourceEnded && IsUtf16(text))
        FlushUtf16(text);
    return text->decodedEnd > before;
}

// In a list of LF ends: whether the CR at `at` ends its line after all: it
// stands first on the line, or another CR follows it (an empty line, or a
// CR LF, comes after it). Before an LF it is dropped with the LF; elsewhere
// it is the line's own.
static bool CrEndsLine(const char* at, const char* end, size_t lineSoFar)
{
    return lineSoFar == 0 || (at + 1 < end && at[1] == '\r');
}

// At the list's first CR, `offset` bytes into what is not taken yet: reads on
// until an LF comes after it (the lines end with LF, or CR LF) or the list
// ends without one (they end with CR).
static void DecideLineEnds(ListText* text, size_t offset)
{
    for (;;) {
        const char* cr = text->decoded + text->decodedStart + offset;
        if (memchr(cr, '\n', (size_t)(text->decoded + text->decodedEnd - cr)) != NULL) {
            text->lfEnds = true;
            return;
        }
        if (!Fill(text)) {
            text->crEnds = true;
            return;
        }
    }
}

ListLineResult NextListLine(ListText* text, char** line, size_t* length)
{
    size_t kept = 0;
    bool tooLong = false, any = false;
    for (;;) {
        if (text->decodedStart == text->decodedEnd && !Fill(text)) {
            if (text->readFailed)
                return ListReadFailed;
            if (!any)
                return ListEnded;
            break;
        }
        const char* start = text->decoded + text->decodedStart;
        const char* end = text->decoded + text->decodedEnd;
        if (text->afterCr) {
            text->afterCr = false;
            if (*start == '\n') {
                text->decodedStart++;
                continue;
            }
        }
        // A CR kept at the end of the text read before, and another now: it ended the line.
        if (text->lfEnds && kept > 0 && text->line[kept - 1] == '\r' && *start == '\r') {
            kept--;
            break;
        }
        const char* stop = start;
        while (stop < end && *stop != '\n' && *stop != '\0' &&
               !(*stop == '\r' && (!text->lfEnds || CrEndsLine(stop, end, kept + (size_t)(stop - start)))))
            stop++;
        if (stop < end && *stop == '\r' && !text->lfEnds && !text->crEnds) {
            DecideLineEnds(text, (size_t)(stop - start));
            continue;
        }
        if (stop < end && *stop == '\n' && !text->crEnds)
            text->lfEnds = true;
        size_t piece = (size_t)(stop - start);
        if (!tooLong && kept + piece > LongestListLine)
            tooLong = true;
        if (!tooLong)
            memcpy(text->line + kept, start, piece);
        kept += tooLong ? 0 : piece;
        text->decodedStart += piece;
        any = true;
        if (stop == end)
            continue;
        text->decodedStart++;
        if (*stop == '\0') {
            text->lineNumber++;
            text->stopped = true;
            text->sourceEnded = true;
            text->decodedStart = text->decodedEnd = 0;
            return ListBinary;
        }
        text->afterCr = *stop == '\r';
        break;
    }
    text->lineNumber++;
    if (tooLong)
        return ListLineTooLong;
    if (text->lfEnds && kept > 0 && text->line[kept - 1] == '\r')
        kept--;
    text->line[kept] = '\0';
    *line = text->line;
    *length = kept;
    return ListLineRead;
}

void PeekListStart(ListText* text, size_t wanted, const char** bytes, size_t* length)
{
    while (text->decodedEnd - text->decodedStart < wanted && Fill(text)) {
    }
    *bytes = text->decoded + text->decodedStart;
    *length = text->decodedEnd - text->decodedStart;
}

bool ReadWholeList(ListText* text, char* buffer, size_t capacity, size_t* length)
{
    *length = 0;
    do {
        size_t count = text->decodedEnd - text->decodedStart;
        if (count > capacity - *length)
            return false;
        memcpy(buffer + *length, text->decoded + text->decodedStart, count);
        *length += count;
        text->decodedStart = text->decodedEnd;
    } while (Fill(text));
    return !text->readFailed;
}
