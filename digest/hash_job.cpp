// The job's reading thread fills the ring chunk by chunk and waits while the
// slowest worker still needs the slot it would fill next; each worker feeds
// the chunks, in order, to its own streams. The lock guards only the ring's
// counters; the chunks' bytes are read by the workers outside it, since a slot
// is not refilled before every worker has moved past it.
#include "hash_job.h"
#include <stdlib.h>
#include <atomic>
#include "digest_stream.h"
#include "job_threads.h"

// A worker looks at the cancel flag after each slice: MD2, the slowest, takes
// a few milliseconds over one.
enum { HashSliceSize = 64 << 10 };

// Time per byte of each row, relative (x86-64, scripts/bench-digest): the
// rows beside MD2 are shared among the workers by it. MD2 has a worker alone.
static const uint32_t RowCost[DigestCount] = {1, 9, 8, 8, 8, 0, 4, 8, 6, 11, 20};

// The rows one thread computes, each on its own stream.
struct HashRows {
    uint32_t count;
    uint32_t row[DigestCount];
    DigestStream stream[DigestCount];
    uint64_t bytesDone;
    uint32_t finished;        // rows whose result was reported
};

static void StartRows(HashRows* rows)
{
    rows->bytesDone = 0;
    rows->finished = 0;
    for (uint32_t i = 0; i < rows->count; i++)
        StartDigestStream(&rows->stream[i], rows->row[i]);
}

// Feeds one chunk slice by slice, then reports the progress; false when
// cancelled part-way.
static bool FeedRows(HashRows* rows, const uint8_t* chunk, uint32_t length, const std::atomic<bool>& cancelled,
                     const HashJobListener& listener)
{
    for (uint32_t offset = 0; offset < length; offset += HashSliceSize) {
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        uint32_t slice = length - offset < HashSliceSize ? length - offset : (uint32_t)HashSliceSize;
        for (uint32_t i = 0; i < rows->count; i++)
            FeedDigestStream(&rows->stream[i], chunk + offset, slice);
    }
    rows->bytesDone += length;
    for (uint32_t i = 0; i < rows->count; i++)
        listener.progress(listener.context, rows->row[i], rows->bytesDone);
    return true;
}

static void FinishRows(HashRows* rows, const std::atomic<bool>& cancelled, const HashJobListener& listener)
{
    for (uint32_t i = 0; i < rows->count; i++) {
        if (cancelled.load())
            return;
        uint32_t row = rows->row[i];
        char hex[LongestDigestHex + 1];
        FormatDigestHex(FinishDigestStream(&rows->stream[i]), DigestTable[row].resultLength, hex);
        listener.finished(listener.context, row, hex);
        rows->finished++;
    }
}

enum ChunkEnd { ChunkFull, InputEnded, ChunkReadFailed, ChunkCancelled };

// Reads until the chunk is full, the input ends, a read fails or the job is cancelled.
static ChunkEnd FillChunk(const HashJobSettings& settings, uint8_t* chunk, uint32_t capacity, uint32_t* filled,
                          uint32_t* error, const std::atomic<bool>& cancelled)
{
    *filled = 0;
    while (*filled < capacity) {
        if (cancelled.load())
            return ChunkCancelled;
        int64_t count = settings.read(settings.source, chunk + *filled, capacity - *filled, error);
        if (count < 0)
            return ChunkReadFailed;
        if (count == 0)
            return InputEnded;
        *filled += (uint32_t)count;
    }
    return ChunkFull;
}

uint32_t CountRows(uint32_t rows)
{
    uint32_t count = 0;
    for (uint32_t row = 0; row < DigestCount; row++)
        count += (rows >> row) & 1;
    return count;
}

static HashJobStatus EndStatus(bool readFailed, bool inputEnded, uint32_t finished, uint32_t requested)
{
    if (readFailed)
        return HashJobReadFailed;
    return inputEnded && finished == requested ? HashJobCompleted : HashJobCancelled;
}

struct HashJob;

struct HashWorker {
    HashRows rows;
    uint64_t chunksDone;      // guarded by the job's lock
    HashJob* job;
    JobThread* thread;
};

struct HashJob {
    HashJobSettings settings;
    uint8_t* ring;            // HashChunkCount chunks; chunk n lies in slot n % HashChunkCount
    uint32_t workerCount;
    HashWorker worker[DigestCount];
    JobThread* reader;
    std::atomic<bool> cancelled;

