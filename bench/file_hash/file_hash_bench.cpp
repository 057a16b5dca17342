// Wall time to hash one file through the parallel job, beside MD2 alone and
// the serial eleven over the same bytes in the same run (each on one thread
// through RunHashJob, reading the file the same way), and the process's peak
// memory. The job's rows are checked against the serial eleven.
// On a shared machine the wall times show the share of the processors the
// process got; the CPU time of each thread (taken in the listener calls, which
// come on the job's own threads) shows the work on the job's longest path.
// Usage: file_hash_bench FILE [repeats] [--job-only]
//   --job-only: the job once, for its peak memory on a large file.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <chrono>
#include <mutex>
#include <string>
#include "digest.h"
#include "digest_stream.h"
#include "hash_job.h"
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#include <time.h>
#endif

namespace {

// Peak resident memory of the process so far: the peak working set on
// Windows, the maximum resident set size elsewhere.
uint64_t PeakMemoryBytes()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters;
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
#else
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (uint64_t)usage.ru_maxrss * 1024;
#endif
}

// User and system time of the whole process so far.
double ProcessCpuSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    uint64_t ticks = ((uint64_t)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
                     ((uint64_t)user.dwHighDateTime << 32 | user.dwLowDateTime);
    return ticks / 1e7;
#else
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#endif
}

// CPU time of the calling thread so far.
double ThreadCpuSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    uint64_t ticks = ((uint64_t)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
                     ((uint64_t)user.dwHighDateTime << 32 | user.dwLowDateTime);
    return ticks / 1e7;
#else
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
#endif
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t ReadFromFile(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    FILE* file = static_cast<FILE*>(source);
    size_t count = fread(buffer, 1, capacity, file);
    if (count == 0 && ferror(file)) {
        *error = 1;
        return -1;
    }
    return (int64_t)count;
}

// What one run saw: each row's result and when it came, the status, the size.
struct RunRecord {
    std::mutex lock;
    double start;
    double finishedAt[DigestCount];
    double rowThreadCpu[DigestCount];   // CPU time of the thread that reported the row
    double endingThreadCpu;             // ... and of the one that reported the end
    double callerCpuBefore;             // of the calling thread before the run
    std::string result[DigestCount];
    uint64_t bytes;
    HashJobStatus status;
    double cpuSeconds;        // of the whole process, the least over the runs
};

void OnProgress(void* context, uint32_t, uint64_t bytesDone)
{
    RunRecord* r = static_cast<RunRecord*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    if (bytesDone > r->bytes)
        r->bytes = bytesDone;
}

void OnFinished(void* context, uint32_t row, const char* hex)
{
    RunRecord* r = static_cast<RunRecord*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    r->finishedAt[row] = Now() - r->start;
    r->rowThreadCpu[row] = ThreadCpuSeconds();
    r->result[row] = hex;
}

void OnEnded(void* context, HashJobStatus status, uint32_t)
{
    RunRecord* r = static_cast<RunRecord*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    r->endingThreadCpu = ThreadCpuSeconds();
    r->status = status;
}

// Hashes the file once; threaded through StartHashJob, or on this thread.
// Returns the wall time in seconds, or a negative number if it failed.
double HashFile(const char* path, uint32_t rows, bool threaded, RunRecord* record)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return -1;
    record->bytes = 0;
    record->status = HashJobCancelled;
    HashJobSettings settings = {};
    settings.read = ReadFromFile;
    settings.source = file;
    settings.expectedSize = 0;
    settings.rows = rows;
    settings.listener = HashJobListener{record, OnProgress, OnFinished, OnEnded};
    record->start = Now();
    record->callerCpuBefore = ThreadCpuSeconds();
    double cpuStart = ProcessCpuSeconds();
    if (threaded) {
        HashJob* job = StartHashJob(&settings);
        if (job)
            WaitHashJob(job);
    } else {
        uint32_t error = 0;
        RunHashJob(&settings, &error);
    }
    double seconds = Now() - record->start;
    double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    if (record->status == HashJobCompleted && (record->cpuSeconds == 0 || cpuSeconds < record->cpuSeconds))
        record->cpuSeconds = cpuSeconds;
    fclose(file);
    return record->status == HashJobCompleted ? seconds : -1;
}

