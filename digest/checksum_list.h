// Reading checksum files: one line at a time in the forms checksum tools write
// (coreutils "HASH  NAME" or "HASH *NAME", BSD "ALGO (NAME) = HASH", SFV
// "NAME CRC32"), and our saved report as a whole. A line's algorithm comes from
// its tag, else from the caller's choice (an option, or the checksum file's
// name: ".md5", "SHA256SUMS", ".sfv"), else from the hash's length.
// Nothing here allocates: parsed names and hashes point into the caller's text.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "digest.h"

enum { NoDigestRow = -1 };

// The row of DigestTable that `name` (`length` bytes) names, in any case, with
// or without hyphens and underscores: "md5", "SHA-256", "crc32b", "Adler-32".
int FindDigestRow(const char* name, size_t length);

// A row's lower-case name ("sha256", as -a takes it) and its BSD tag ("SHA256").
const char* DigestCommandName(int row);
const char* DigestTagName(int row);

// The number of hex digits of a row's result.
size_t DigestHexLength(int row);

// Between a coreutils hash and its name: a blank and a mark (' ' text, '*'
// binary), or one blank alone as BSD "md5 -r" writes. The first well-formed
// line decides; after it, lines of the other kind read as coreutils reads them:
// "HASH NAME" is then malformed, or "HASH  NAME" names " NAME".
enum ChecksumSpacing { SpacingUndecided, SpacingWithMark, SpacingSingleBlank };

// What kind of lines a checksum file holds: what its name says (the algorithm
// of its extension, ".md5", ".sha256", ".crc32b" ..., or of a name like
// "SHA1SUMS"; SFV for ".sfv": CRC32, "NAME CRC32" lines), and the spacing its
// lines have shown so far, which the parser updates.
struct ChecksumFileKind {
    int row;     // NoDigestRow when the name does not say
    bool sfv;
    ChecksumSpacing spacing;
};

// The kind that `path`'s name says; the spacing is SpacingUndecided.
ChecksumFileKind ChecksumFileKindFromName(const char* path);

// The algorithm a hash of `hexLength` digits is taken for when nothing else
// says: CRC16, CRC32, MD5, SHA1, SHA256; NoDigestRow for other lengths.
int DigestRowFromHexLength(size_t hexLength);

enum ChecksumLineForm {
    ChecksumLineSkipped,     // empty, or a comment ('#' or ';' first)
    ChecksumLineCoreutils,
    ChecksumLineBsd,
    ChecksumLineSfv,
    ChecksumLineMalformed,   // anything else, or a hash that does not fit its algorithm
};

struct ChecksumLine {
    ChecksumLineForm form;
    int row;                 // always a row of DigestTable for the three entry forms
    const char* hex;         // hexLength digits, either case
    size_t hexLength;
    const char* name;        // unescaped; may hold any byte but NUL
    size_t nameLength;
};

// How a checksum file is read.
struct ChecksumListSettings {
    int forcedRow;           // every line must be this algorithm (an -a option); or NoDigestRow
    ChecksumFileKind kind;   // from ChecksumFileKindFromName; its spacing changes as lines are read
};

// Parses one line of `length` bytes without its '\n' (a '\r' before it is
// dropped). Escaped names (a leading backslash, then "\\", "\n", "\r") are
// unescaped in place, so `line` is modified and `parsed` points into it.
void ParseChecksumLine(char* line, size_t length, ChecksumListSettings* settings, ChecksumLine* parsed);

// True when both hold the same hex digits, compared without regard to case.
bool SameHexDigits(const char* a, const char* b, size_t length);

bool IsHexDigit(char c);
// How many hex digits (either case) the text begins with, at most `length`.
size_t HexRunLength(const char* text, size_t length);

// The saved report ("saved.txt"): a rule line, "Input: TEXT", a rule line, the
// eleven labelled results in DigestTable order, a rule line and the closing
// line; CR LF line ends (LF alone is taken too), none required after the last.
struct SavedReport {
    const char* input;       // the Input text, inside the caller's text
    size_t inputLength;
    const char* hex[DigestCount];   // each DigestHexLength(row) digits, either case
};

// True when `text` starts with the report's rule line: the caller then reads
// the whole file as one report rather than as checksum lines.
bool StartsLikeSavedReport(const char* text, size_t length);

// 0 when `text` holds one whole report, else the 1-based number of the first
// line that breaks the layout.
int ParseSavedReport(const char* text, size_t length, SavedReport* report);
