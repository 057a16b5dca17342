// Hashing one input of any size with any of the algorithms at once: one
// reading thread fills a fixed ring of chunks, and the algorithms run on the
// machine's cores, each on its own streaming record (MD2, the slowest, alone).
// Memory stays at HashChunkCount * HashChunkSize, and two chunks more for MD2,
// whatever the input's size.
//
// MD2 hashes far slower than all the others together. An input that can be
// read again at any offset (a file, not a pipe) is read twice where it reads
// well faster than MD2 hashes: once at reading speed for the other rows, and
// by MD2 at its own pace, which takes what it can from the chunks the first
// reading left in the ring and reads only the rest itself.
//
// A job reports through its listener, from its own threads: the owner copies
// what it needs out of each call and never reaches into the job's records.
#pragma once
#include <stdint.h>
#include "digest.h"

enum { HashChunkSize = 1 << 20, HashChunkCount = 16 };

// How a job ended. After a failure, the rows that reported their result
// before it stand: each had taken in the whole input. Only MD2, reading on
// its own, can fail after others have reported.
enum HashJobStatus {
    HashJobCompleted,     // every requested row has reported its result
    HashJobCancelled,     // CancelHashJob was called before the end
    HashJobReadFailed,    // a read failed part-way; the rows still running report nothing
    HashJobInputChanged,  // the input changed before MD2's own reading of it ended: no MD2 result
};

// Reads up to `capacity` bytes into `buffer` and returns how many it read: 0 at
// the end of the input, or -1 after a read error, with the system's error code
// in *error. Called on the job's reading thread only, never after `ended`.
typedef int64_t (*HashReadFunction)(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error);

// The same from `offset` on, whatever the read function has read. Called on
// MD2's thread while the read function may run on the reading thread, so the
// two must not share a file position.
typedef int64_t (*HashReadAtFunction)(void* source, uint64_t offset, uint8_t* buffer, uint32_t capacity,
                                      uint32_t* error);

// Whether the input still has the size and last-write time it had when it was
// opened. Called on MD2's thread, once the read function is done.
typedef bool (*HashUnchangedFunction)(void* source);

// Called on the job's threads; none of them may block for long.
struct HashJobListener {
    void* context;
    // `row` (of DigestTable) has taken in `bytesDone` bytes: at most once per chunk.
    void (*progress)(void* context, uint32_t row, uint64_t bytesDone);
    // `row`'s result as uppercase hex text (FormatDigestHex), NUL-terminated:
    // once per requested row, as soon as that row has taken in the whole
    // input, never when cancelled. MD2's often comes long after the others'.
    void (*finished)(void* context, uint32_t row, const char* hex);
    // Last call of the job, exactly once; `error` is the failed read's code.
    void (*ended)(void* context, HashJobStatus status, uint32_t error);
};

struct HashJobSettings {
    HashReadFunction read;
    // Both, or neither (a pipe): without them MD2 stays in the one reading,
    // which then goes at MD2's pace.
    HashReadAtFunction readAt;
    HashUnchangedFunction unchanged;
    void* source;
    uint64_t expectedSize;   // for progress only; 0 when unknown (a pipe)
    uint32_t rows;           // bit r set: compute row r of DigestTable
    HashJobListener listener;
};

// The main window's eleven rows, and every row the library has.
enum : uint32_t { AllDigestRows = (1u << DigestCount) - 1, AllAlgorithmRows = (1u << AlgorithmCount) - 1 };

// How many rows a rows mask sets.
uint32_t CountRows(uint32_t rows);

struct HashJob;

// Starts the job's threads and returns at once; NULL when they could not be
// started (nothing was called then). The settings are copied.
HashJob* StartHashJob(const HashJobSettings* settings);

// Asks the job to stop; returns at once. Every thread of the job notices within
// one slice of work (well under 0.1 s), and `ended` reports HashJobCancelled.
void CancelHashJob(HashJob* job);

// Waits until `ended` has returned, then frees the job.
void WaitHashJob(HashJob* job);

// Gives the job up: it frees itself after `ended`. The pointer is invalid after.
void ReleaseHashJob(HashJob* job);

// The same work on the calling thread in one reading, start to end, with the
// same listener calls: for small inputs, where threads would cost more than
// they save.
HashJobStatus RunHashJob(const HashJobSettings* settings, uint32_t* error);
