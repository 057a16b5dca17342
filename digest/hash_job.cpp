// The job's reading thread fills the ring chunk by chunk and waits while a
// worker still needs the slot it would fill next; each worker feeds the
// chunks, in order, to its own streams. The lock guards only the ring's
// counters; the chunks' bytes are read by the workers outside it, since a slot
// is not refilled while a worker still needs it.
//
// Where MD2 may read on its own, a feeder of its own moves each chunk into
// MD2's two chunks: a copy from the ring while the ring holds it, else the
// chunk read again through readAt, so MD2's second reading overlaps its
// hashing as the first reading does. Until the reader lets MD2 go
// (MayLetMd2Go) it waits for the feeder as for any worker; after, only while
// the feeder copies the chunk whose slot it would fill.
#include "hash_job.h"
#include <stdlib.h>
#include <string.h>
#include <atomic>
#include "blake3.h"
#include "digest_stream.h"
#include "job_threads.h"

// A worker looks at the cancel flag after each slice: MD2, the slowest, takes
// a few milliseconds over one.
enum { HashSliceSize = 64 << 10 };

// The reader lets MD2 go once the input reads at least this many times faster
// than MD2 hashes. A medium that MD2 reads again carries up to twice the bytes
// while both readings run, and each reading makes the other seek: three times
// MD2's pace leaves it its pace beside the first reading.
enum { Md2ReadingRatio = 3 };

// MD2's own chunks: one it hashes, one its feeder fills meanwhile.
enum { Md2ChunkCount = 2 };

// Time per byte of each row, relative (x86-64, scripts/bench-digest): the
// main window's rows beside MD2 are shared among the workers by it. MD2 has a
// worker alone, and so has each of the rows past the main window's eleven.
static const uint32_t RowCost[DigestCount] = {1, 9, 8, 8, 8, 0, 4, 8, 6, 11, 20};

// The rows one thread computes, each on its own stream.
struct HashRows {
    uint32_t count;
    uint32_t row[AlgorithmCount];
    DigestStream stream[AlgorithmCount];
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
        char hex[LongestAlgorithmHex + 1];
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
    for (uint32_t row = 0; row < AlgorithmCount; row++)
        count += (rows >> row) & 1;
    return count;
}

struct HashJob;

struct HashWorker {
    HashRows rows;
    uint64_t chunksDone;      // guarded by the job's lock
    HashJob* job;
    JobThread* thread;
    uint32_t helpers;         // threads that BLAKE3's row may share large pieces with
};

// MD2's own chunks and their feeder, where MD2 may read on its own. Guarded
// by the job's lock; the bytes of a chunk are written by the feeder before it
// counts it fed, and read by MD2's worker until it counts it hashed.
struct Md2Reading {
    HashWorker* worker;       // NULL: MD2 is not requested, or cannot read on its own
    JobThread* feeder;
    uint8_t* chunks;          // Md2ChunkCount chunks; chunk n lies in slot n % Md2ChunkCount
    uint32_t length[Md2ChunkCount];
    uint64_t fed;             // chunks the feeder has filled; MD2's worker counts those hashed
    bool fedAll;              // the last one among them
    bool readAgain;           // the feeder has read some chunk again
    bool letGo;               // the reader no longer waits for the feeder
    bool holding;             // the feeder copies ring chunk `held`
    uint64_t held;
    uint64_t bytesHashed;     // MD2's pace: these bytes took it this long
    double hashSeconds;
    HashJobStatus failure;    // HashJobCompleted unless MD2's own reading failed or found a change
    uint32_t error;
};

struct HashJob {
    HashJobSettings settings;
    uint8_t* ring;            // HashChunkCount chunks; chunk n lies in slot n % HashChunkCount
    uint32_t workerCount;
    HashWorker worker[AlgorithmCount];
    JobThread* reader;
    std::atomic<bool> cancelled;
    uint32_t processors;
    // The reader's pace, kept by the reader alone.
    uint64_t bytesRead;
    double readSeconds;

