#include "hash_targets.h"
#include <stdio.h>
#include <string.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include "hash_job.h"
#include "job_threads.h"
#include "names.h"
#include "read_input.h"

// At most this many inputs hash at once: each holds the engine's ring of chunks.
enum { MostJobsInFlight = 8 };
// Below this size a file is hashed on the calling thread: starting threads would cost more.
static const uint64_t SmallInputSize = 64 << 10;
// A progress line appears for an input still running after this long, and is
// redrawn this often.
static const std::chrono::milliseconds ProgressDelay(1000), ProgressPeriod(200);
static const uint64_t Mebibyte = 1 << 20, Gibibyte = 1 << 30;

// How the job threads tell the waiting thread that a job has ended.
struct EndSignal {
    std::mutex lock;
    std::condition_variable changed;
};

// One input in flight. The job's threads write its results and counts; the
// calling thread reads them after the end, under the signal's lock or after
// WaitHashJob.
struct RunningTarget {
    HashTarget* target;
    EndSignal* signal;
    InputFile file;
    TextSource text;
    HashJob* job;
    std::atomic<uint64_t> bytesDone[AlgorithmCount];
    bool ended;              // under signal->lock
    HashJobStatus status;
    uint32_t error;
    std::chrono::steady_clock::time_point started;
};

static void OnProgress(void* context, uint32_t row, uint64_t bytesDone)
{
    static_cast<RunningTarget*>(context)->bytesDone[row].store(bytesDone, std::memory_order_relaxed);
}

static void OnFinished(void* context, uint32_t row, const char* hex)
{
    HashTarget* target = static_cast<RunningTarget*>(context)->target;
    snprintf(target->hex[row], sizeof target->hex[row], "%s", hex);
}

static void OnEnded(void* context, HashJobStatus status, uint32_t error)
{
    RunningTarget* running = static_cast<RunningTarget*>(context);
    std::lock_guard<std::mutex> hold(running->signal->lock);
    running->status = status;
    running->error = error;
    running->ended = true;
    running->signal->changed.notify_all();
}

// Enough inputs at once to keep every core busy, counting one core per algorithm.
static size_t JobsInFlight(const HashTarget* targets, size_t count)
{
    uint32_t rows = 1;
    for (size_t i = 0; i < count; i++) {
        uint32_t n = CountRows(targets[i].rows);
        rows = n > rows ? n : rows;
    }
    uint32_t cores = CountJobProcessors();
    uint32_t jobs = cores / (rows < cores ? rows : cores);
    return jobs < (uint32_t)MostJobsInFlight ? jobs : (uint32_t)MostJobsInFlight;
}

static void Finish(RunningTarget* running, HashJobStatus status, uint32_t error)
{
    HashTarget* target = running->target;
    target->outcome = status == HashJobCompleted ? HashOutcomeDone : HashOutcomeReadFailed;
    target->error = status == HashJobInputChanged ? InputChangedError : (int)error;
    if (target->path != NULL)
        CloseInput(&running->file);
}

// Opens the input and starts its job, or on a small input runs it to the end.
static void Start(RunningTarget* running, HashTarget* target, EndSignal* signal)
{
    running->target = target;
    running->signal = signal;
    running->job = NULL;
    running->ended = false;
    running->started = std::chrono::steady_clock::now();
    for (std::atomic<uint64_t>& done : running->bytesDone)
        done.store(0, std::memory_order_relaxed);
    target->outcome = HashOutcomeDone;
    target->error = 0;
    HashJobSettings settings = {};
    settings.rows = target->rows;
    settings.listener = {running, OnProgress, OnFinished, OnEnded};
    if (target->path == NULL) {
        running->text = {target->text, target->textLength, 0};
        settings.read = ReadTextChunk;
        settings.source = &running->text;
        settings.expectedSize = target->textLength;
    } else {
        int error = 0;
        if (!OpenInput(target->path, target->walked, &running->file, &error)) {
            target->outcome = HashOutcomeOpenFailed;
            target->error = error;
            running->ended = true;
            return;
        }
        settings.read = ReadInputChunk;
        if (running->file.regular) {
            settings.readAt = ReadInputChunkAt;
            settings.unchanged = InputUnchanged;
        }
        settings.source = &running->file;
        settings.expectedSize = running->file.size;
    }
    // A pipe's size is unknown, whatever its name: it may be long.
    bool small = target->path == NULL || (running->file.regular && running->file.size < SmallInputSize);
    if (!small)
        running->job = StartHashJob(&settings);
    if (running->job == NULL) {
        uint32_t error = 0;
        HashJobStatus status = RunHashJob(&settings, &error);
        Finish(running, status, error);
    }
}