double Best(double best, double seconds)
{
    return best < 0 || seconds < best ? seconds : best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: file_hash_bench FILE [repeats] [--job-only]\n");
        return 2;
    }
    const char* path = argv[1];
    int repeats = argc > 2 ? atoi(argv[2]) : 1;
    bool jobOnly = argc > 3 && strcmp(argv[3], "--job-only") == 0;
    if (repeats < 1)
        repeats = 1;
    const double mib = 1024.0 * 1024.0;
    uint64_t idleMemory = PeakMemoryBytes();

    static RunRecord job, md2, serial;
    double jobBest = -1, md2Best = -1, serialBest = -1;
    for (int i = 0; i < repeats; i++) {
        double seconds = HashFile(path, AllDigestRows, true, &job);
        if (seconds < 0) {
            fprintf(stderr, "file_hash_bench: %s: the job failed\n", path);
            return 1;
        }
        jobBest = Best(jobBest, seconds);
        if (jobOnly)
            break;
        md2Best = Best(md2Best, HashFile(path, 1u << Md2Row, false, &md2));
        serialBest = Best(serialBest, HashFile(path, AllDigestRows, false, &serial));
    }
    uint64_t peakMemory = PeakMemoryBytes();

    printf("%s build, %s: %.1f MiB, best of %d\n", sizeof(void*) == 8 ? "x86-64" : "i686", path, job.bytes / mib,
           repeats);
    printf("peak memory: %.1f MiB at start, %.1f MiB after (+%.1f MiB)\n", idleMemory / mib, peakMemory / mib,
           (peakMemory - idleMemory) / mib);
    double fastest = 0;
    for (uint32_t row = 0; row < DigestCount; row++)
        if (row != Md2Row && job.finishedAt[row] > fastest)
            fastest = job.finishedAt[row];
    printf("job:  %.2f s (%.2f s of CPU); in the last run the ten beside MD2 were done at %.2f s, MD2 at %.2f s\n",
           jobBest, job.cpuSeconds, fastest, job.finishedAt[Md2Row]);
    if (jobOnly)
        return 0;
    printf("MD2 alone: %.2f s (%.2f s of CPU); job / MD2 alone: %.3f\n", md2Best, md2.cpuSeconds, jobBest / md2Best);
    double longestOther = 0;
    for (uint32_t row = 0; row < DigestCount; row++)
        if (row != Md2Row && job.rowThreadCpu[row] > longestOther)
            longestOther = job.rowThreadCpu[row];
    double md2AloneCpu = md2.rowThreadCpu[Md2Row] - md2.callerCpuBefore;
    double longest = job.rowThreadCpu[Md2Row];
    if (longestOther > longest)
        longest = longestOther;
    if (job.endingThreadCpu > longest)
        longest = job.endingThreadCpu;
    printf("CPU by thread, last runs: the job's MD2 worker %.2f s, its busiest other worker %.2f s, its reader %.2f s;"
           " MD2 alone %.2f s; the job's longest thread / MD2 alone: %.3f\n",
           job.rowThreadCpu[Md2Row], longestOther, job.endingThreadCpu, md2AloneCpu, longest / md2AloneCpu);
    printf("serial eleven (one pass, one thread): %.2f s (%.2f s of CPU); job / serial: %.3f\n", serialBest,
           serial.cpuSeconds, jobBest / serialBest);
    int mismatches = 0;
    for (uint32_t row = 0; row < DigestCount; row++) {
        printf("  %-10s %s\n", DigestTable[row].name, job.result[row].c_str());
        if (job.result[row] != serial.result[row]) {
            printf("  %-10s differs: serial %s\n", DigestTable[row].name, serial.result[row].c_str());
            mismatches++;
        }
    }
    if (md2.result[Md2Row] != job.result[Md2Row])
        mismatches++;
    return mismatches == 0 ? 0 : 1;
}
