/*
 * Hashes one input for a window's worker thread and reports each row's result through a
 * WorkerHashListener. A file of WorkerHashSmallFile bytes or more goes to the hash job's threads.
 * Their callbacks fill a WorkerJob, which the worker wakes on and drains in row order until the
 * job ends or the cancel event is set. A smaller file or an in-memory buffer is hashed by
 * RunHashJob on the calling thread, and its rows are passed straight on.
 */
#include "worker_hash.h"
#include <string.h>
#include "digest_stream.h"
#include "file_job.h"
#include "file_source.h"
#include "hash_job.h"

// NoPercent equals no real percent, so the first report goes out even at 0; LastPercent holds 100
// back.
enum { NoPercent = 0xFFFFFFFFu, LastPercent = 99 };

// A large file's job: its threads write a row's result into that row's slot,
// then mark it done and wake the worker, which hands the result on.
struct WorkerJob {
    const WorkerHashListener* listener;
    HANDLE wake;                       // auto-reset: a row is done, or the job ended
    uint64_t size;
    uint32_t progressRow;
    uint32_t lastPercent;
    char hex[AlgorithmCount][LongestAlgorithmHex + 1];
    volatile LONG done[AlgorithmCount];
    volatile LONG ended;
    HashJobStatus status;
    uint32_t error;
};

static void OnJobProgress(void* context, uint32_t row, uint64_t bytesDone)
{
    WorkerJob* job = static_cast<WorkerJob*>(context);
    if (row != job->progressRow || job->size == 0)
        return;
    // For a 4,000,000-byte file with 1,990,000 bytes read, 199,000,000 / 4,000,000 truncates to
    // 49.
    uint64_t percent = bytesDone * 100 / job->size;
    if (percent > LastPercent)
        percent = LastPercent;
    if (percent != job->lastPercent) {
        job->lastPercent = uint32_t(percent);
        job->listener->progress(job->listener->context, uint32_t(percent));
    }
}

static void OnJobRowFinished(void* context, uint32_t row, const char* hex)
{
    WorkerJob* job = static_cast<WorkerJob*>(context);
    // Each row has its own slot, and the done flag is set only after the copy, so the worker that
    // sees the flag reads a whole string.
    strcpy(job->hex[row], hex);
    InterlockedExchange(&job->done[row], 1);
    // The wake event is auto-reset, so rows that finish before the worker looks can share one
    // wake; PassOnResults therefore scans every row.
    SetEvent(job->wake);
}

static void OnJobEnded(void* context, HashJobStatus status, uint32_t error)
{
    WorkerJob* job = static_cast<WorkerJob*>(context);
    job->status = status;
    job->error = error;
    InterlockedExchange(&job->ended, 1);
    SetEvent(job->wake);
}

// The rows whose results came since the last look, handed on in row order.
static void PassOnResults(WorkerJob* job, bool* passed)
{
    for (int row = 0; row < AlgorithmCount; row++)
        if (!passed[row] && InterlockedCompareExchange(&job->done[row], 1, 1) == 1) {
            passed[row] = true;
            job->listener->rowHashed(job->listener->context, row, job->hex[row]);
        }
}

static WorkerHashStatus RunOnJobThreads(HashJobSettings* settings, WorkerJob* job, HANDLE cancel, DWORD* error)
{
    job->wake = CreateEventW(NULL, FALSE, FALSE, NULL);
    // Either failure, no event or no job, is reported as ERROR_NOT_ENOUGH_MEMORY.
    HashJob* running = job->wake != NULL ? StartHashJob(settings) : NULL;
    if (running == NULL) {
        if (job->wake != NULL)
            CloseHandle(job->wake);
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return WorkerHashFailed;
    }
    bool passed[AlgorithmCount] = {};
    HANDLE events[] = {job->wake, cancel};
    for (;;) {
        DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        // The job's threads are stopped and waited for before the wake event is closed, since
        // their callbacks still set it and write into job.
        if (woken == WAIT_OBJECT_0 + 1) {
            CancelHashJob(running);
            WaitHashJob(running);
            CloseHandle(job->wake);
            return WorkerHashCancelled;
        }
        // Results are drained before ended is tested, so rows that finished along with the job's
        // end still reach the listener.
        PassOnResults(job, passed);
        if (InterlockedCompareExchange(&job->ended, 1, 1) == 1)
            break;
    }
    // A changed input gives FileChangedReason; otherwise the job's own error, or ERROR_READ_FAULT
    // when it gave none.
    WaitHashJob(running);
    CloseHandle(job->wake);
    *error = job->status == HashJobInputChanged ? FileChangedReason : job->error != 0 ? job->error : ERROR_READ_FAULT;
    return job->status == HashJobCompleted ? WorkerHashDone : WorkerHashFailed;
}

