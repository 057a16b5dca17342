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

enum { NoDigestRow = -1, NoAlgorithm = -1 };

// Every algorithm a checksum line may name: ours, each with its row of
// DigestTable, and the common ones we do not have (row NoDigestRow), whose
// lines are counted apart rather than taken for broken lines.
struct ChecksumAlgorithm {
    const char* names;       // spellings taken, folded (lower case, no '-' or '_'), blank-separated; the first is -a's
    const char* tag;         // the BSD tag written
    const char* shown;       // how a verdict or a summary names it
    uint8_t hexLength;
    int8_t row;              // of DigestTable, or NoDigestRow
    bool bareLength;         // a hash of hexLength digits that nothing else names is taken for this one
};

enum { ChecksumAlgorithmCount = 23, LongestListedHex = 128 };
extern const ChecksumAlgorithm ChecksumAlgorithms[ChecksumAlgorithmCount];

// The algorithm that `name` (`length` bytes) names, in any case, with or
// without hyphens and underscores ("md5", "SHA-256", "sha2-512", "Adler-32"),
// or NoAlgorithm.
int FindChecksumAlgorithm(const char* name, size_t length);
// The algorithm of a DigestTable row; NoAlgorithm for NoDigestRow.
int AlgorithmOfRow(int row);

// The row of DigestTable that `name` names, or NoDigestRow (also for the
// algorithms we do not have).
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
    int algorithm;           // NoAlgorithm when the name does not say
    bool sfv;
    ChecksumSpacing spacing;
};

// The kind that `path`'s name says; the spacing is SpacingUndecided.
ChecksumFileKind ChecksumFileKindFromName(const char* path);

// The row a hash of `hexLength` digits is taken for when nothing else says:
// CRC16, CRC32, MD5, SHA1, SHA224, SHA256, SHA384, SHA512 (never BLAKE2b or
// BLAKE3, whose lengths SHA-512's and SHA-256's share); NoDigestRow for other
// lengths.
int DigestRowFromHexLength(size_t hexLength);

enum ChecksumLineForm {
    ChecksumLineSkipped,     // empty, or a comment ('#' or ';' first)
    ChecksumLineCoreutils,
    ChecksumLineBsd,
    ChecksumLineSfv,
    ChecksumLineUnsupported, // well formed, in an algorithm we do not have: `algorithm` says which
    ChecksumLineMalformed,   // anything else, or a hash that does not fit its algorithm
};

struct ChecksumLine {
    ChecksumLineForm form;
    int algorithm;           // of ChecksumAlgorithms, for the three entry forms and Unsupported
    int row;                 // a row of DigestTable for the three entry forms
    const char* hex;         // hexLength digits, either case
    size_t hexLength;
    const char* name;        // unescaped; may hold any byte but NUL
    size_t nameLength;
    // A coreutils line that reads two ways (one blank or two between hash and
    // name): the reading the spacing rule did not take, else NULL. On a
    // malformed line, the one-blank reading that rule refused.
    const char* otherName;
    size_t otherNameLength;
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

// Writing checksum lines, in the forms the parser above reads and the tools
// whose forms they are read too: coreutils "hash  name" (sha256sum -c), BSD
// "TAG (name) = hash" (each line names its algorithm), SFV "name CRC32".
enum ChecksumLineStyle { StyleCoreutils, StyleBsd, StyleSfv };
enum { LineUppercase = 1, LineBinaryMark = 2 };   // the flags of FormatChecksumLine

// The room FormatChecksumLine needs for a name of `nameLength` bytes.
size_t ChecksumLineCapacity(size_t nameLength);

// The line for the file `name` (`nameLength` bytes, UTF-8 with '/' between
// folders) and `hex`, the result of `row`, into `line`, without a line end;
// returns its length. Hashes are written in lower case but for SFV's and with
// LineUppercase; LineBinaryMark writes coreutils' '*' before the name. A name
// holding a backslash or a line break is escaped as the algorithm's own tool
// escapes it (\\, \n, and \r but for BLAKE3, as b3sum leaves a carriage
// return as it is) and the line starts with a backslash. SFV
// has no escapes: 0 for a name it cannot hold (a line break, a blank at
// either end, a comment's ';' or '#' or a backslash first).
size_t FormatChecksumLine(ChecksumLineStyle style, int row, const char* hex, const char* name, size_t nameLength,
                          unsigned flags, char* line);

// How a checksum file named `fileName` holds the results of `rows` (bit r:
// row r) so that the file's readers take each line for its algorithm: SFV
// for CRC32 alone in a ".sfv" file, coreutils lines for one algorithm that the
// name says (".sha256", "SHA1SUMS"), BSD lines otherwise.
ChecksumLineStyle ChecksumStyleForFile(const char* fileName, uint32_t rows);

// The extension of a checksum file of `rows`, without its dot, that says
// what ChecksumStyleForFile wants: "sha256", "md5" ... for one algorithm,
// "sfv" for CRC32 alone, "txt" for several.
const char* ChecksumFileExtension(uint32_t rows);

// True when both hold the same hex digits, compared without regard to case.
bool SameHexDigits(const char* a, const char* b, size_t length);

bool IsHexDigit(char c);
// How many hex digits (either case) the text begins with, at most `length`.
size_t HexRunLength(const char* text, size_t length);

// The saved report ("saved.txt"): a rule line, "Input: TEXT", a rule line, the
// eleven labelled results in DigestTable order, a rule line and the closing
// line; CR LF line ends (LF alone is taken too), none required after the last.
// TEXT is the very bytes that were hashed, whatever they hold: typed text in
// UTF-16LE may hold bytes 0x0A and 0x0D, so the report is read from both ends.
struct SavedReport {
    const char* input;       // the Input text, inside the caller's text
    size_t inputLength;
    const char* hex[DigestCount];   // each DigestHexLength(row) digits, either case
};

// The longest report the window writes, with room to spare: longer files are no report.
enum { LongestSavedReport = 4096 };

// True when `text` starts with the report's rule line: the caller then reads
// the whole file as one report rather than as checksum lines.
bool StartsLikeSavedReport(const char* text, size_t length);

// 0 when `text` holds one whole report, else the 1-based number of the first
// line that breaks the layout.
int ParseSavedReport(const char* text, size_t length, SavedReport* report);

// Whether a report's Input is typed text in UTF-16LE, as far as its bytes tell:
// an even count with a NUL or another control byte among them, which typed
// text in ANSI or UTF-8 does not hold (and UTF-16LE of ASCII always does).
// Only for showing it: the bytes are what is hashed.
bool ReportInputIsUtf16le(const char* input, size_t length);