    // Guards what follows. Workers wait on ChunkReadySignal for the next
    // chunk, the reader on SlotFreeSignal for the slowest worker, MD2's
    // worker and feeder on Md2Signal for their next chunk, a free chunk of
    // MD2's, or the others to be less busy.
    JobSync* sync;
    uint32_t chunkLength[HashChunkCount];
    uint64_t chunksRead;      // chunks published
    uint64_t oldestChunk;     // the first chunk that its slot still holds
    bool inputEnded;          // no chunk follows the last one published
    bool readFailed;
    bool ended;               // `ended` has returned
    bool released;            // the owner gave the job up
    Md2Reading md2;
};

static uint8_t* ChunkOf(HashJob* job, uint64_t chunk)
{
    return job->ring + (size_t)(chunk % HashChunkCount) * HashChunkSize;
}

static bool Stopped(const HashJob* job) { return job->cancelled.load() || job->readFailed; }

// With the lock held: whether the other rows have work for every processor.
static bool OthersBusy(const HashJob* job)
{
    uint32_t busy = 0;
    for (uint32_t i = 0; i < job->workerCount; i++)
        busy += &job->worker[i] != job->md2.worker && job->worker[i].chunksDone < job->chunksRead;
    return busy >= job->processors;
}

// Reads chunk `chunk` again into `into`. It is a whole one: every chunk but
// the last is, and the last never leaves the ring. HashJobCompleted, else why not.
static HashJobStatus ReadMd2Chunk(HashJob* job, uint64_t chunk, uint8_t* into, uint32_t* error)
{
    uint64_t offset = chunk * HashChunkSize;
    for (uint32_t filled = 0; filled < HashChunkSize;) {
        if (job->cancelled.load())
            return HashJobCancelled;
        int64_t count = job->settings.readAt(job->settings.source, offset + filled, into + filled,
                                             HashChunkSize - filled, error);
        if (count < 0)
            return HashJobReadFailed;
        // An end before the first reading's end: the input has shrunk since.
        if (count == 0)
            return HashJobInputChanged;
        filled += (uint32_t)count;
    }
    return HashJobCompleted;
}

// MD2's feeder: each chunk, once published, into MD2's next free chunk: a
// copy while the ring holds it, else read again.
static void RunMd2Feeder(void* argument)
{
    HashJob* job = static_cast<HashJob*>(argument);
    Md2Reading& md2 = job->md2;
    for (uint64_t next = 0;; next++) {
        LockJobSync(job->sync);
        while (!(Stopped(job) || (job->inputEnded && next == job->chunksRead) ||
                 (next < job->chunksRead && next - md2.worker->chunksDone < Md2ChunkCount)))
            WaitJobSignal(job->sync, Md2Signal);
        bool stop = Stopped(job);
        bool done = next == job->chunksRead;
        bool fromRing = !stop && !done && next >= job->oldestChunk;
        uint32_t length = fromRing ? job->chunkLength[next % HashChunkCount] : (uint32_t)HashChunkSize;
        md2.holding = fromRing;
        md2.held = next;
        md2.fedAll = !stop && done;
        UnlockJobSync(job->sync);
        if (stop || done) {
            WakeJobSignal(job->sync, Md2Signal);
            return;
        }
        uint8_t* into = md2.chunks + (size_t)(next % Md2ChunkCount) * HashChunkSize;
        uint32_t error = 0;
        HashJobStatus read = HashJobCompleted;
        if (fromRing)
            memcpy(into, ChunkOf(job, next), length);
        else
            read = ReadMd2Chunk(job, next, into, &error);
        LockJobSync(job->sync);
        md2.holding = false;
        md2.readAgain |= !fromRing;
        md2.length[next % Md2ChunkCount] = length;
        if (read == HashJobCompleted) {
            md2.fed = next + 1;
        } else if (read != HashJobCancelled) {
            md2.failure = read;
            md2.error = error;
        }
        UnlockJobSync(job->sync);
        WakeJobSignal(job->sync, SlotFreeSignal);
        WakeJobSignal(job->sync, Md2Signal);
        if (read != HashJobCompleted)
            return;
    }
}

