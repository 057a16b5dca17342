// A checksum list read as a stream of lines in fixed memory, whatever its
// size: UTF-8 with or without a byte-order mark (or bytes of an ANSI code
// page, passed on as they are), UTF-16LE or UTF-16BE after their byte-order
// mark, decoded to UTF-8; lines end with LF, CR LF or CR, as the first line's
// end shows: in a list of LF or CR LF ends a CR elsewhere belongs to its line,
// as b3sum leaves one in a name. A line longer than LongestListLine is
// skipped without being stored. A NUL byte never stands in a text, so the
// first one ends the reading: a binary file, or an endless device such as
// /dev/zero, is told apart at once.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { LongestListLine = 32 << 10 };   // bytes of one line in UTF-8, its end not counted
enum { ListChunkSize = 64 << 10 };

// Reads up to `capacity` bytes: how many, 0 at the end, or -1 with the
// system's error code in *error (the shape of the hash job's read functions).
typedef int64_t (*ListReadFunction)(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error);

enum ListEncoding { ListBytes, ListUtf8WithMark, ListUtf16le, ListUtf16be };

enum ListLineResult {
    ListLineRead,            // `line` holds `length` bytes, its end taken off
    ListLineTooLong,         // a line longer than LongestListLine: nothing of it kept
    ListEnded,               // no more lines
    ListBinary,              // a NUL on line `lineNumber`: nothing more is read
    ListReadFailed,          // the read function failed: `error`
};

struct ListText {
    ListReadFunction read;
    void* source;
    ListEncoding encoding;
    bool markRead;           // the byte-order mark has been looked for
    bool sourceEnded;
    bool afterCr;            // the last line ended with CR: an LF right after it belongs to it
    bool lfEnds;             // lines end with LF (a CR right before it dropped); a lone CR is the line's
    bool crEnds;             // lines end with CR (or CR LF)
    bool stopped;            // a NUL or a read error: no more lines
    bool readFailed;
    uint32_t error;
    uint64_t lineNumber;     // of the line last returned, from 1
    uint8_t pending[2];      // a UTF-16 byte or high surrogate's unit waiting for its partner
    uint32_t pendingLength;
    uint32_t highSurrogate;
    uint8_t raw[ListChunkSize];
    char decoded[2 * ListChunkSize];
    size_t decodedStart, decodedEnd;
    char line[LongestListLine + 1];
};

// Starts reading; the byte-order mark is looked for on the first read.
void StartListText(ListText* text, ListReadFunction read, void* source);

// The next line. `line` points into `text` (the caller may change its bytes)
// and holds until the next call.
ListLineResult NextListLine(ListText* text, char** line, size_t* length);

// The first bytes of the list, decoded, before any line was taken: at least
// `wanted` of them unless the list is shorter (or a read failed).
void PeekListStart(ListText* text, size_t wanted, const char** bytes, size_t* length);

// The whole list, decoded, into `buffer`, before any line was taken. False
// when it holds more than `capacity` bytes or a read failed.
bool ReadWholeList(ListText* text, char* buffer, size_t capacity, size_t* length);

// `length` bytes of UTF-16LE (typed text in a saved report) as UTF-8 into
// `out`, which has room for 3 * length / 2 + 3 bytes; returns the count. A
// lone surrogate or an odd last byte becomes U+FFFD.
size_t Utf16leToUtf8(const char* bytes, size_t length, char* out);
