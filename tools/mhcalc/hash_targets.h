// Hashing a list of inputs (files, standard input, strings) through the
// streaming engine: several at once where the machine has cores to spare, each
// reported to the caller in list order as soon as it and those before it are done.
// A regular file is read a second time by MD2 where that is faster (hash_job.h).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "digest.h"

enum HashOutcome {
    HashOutcomeDone,         // every requested row holds its result
    HashOutcomeOpenFailed,   // the file could not be opened (or is a folder): `error`
    HashOutcomeReadFailed,   // reading failed part-way: `error`; the rows done before hold their results
};

// The `error` of a file whose size or modification time changed before MD2 had
// read it a second time: no errno says so.
enum { InputChangedError = -1 };

struct HashTarget {
    // What to hash: `path` ("-" is standard input), or when `path` is NULL the
    // `textLength` bytes at `text`; `rows` has a bit set for each DigestTable
    // row to compute.
    const char* path;
    const uint8_t* text;
    size_t textLength;
    uint32_t rows;
    // Found in a walk of a folder: opened only as a regular file, never through a link.
    bool walked;
    // Filled in before the target is reported.
    HashOutcome outcome;
    int error;               // errno of a failed open or read, or InputChangedError
    char hex[AlgorithmCount][LongestAlgorithmHex + 1];   // uppercase, for the requested rows; empty for none
};

// A target's `error` in words for a message.
const char* DescribeInputError(int error);

typedef void (*HashTargetReport)(void* context, HashTarget* target, size_t index);

// Hashes `count` targets and calls `report` for each, in order, on the calling
// thread. With `showProgress`, an input still running after a moment shows a
// progress line on standard error, erased before its report.
void HashTargetsInOrder(HashTarget* targets, size_t count, bool showProgress, HashTargetReport report,
                        void* context);