    // Guards what follows. Workers wait on ChunkReadySignal for the next
    // chunk, the reader on SlotFreeSignal for the slowest worker.
    JobSync* sync;
    uint32_t chunkLength[HashChunkCount];
    uint64_t chunksRead;      // chunks published
    bool inputEnded;          // no chunk follows the last one published
    bool readFailed;
    bool ended;               // `ended` has returned
    bool released;            // the owner gave the job up
};

static uint8_t* ChunkOf(HashJob* job, uint64_t chunk)
{
    return job->ring + (size_t)(chunk % HashChunkCount) * HashChunkSize;
}

static void RunWorker(void* argument)
{
    HashWorker* worker = static_cast<HashWorker*>(argument);
    HashJob* job = worker->job;
    StartRows(&worker->rows);
    for (uint64_t next = 0;; next++) {
        LockJobSync(job->sync);
        while (!(job->cancelled.load() || job->readFailed || next < job->chunksRead || job->inputEnded))
            WaitJobSignal(job->sync, ChunkReadySignal);
        bool stop = job->cancelled.load() || job->readFailed;
        bool done = next == job->chunksRead;
        uint32_t length = job->chunkLength[next % HashChunkCount];
        UnlockJobSync(job->sync);
        if (stop)
            return;
        if (done)
            break;
        if (!FeedRows(&worker->rows, ChunkOf(job, next), length, job->cancelled, job->settings.listener))
            return;
        LockJobSync(job->sync);
        worker->chunksDone = next + 1;
        UnlockJobSync(job->sync);
        WakeJobSignal(job->sync, SlotFreeSignal);
    }
    FinishRows(&worker->rows, job->cancelled, job->settings.listener);
}

// Chunk `chunk` may be read once every worker is done with the chunk that
// last used its slot.
static bool SlotFree(const HashJob* job, uint64_t chunk)
{
    for (uint32_t i = 0; i < job->workerCount; i++)
        if (chunk - job->worker[i].chunksDone >= HashChunkCount)
            return false;
    return true;
}

static void FreeJob(HashJob* job)
{
    if (job->sync)
        DestroyJobSync(job->sync);
    free(job->ring);
    free(job);
}

static void RunReader(void* argument)
{
    HashJob* job = static_cast<HashJob*>(argument);
    uint32_t error = 0;
    for (uint64_t chunk = 0;; chunk++) {
        LockJobSync(job->sync);
        while (!(job->cancelled.load() || SlotFree(job, chunk)))
            WaitJobSignal(job->sync, SlotFreeSignal);
        UnlockJobSync(job->sync);
        uint32_t filled = 0;
        ChunkEnd end = FillChunk(job->settings, ChunkOf(job, chunk), HashChunkSize, &filled, &error, job->cancelled);
        LockJobSync(job->sync);
        if (end == ChunkReadFailed)
            job->readFailed = true;
        if (end != ChunkReadFailed && end != ChunkCancelled && filled > 0) {
            job->chunkLength[chunk % HashChunkCount] = filled;
            job->chunksRead = chunk + 1;
        }
        if (end == InputEnded)
            job->inputEnded = true;
        UnlockJobSync(job->sync);
        WakeJobSignal(job->sync, ChunkReadySignal);
        if (end != ChunkFull)
            break;
    }
    uint32_t finished = 0;
    for (uint32_t i = 0; i < job->workerCount; i++) {
        JoinJobThread(job->worker[i].thread);
        finished += job->worker[i].rows.finished;
    }
    HashJobStatus status = EndStatus(job->readFailed, job->inputEnded, finished, CountRows(job->settings.rows));
    const HashJobListener& listener = job->settings.listener;
    listener.ended(listener.context, status, status == HashJobReadFailed ? error : 0);
    LockJobSync(job->sync);
    job->ended = true;
    bool released = job->released;
    UnlockJobSync(job->sync);
    if (released)
        FreeJob(job);
}