enum ChunkWait { ChunkTaken, AllTaken, WorkerStops };

// With the lock held: waits for the worker's chunk `next`, from the ring, or
// for MD2 reading on its own from its feeder, which it leaves while the other
// rows have work for every processor.
static ChunkWait WaitForChunk(HashJob* job, const HashWorker* worker, uint64_t next, const uint8_t** chunk,
                              uint32_t* length)
{
    const Md2Reading& md2 = job->md2;
    bool own = worker == md2.worker;
    for (;;) {
        if (Stopped(job) || (own && md2.failure != HashJobCompleted))
            return WorkerStops;
        uint64_t available = own ? md2.fed : job->chunksRead;
        if (next < available && !(own && OthersBusy(job))) {
            *chunk = own ? md2.chunks + (size_t)(next % Md2ChunkCount) * HashChunkSize : ChunkOf(job, next);
            *length = own ? md2.length[next % Md2ChunkCount] : job->chunkLength[next % HashChunkCount];
            return ChunkTaken;
        }
        if (next == available && (own ? md2.fedAll : job->inputEnded))
            return AllTaken;
        WaitJobSignal(job->sync, own ? Md2Signal : ChunkReadySignal);
    }
}

// A worker feeds its chunks, in order, to its rows. MD2, where it read on its
// own, gives its result only if the input, when read again, was still what it
// was when the first reading began.
static void FeedWorker(HashWorker* worker)
{
    HashJob* job = worker->job;
    Md2Reading& md2 = job->md2;
    bool readAgain = false;
    for (uint64_t next = 0;; next++) {
        const uint8_t* chunk = NULL;
        uint32_t length = 0;
        LockJobSync(job->sync);
        ChunkWait wait = WaitForChunk(job, worker, next, &chunk, &length);
        readAgain = md2.readAgain;
        UnlockJobSync(job->sync);
        if (wait == WorkerStops)
            return;
        if (wait == AllTaken)
            break;
        double start = JobClockSeconds();
        bool fed = FeedRows(&worker->rows, chunk, length, job->cancelled, job->settings.listener);
        double took = JobClockSeconds() - start;
        LockJobSync(job->sync);
        worker->chunksDone = next + 1;
        if (worker == md2.worker) {
            md2.bytesHashed += length;
            md2.hashSeconds += took;
        }
        UnlockJobSync(job->sync);
        WakeJobSignal(job->sync, SlotFreeSignal);
        WakeJobSignal(job->sync, Md2Signal);
        if (!fed)
            return;
    }
    if (worker == md2.worker && readAgain && !job->settings.unchanged(job->settings.source)) {
        LockJobSync(job->sync);
        md2.failure = HashJobInputChanged;
        UnlockJobSync(job->sync);
        return;
    }
    FinishRows(&worker->rows, job->cancelled, job->settings.listener);
}

// A worker with helpers (BLAKE3's, on processors the other rows leave free)
// starts their crew and stops it when it ends, however it ends.
static void RunWorker(void* argument)
{
    HashWorker* worker = static_cast<HashWorker*>(argument);
    StartRows(&worker->rows);
    Blake3Crew* crew = worker->helpers > 0 ? StartBlake3Crew(worker->helpers) : nullptr;
    for (uint32_t i = 0; i < worker->rows.count; i++)
        ShareDigestStream(&worker->rows.stream[i], crew);
    FeedWorker(worker);
    if (crew)
        StopBlake3Crew(crew);
}

