// One checker for every place that verifies a checksum list (the window and
// mhcalc -c), so they cannot disagree. It reads the list as a stream
// (list_text.h), turns lines into entries (checksum_list.h) and gives every
// line its own verdict against its own expected hash.
//
// The caller does the hashing. The checker hands it the files of a batch of
// lines, each file once however many lines name it (with one algorithm or
// several), and the caller hands back each file's results. Memory is fixed
// whatever the list's size: a batch holds at most CheckBatchLines lines and
// CheckBatchNameBytes of names, so a file named again in a later batch is
// read again.
//
// A saved report is one batch of its eleven results: its Input text is hashed
// first; when that does not match and the Input names a file, the file is.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "checksum_list.h"
#include "list_text.h"

enum { CheckBatchLines = 4096, CheckBatchNameBytes = 1 << 20 };

enum LineVerdict {
    // Lines with an entry.
    VerdictOk,
    VerdictFailed,
    VerdictMissing,          // no such file
    VerdictUnreadable,       // the file could not be opened or read
    VerdictRefused,          // a name the caller never opens (a network or device name)
    // Lines without one.
    VerdictImproper,         // no checksum line, or one longer than LongestListLine
    VerdictUnsupported,      // a checksum line in an algorithm we do not have
    VerdictCount
};

// How the caller's hashing of a target went.
enum TargetOutcome { TargetHashed, TargetMissing, TargetUnreadable, TargetRefused };

// What the caller hashes.
struct CheckTarget {
    const char* name;        // as listed, NUL-terminated; for a text, its bytes (NULs and all)
    size_t nameLength;
    bool text;               // the bytes of `name` themselves, not a file
    uint32_t rows;           // bit r: row r of DigestTable
    uint64_t firstEntry;     // the entry of the first line that names it
};

// A line's verdict, handed to the caller.
struct CheckedLine {
    uint64_t lineNumber;     // from 1
    uint64_t entry;          // among the lines with an entry, from 0
    LineVerdict verdict;
    int algorithm;           // of ChecksumAlgorithms, for entries and unsupported lines
    const char* name;        // the listed name, or a report's Input
    size_t nameLength;
    bool tooLong;            // an improper line longer than LongestListLine
    bool report;             // one of a saved report's results
    bool asText;             // a report's Input that names a file, and the typed text matched, not the file
    uint32_t error;          // the caller's code, for missing, unreadable and refused lines
};

struct CheckSummary {
    uint64_t lines;          // read, comments and blank lines included
    uint64_t entries;        // lines with an entry
    uint64_t verdicts[VerdictCount];
    uint64_t unsupported[ChecksumAlgorithmCount];
    uint64_t tooLong;        // of the improper lines
    bool report;             // the list was a saved report
    bool empty;              // it held nothing at all (a byte-order mark at most)
    ListEncoding encoding;
    ListLineResult end;      // ListEnded, ListBinary or ListReadFailed
    uint64_t endLine;        // the line with the NUL
    uint32_t readError;
};

typedef void (*CheckedLineFunction)(void* context, const CheckedLine* line);
// Whether a listed name is a file the caller would open (never one it refuses).
typedef bool (*FileExistsFunction)(void* context, const char* name, size_t length);

struct ChecksumCheckSettings {
    ListReadFunction read;   // the list
    void* source;
    const char* listName;    // for what its name says (".md5", "SHA256SUMS"); "" for none
    int forcedRow;           // -a: every line must be of this row; or NoDigestRow
    ChecksumSpacing spacing; // what the list before left, as coreutils carries it; else SpacingUndecided
    // A line that reads two ways (one blank or two between hash and name) takes
    // the reading whose file exists, rather than coreutils' reading.
    bool pickExistingReading;
    bool inOrder;            // verdicts in the list's order; else each as soon as it is known
    FileExistsFunction fileExists;   // NULL: no name is taken for a file that exists
    CheckedLineFunction listed;      // each line with an entry as it is read, its verdict not known; or NULL
    CheckedLineFunction checked;     // each line's verdict
    void* context;
};

struct ChecksumCheck;

// NULL when its memory cannot be had (about 2 MiB).
ChecksumCheck* StartChecksumCheck(const ChecksumCheckSettings* settings);

// The next targets to hash: `count` of them from `targets`, numbered from
// `first` on; false once the list has no more. Reads the next batch of lines
// when the last one is done. Every target handed out must have ended before
// the next call. Lines without an entry are reported meanwhile.
bool NextCheckTargets(ChecksumCheck* check, const CheckTarget** targets, uint32_t* first, uint32_t* count);

// A row's result (uppercase or lowercase hex) for target number `target`: its
// lines of that row get their verdicts.
void TargetRowHashed(ChecksumCheck* check, uint32_t target, int row, const char* hex);
// The target's end: lines without a verdict yet get the outcome's. `error` is
// the caller's code for it.
void TargetEnded(ChecksumCheck* check, uint32_t target, TargetOutcome outcome, uint32_t error);

// The entry of the target's first line in `row`, or of its first line when
// none is in that row: where to show how far the row is.
uint64_t TargetEntryOfRow(const ChecksumCheck* check, uint32_t target, int row);

const CheckSummary* ChecksumCheckSummary(const ChecksumCheck* check);

// Frees the check; returns the spacing the list left, for the next one.
ChecksumSpacing EndChecksumCheck(ChecksumCheck* check);