// MD2 on a worker of its own; the other rows shared among the remaining
// cores (at least one worker), the costliest first, each to the worker with
// the least work so far.
static void ShareRows(HashJob* job)
{
    uint32_t rows = job->settings.rows & AllDigestRows;
    job->workerCount = 0;
    if (rows & (1u << Md2Row)) {
        HashRows& md2 = job->worker[job->workerCount++].rows;
        md2.count = 1;
        md2.row[0] = Md2Row;
        rows &= ~(1u << Md2Row);
    }
    uint32_t cores = CountJobProcessors();
    uint32_t groups = cores > job->workerCount + 1 ? cores - job->workerCount : 1;
    uint32_t others = CountRows(rows);
    if (groups > others)
        groups = others;
    uint32_t first = job->workerCount;
    uint32_t load[DigestCount] = {};
    job->workerCount += groups;
    while (rows != 0) {
        uint32_t costliest = DigestCount;
        for (uint32_t row = 0; row < DigestCount; row++)
            if (((rows >> row) & 1) && (costliest == DigestCount || RowCost[row] > RowCost[costliest]))
                costliest = row;
        rows &= ~(1u << costliest);
        uint32_t least = first;
        for (uint32_t w = first; w < job->workerCount; w++)
            if (load[w] < load[least])
                least = w;
        HashRows& group = job->worker[least].rows;
        group.row[group.count++] = costliest;
        load[least] += RowCost[costliest];
    }
}

HashJob* StartHashJob(const HashJobSettings* settings)
{
    // All zero: no thread, no chunk, nothing ended; the flag false.
    HashJob* job = static_cast<HashJob*>(calloc(1, sizeof(HashJob)));
    if (!job)
        return nullptr;
    job->ring = static_cast<uint8_t*>(malloc((size_t)HashChunkCount * HashChunkSize));
    job->sync = CreateJobSync();
    if (!job->ring || !job->sync) {
        FreeJob(job);
        return nullptr;
    }
    job->settings = *settings;
    ShareRows(job);
    // The workers first: until the reader publishes a chunk they only wait,
    // so a job whose reader cannot start ends without a call.
    uint32_t started = 0;
    for (; started < job->workerCount; started++) {
        job->worker[started].job = job;
        job->worker[started].thread = StartJobThread(RunWorker, &job->worker[started]);
        if (!job->worker[started].thread)
            break;
    }
    if (started == job->workerCount)
        job->reader = StartJobThread(RunReader, job);
    if (!job->reader) {
        CancelHashJob(job);
        for (uint32_t i = 0; i < started; i++)
            JoinJobThread(job->worker[i].thread);
        FreeJob(job);
        return nullptr;
    }
    return job;
}

void CancelHashJob(HashJob* job)
{
    LockJobSync(job->sync);
    job->cancelled.store(true);
    UnlockJobSync(job->sync);
    WakeJobSignal(job->sync, ChunkReadySignal);
    WakeJobSignal(job->sync, SlotFreeSignal);
}

void WaitHashJob(HashJob* job)
{
    JoinJobThread(job->reader);
    FreeJob(job);
}

void ReleaseHashJob(HashJob* job)
{
    LockJobSync(job->sync);
    bool ended = job->ended;
    if (!ended) {
        DetachJobThread(job->reader);
        job->released = true;
    }
    UnlockJobSync(job->sync);
    if (ended) {
        JoinJobThread(job->reader);
        FreeJob(job);
    }
}

HashJobStatus RunHashJob(const HashJobSettings* settings, uint32_t* error)
{
    const std::atomic<bool> never(false);
    const HashJobListener& listener = settings->listener;
    HashRows rows;
    rows.count = 0;
    for (uint32_t row = 0; row < DigestCount; row++)
        if ((settings->rows >> row) & 1)
            rows.row[rows.count++] = row;
    StartRows(&rows);
    // A slice on the caller's stack is chunk enough for the small inputs this is for.
    uint8_t chunk[HashSliceSize];
    *error = 0;
    ChunkEnd end;
    do {
        uint32_t filled = 0;
        end = FillChunk(*settings, chunk, sizeof chunk, &filled, error, never);
        if (end != ChunkReadFailed && filled > 0)
            FeedRows(&rows, chunk, filled, never, listener);
    } while (end == ChunkFull);
    if (end == InputEnded)
        FinishRows(&rows, never, listener);
    HashJobStatus status = EndStatus(end == ChunkReadFailed, end == InputEnded, rows.finished, rows.count);
    if (status != HashJobReadFailed)
        *error = 0;
    listener.ended(listener.context, status, *error);
    return status;
}