// With the lock held: whether chunk `chunk` may be read into its slot: every
// worker the reader waits for is done with the chunk that used the slot last;
// for MD2 its feeder, which once let go only holds the reader up while it
// copies that one.
static bool SlotFree(const HashJob* job, uint64_t chunk)
{
    if (chunk < HashChunkCount)
        return true;
    uint64_t previous = chunk - HashChunkCount;
    const Md2Reading& md2 = job->md2;
    for (uint32_t i = 0; i < job->workerCount; i++) {
        const HashWorker& worker = job->worker[i];
        bool needed = &worker != md2.worker ? worker.chunksDone <= previous
                      : md2.letGo           ? md2.holding && md2.held == previous
                                            : md2.fed <= previous;
        if (needed)
            return false;
    }
    return true;
}

// With the lock held: whether the input reads so much faster than MD2 hashes
// that MD2 had better read again what it misses than hold the others to its pace.
static bool MayLetMd2Go(const HashJob* job)
{
    const Md2Reading& md2 = job->md2;
    if (md2.worker == NULL || md2.letGo || md2.bytesHashed == 0)
        return false;
    // bytesRead / readSeconds >= ratio * bytesHashed / hashSeconds
    return double(job->bytesRead) * md2.hashSeconds >= Md2ReadingRatio * double(md2.bytesHashed) * job->readSeconds;
}

static void FreeJob(HashJob* job)
{
    if (job->sync)
        DestroyJobSync(job->sync);
    free(job->md2.chunks);
    free(job->ring);
    free(job);
}

// Called once every worker has ended.
static HashJobStatus EndStatus(const HashJob* job, uint32_t finished, uint32_t readError, uint32_t* error)
{
    *error = 0;
    if (job->readFailed) {
        *error = readError;
        return HashJobReadFailed;
    }
    if (job->inputEnded && finished == CountRows(job->settings.rows))
        return HashJobCompleted;
    if (job->cancelled.load() || job->md2.failure == HashJobCompleted)
        return HashJobCancelled;
    *error = job->md2.error;
    return job->md2.failure;
}

static void RunReader(void* argument)
{
    HashJob* job = static_cast<HashJob*>(argument);
    uint32_t readError = 0;
    for (uint64_t chunk = 0;; chunk++) {
        LockJobSync(job->sync);
        while (!(job->cancelled.load() || SlotFree(job, chunk))) {
            if (MayLetMd2Go(job))
                job->md2.letGo = true;
            else
                WaitJobSignal(job->sync, SlotFreeSignal);
        }
        if (chunk >= HashChunkCount)
            job->oldestChunk = chunk - HashChunkCount + 1;
        UnlockJobSync(job->sync);
        uint32_t filled = 0;
        double start = JobClockSeconds();
        ChunkEnd end = FillChunk(job->settings, ChunkOf(job, chunk), HashChunkSize, &filled, &readError,
                                 job->cancelled);
        job->readSeconds += JobClockSeconds() - start;
        job->bytesRead += filled;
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
        WakeJobSignal(job->sync, Md2Signal);
        if (end != ChunkFull)
            break;
    }
    uint32_t finished = 0;
    for (uint32_t i = 0; i < job->workerCount; i++) {
        JoinJobThread(job->worker[i].thread);
        finished += job->worker[i].rows.finished;
    }
    if (job->md2.feeder)
        JoinJobThread(job->md2.feeder);
    uint32_t error = 0;
    HashJobStatus status = EndStatus(job, finished, readError, &error);
    const HashJobListener& listener = job->settings.listener;
    listener.ended(listener.context, status, error);
    LockJobSync(job->sync);
    job->ended = true;
    bool released = job->released;
    UnlockJobSync(job->sync);
    if (released)
        FreeJob(job);
}

