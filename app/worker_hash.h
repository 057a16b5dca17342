// One input hashed for a worker thread of a window (the thread that checks a
// checksum list): a large file through the hash job's threads while the worker
// waits, a small file or a text on the worker itself. The worker hears each
// row's result as soon as its algorithm has it, and stops at once when the
// window cancels.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Smaller files are hashed on the worker: threads would cost more than they save.
enum { WorkerHashSmallFile = 1 << 20 };

struct WorkerHashListener {
    void* context;
    // The file is open and this long, on the worker thread, before any result.
    void (*opened)(void* context, uint64_t size);
    // A row's result (uppercase hex), on the worker thread.
    void (*rowHashed)(void* context, int row, const char* hex);
    // How far a large file is, 0 to 99, in the terms of the row that
    // WorkerHashProgressRow names, on one of the job's threads: only when it
    // moves, and without blocking.
    void (*progress)(void* context, uint32_t percent);
};

enum WorkerHashStatus { WorkerHashDone, WorkerHashFailed, WorkerHashCancelled };

// The row whose progress stands for the file's: MD2, the slowest, when it is
// asked for; rows done before a failure keep their results.
int WorkerHashProgressRow(uint32_t rows);

// The file at `path` with the rows `rows` (bit r: row r of DigestTable).
// `cancel` is an event the window sets to stop it. On a failure *error holds
// the system's code of the open or the read, or FileChangedReason.
WorkerHashStatus HashFileOnWorker(const wchar_t* path, uint32_t rows, HANDLE cancel,
                                  const WorkerHashListener* listener, DWORD* error);

// `length` bytes in memory, on the worker.
void HashBytesOnWorker(const uint8_t* bytes, size_t length, uint32_t rows, const WorkerHashListener* listener);