static void RowHashedHere(void* context, uint32_t row, const char* hex)
{
    const WorkerHashListener* listener = static_cast<WorkerJob*>(context)->listener;
    listener->rowHashed(listener->context, int(row), hex);
}

static void IgnoreProgress(void*, uint32_t, uint64_t) {}
static void KeepStatus(void* context, HashJobStatus status, uint32_t error)
{
    static_cast<WorkerJob*>(context)->status = status;
    static_cast<WorkerJob*>(context)->error = error;
}

WorkerHashStatus HashFileOnWorker(const wchar_t* path, uint32_t rows, HANDLE cancel,
                                  const WorkerHashListener* listener, DWORD* error)
{
    FileSource file;
    *error = OpenFileSource(path, &file);
    if (*error != 0)
        return WorkerHashFailed;
    listener->opened(listener->context, file.size);
    WorkerJob job = {};
    job.listener = listener;
    job.size = file.size;
    job.progressRow = uint32_t(WorkerHashProgressRow(rows));
    job.lastPercent = NoPercent;
    HashJobSettings settings = {};
    settings.read = ReadFileSource;
    settings.source = &file;
    settings.expectedSize = file.size;
    settings.rows = rows;
    WorkerHashStatus status;
    if (file.size >= WorkerHashSmallFile) {
        // MD2 reads the file again at its own pace, so the other rows go at reading speed.
        settings.readAt = ReadFileSourceAt;
        settings.unchanged = FileSourceUnchanged;
        settings.listener = {&job, OnJobProgress, OnJobRowFinished, OnJobEnded};
        status = RunOnJobThreads(&settings, &job, cancel, error);
    } else {
        settings.listener = {&job, IgnoreProgress, RowHashedHere, KeepStatus};
        uint32_t readError = 0;
        // With no read error, a failure is reported as ERROR_READ_FAULT.
        status = RunHashJob(&settings, &readError) == HashJobCompleted ? WorkerHashDone : WorkerHashFailed;
        *error = readError != 0 ? readError : ERROR_READ_FAULT;
    }
    CloseFileSource(&file);
    // Both paths fill *error even on success, so it is cleared here.
    if (status == WorkerHashDone)
        *error = 0;
    return status;
}

struct MemoryBytes {
    const uint8_t* bytes;
    size_t length;
};

// Copies up to capacity bytes and advances past them, returning 0 once the buffer is used up.
static int64_t ReadMemoryBytes(void* source, uint8_t* buffer, uint32_t capacity, uint32_t*)
{
    MemoryBytes* memory = static_cast<MemoryBytes*>(source);
    size_t count = memory->length < capacity ? memory->length : capacity;
    memcpy(buffer, memory->bytes, count);
    memory->bytes += count;
    memory->length -= count;
    return int64_t(count);
}

// There is no cancel and no status: results come only through rowHashed, and opened and progress
// are never called.
void HashBytesOnWorker(const uint8_t* bytes, size_t length, uint32_t rows, const WorkerHashListener* listener)
{
    WorkerJob job = {};
    job.listener = listener;
    MemoryBytes memory = {bytes, length};
    HashJobSettings settings = {};
    settings.read = ReadMemoryBytes;
    settings.source = &memory;
    settings.expectedSize = length;
    settings.rows = rows;
    settings.listener = {&job, IgnoreProgress, RowHashedHere, KeepStatus};
    uint32_t error = 0;
    RunHashJob(&settings, &error);
}

int WorkerHashProgressRow(uint32_t rows)
{
    // MD2 when its bit is set, else the lowest set bit: rows 0b0110 gives row 1, and an empty mask
    // gives 0.
    if (rows & (1u << Md2Row))
        return Md2Row;
    for (int row = 0; row < AlgorithmCount; row++)
        if (rows & (1u << row))
            return row;
    return 0;
}