// MD2 on a worker of its own, and each row past the main window's eleven; the
// other rows shared among the cores, the costliest first, each to the worker
// with the least work so far. Where MD2 may read on its own, the others take
// every core and MD2 gives way while they all have work: they run as fast as
// they would alone, and MD2 loses only the short time they take. Otherwise
// all go at MD2's pace, and MD2 keeps a core to itself. BLAKE3 shares its
// large pieces with helper threads on the processors that no worker takes.
static void ShareRows(HashJob* job)
{
    uint32_t rows = job->settings.rows & AllAlgorithmRows;
    bool md2 = (rows >> Md2Row) & 1;
    rows &= ~(1u << Md2Row);
    bool readsAgain = md2 && rows != 0 && job->settings.readAt != NULL && job->settings.unchanged != NULL;
    job->workerCount = 0;
    if (md2) {
        HashWorker& worker = job->worker[job->workerCount++];
        worker.rows.count = 1;
        worker.rows.row[0] = Md2Row;
        job->md2.worker = readsAgain ? &worker : NULL;
    }
    uint32_t blake3Worker = AlgorithmCount;
    for (uint32_t row = DigestCount; row < AlgorithmCount; row++) {
        if (!((rows >> row) & 1))
            continue;
        rows &= ~(1u << row);
        if (row == Blake3Row)
            blake3Worker = job->workerCount;
        HashWorker& worker = job->worker[job->workerCount++];
        worker.rows.count = 1;
        worker.rows.row[0] = row;
    }
    uint32_t cores = CountJobProcessors();
    job->processors = cores;
    uint32_t groups = readsAgain ? cores : cores > job->workerCount + 1 ? cores - job->workerCount : 1;
    uint32_t others = CountRows(rows);
    if (groups > others)
        groups = others;
    uint32_t first = job->workerCount;
    uint32_t load[AlgorithmCount] = {};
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
    if (blake3Worker < job->workerCount && cores > job->workerCount)
        job->worker[blake3Worker].helpers = cores - job->workerCount;
}

HashJob* StartHashJob(const HashJobSettings* settings)
{
    // All zero: no thread, no chunk, nothing ended, MD2 not failed; the flag false.
    HashJob* job = static_cast<HashJob*>(calloc(1, sizeof(HashJob)));
    if (!job)
        return nullptr;
    job->settings = *settings;
    ShareRows(job);
    job->ring = static_cast<uint8_t*>(malloc((size_t)HashChunkCount * HashChunkSize));
    if (job->md2.worker)
        job->md2.chunks = static_cast<uint8_t*>(malloc((size_t)Md2ChunkCount * HashChunkSize));
    job->sync = CreateJobSync();
    if (!job->ring || !job->sync || (job->md2.worker && !job->md2.chunks)) {
        FreeJob(job);
        return nullptr;
    }
    // The workers and MD2's feeder first: until the reader publishes a chunk
    // they only wait, so a job whose reader cannot start ends without a call.
    uint32_t started = 0;
    for (; started < job->workerCount; started++) {
        HashWorker& worker = job->worker[started];
        worker.job = job;
        worker.thread = StartJobThread(RunWorker, &worker);
        if (!worker.thread)
            break;
    }
    bool feeding = started == job->workerCount &&
                   (!job->md2.worker || (job->md2.feeder = StartJobThread(RunMd2Feeder, job)) != NULL);
    if (feeding)
        job->reader = StartJobThread(RunReader, job);
    if (!job->reader) {
        CancelHashJob(job);
        for (uint32_t i = 0; i < started; i++)
            JoinJobThread(job->worker[i].thread);
        if (job->md2.feeder)
            JoinJobThread(job->md2.feeder);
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
    WakeJobSignal(job->sync, Md2Signal);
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
    for (uint32_t row = 0; row < AlgorithmCount; row++)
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
    HashJobStatus status = end == ChunkReadFailed                                ? HashJobReadFailed
                           : end == InputEnded && rows.finished == rows.count ? HashJobCompleted
                                                                              : HashJobCancelled;
    if (status != HashJobReadFailed)
        *error = 0;
    listener.ended(listener.context, status, *error);
    return status;
}