// "mhcalc: NAME: 42% of 3.00 GiB" (or of 700 MiB), or the MiB so far when the size is unknown.
static std::string ProgressText(const RunningTarget* running)
{
    uint64_t done = UINT64_MAX;
    for (int row = 0; row < AlgorithmCount; row++)
        if (running->target->rows & (1u << row)) {
            uint64_t rowDone = running->bytesDone[row].load(std::memory_order_relaxed);
            done = rowDone < done ? rowDone : done;
        }
    char amount[64];
    uint64_t size = running->file.size;
    int percent = size > 0 ? (int)(done * 100 / size) : 0;
    if (size >= Gibibyte)
        snprintf(amount, sizeof amount, "%d%% of %.2f GiB", percent, (double)size / Gibibyte);
    else if (size > 0)
        snprintf(amount, sizeof amount, "%d%% of %llu MiB", percent, (unsigned long long)(size / Mebibyte));
    else
        snprintf(amount, sizeof amount, "%llu MiB", (unsigned long long)(done / Mebibyte));
    return "mhcalc: " + QuoteName(running->target->path) + ": " + amount;
}

// Waits for the job's end, redrawing its progress line meanwhile; erases the
// line before returning.
static void WaitForEnd(RunningTarget* running, bool showProgress)
{
    size_t shown = 0;
    {
        std::unique_lock<std::mutex> hold(running->signal->lock);
        while (!running->ended) {
            running->signal->changed.wait_for(hold, ProgressPeriod);
            bool due = std::chrono::steady_clock::now() - running->started >= ProgressDelay;
            if (showProgress && due && !running->ended) {
                std::string line = ProgressText(running);
                size_t width = line.size();
                line.resize(width > shown ? width : shown, ' ');
                fprintf(stderr, "\r%s", line.c_str());
                fflush(stderr);
                shown = width;
            }
        }
    }
    if (shown > 0) {
        fprintf(stderr, "\r%s\r", std::string(shown, ' ').c_str());
        fflush(stderr);
    }
    if (running->job != NULL) {
        WaitHashJob(running->job);
        running->job = NULL;
        Finish(running, running->status, running->error);
    }
}

const char* DescribeInputError(int error)
{
    return error == InputChangedError ? "file changed while it was read" : strerror(error);
}

static bool ReadsStandardInput(const HashTarget* target)
{
    return target->path != NULL && strcmp(target->path, "-") == 0;
}

void HashTargetsInOrder(HashTarget* targets, size_t count, bool showProgress, HashTargetReport report,
                        void* context)
{
    static RunningTarget slots[MostJobsInFlight];
    EndSignal signal;
    size_t inFlight = JobsInFlight(targets, count);
    size_t next = 0;
    for (size_t i = 0; i < count; i++) {
        // Start the ones ahead; standard input is read only by the target at
        // the head, so that "-" given twice reads it in turn.
        for (; next < count && next < i + inFlight; next++) {
            if (next != i && ReadsStandardInput(&targets[next]))
                break;
            Start(&slots[next % inFlight], &targets[next], &signal);
        }
        RunningTarget* running = &slots[i % inFlight];
        WaitForEnd(running, showProgress && running->target->path != NULL);
        fflush(stdout);
        report(context, &targets[i], i);
    }
}
