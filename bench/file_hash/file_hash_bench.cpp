// When each result of one file is there, through the hash job as the window
// and mhcalc run it: all eleven with MD2 free to read the file a second time,
// against, in the same run over the same bytes, the one reading that holds
// the others to MD2's pace, MD2 alone, and the ten beside MD2 alone. The file
// is read as the program reads it (app/file_source on Windows, mhcalc's
// read_input elsewhere). With --medium, every read of either reading goes
// through one simulated medium of that speed, as a USB stick or a network
// share would, so reading twice costs what it would there.
// Usage: file_hash_bench FILE [repeats] [--medium MB/s] [--job-only]
//   --job-only: the two readings once, for their peak memory on a large file.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include "digest.h"
#include "digest_stream.h"
#include "hash_job.h"
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#include "file_source.h"
#else
#include <sys/resource.h>
#include "read_input.h"
#endif

namespace {

typedef std::chrono::steady_clock Clock;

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

// One medium that both readings share: each read holds it for its bytes at
// the medium's speed, after the reads before it, first come first served.
struct Medium {
    std::mutex lock;
    double bytesPerSecond;   // 0: no medium, the file as the system reads it
    Clock::time_point freeAt;
};

void HoldMedium(Medium* medium, int64_t bytes)
{
    if (medium->bytesPerSecond <= 0 || bytes <= 0)
        return;
    Clock::time_point until;
    {
        std::lock_guard<std::mutex> hold(medium->lock);
        Clock::time_point start = std::max(Clock::now(), medium->freeAt);
        medium->freeAt = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(bytes / medium->bytesPerSecond));
        until = medium->freeAt;
    }
    std::this_thread::sleep_until(until);
}

// The file as the program opens it, through the medium.
struct BenchFile {
#ifdef _WIN32
    FileSource file;
#else
    InputFile file;
#endif
    Medium* medium;
    uint64_t bytesAgain;     // read by MD2's second reading
};

bool OpenBenchFile(const char* path, BenchFile* bench)
{
#ifdef _WIN32
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    return OpenFileSource(wide, &bench->file) == 0;
#else
    int error = 0;
    return OpenInput(path, false, &bench->file, &error) && bench->file.regular;
#endif
}

void CloseBenchFile(BenchFile* bench)
{
#ifdef _WIN32
    CloseFileSource(&bench->file);
#else
    CloseInput(&bench->file);
#endif
}

int64_t ReadBenchFile(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    BenchFile* bench = static_cast<BenchFile*>(source);
#ifdef _WIN32
    int64_t read = ReadFileSource(&bench->file, buffer, capacity, error);
#else
    int64_t read = ReadInputChunk(&bench->file, buffer, capacity, error);
#endif
    HoldMedium(bench->medium, read);
    return read;
}

int64_t ReadBenchFileAt(void* source, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    BenchFile* bench = static_cast<BenchFile*>(source);
#ifdef _WIN32
    int64_t read = ReadFileSourceAt(&bench->file, offset, buffer, capacity, error);
#else
    int64_t read = ReadInputChunkAt(&bench->file, offset, buffer, capacity, error);
#endif
    if (read > 0)
        bench->bytesAgain += uint64_t(read);
    HoldMedium(bench->medium, read);
    return read;
}

bool BenchFileUnchanged(void* source)
{
#ifdef _WIN32
    return FileSourceUnchanged(&static_cast<BenchFile*>(source)->file);
#else
    return InputUnchanged(&static_cast<BenchFile*>(source)->file);
#endif
}

// What one run saw: when each row's result came, and the result.
struct RunRecord {
    std::mutex lock;
    Clock::time_point start;
    double finishedAt[DigestCount];
    std::string result[DigestCount];
    HashJobStatus status;
    uint64_t bytesAgain;
};

void IgnoreProgress(void*, uint32_t, uint64_t) {}

void OnFinished(void* context, uint32_t row, const char* hex)
{
    RunRecord* r = static_cast<RunRecord*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    r->finishedAt[row] = std::chrono::duration<double>(Clock::now() - r->start).count();
    r->result[row] = hex;
}

void OnEnded(void* context, HashJobStatus status, uint32_t)
{
    RunRecord* r = static_cast<RunRecord*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    r->status = status;
}

const uint32_t TenRows = AllDigestRows & ~(1u << Md2Row);

// Hashes the file once with these rows, MD2 free to read again or not; false if it failed.
bool HashFile(const char* path, uint32_t rows, bool readAgain, Medium* medium, RunRecord* record)
{
    BenchFile bench = {};
    bench.medium = medium;
    if (!OpenBenchFile(path, &bench))
        return false;
    {
        std::lock_guard<std::mutex> hold(medium->lock);
        medium->freeAt = Clock::now();
    }
    record->status = HashJobCancelled;
    HashJobSettings settings = {};
    settings.read = ReadBenchFile;
    if (readAgain) {
        settings.readAt = ReadBenchFileAt;
        settings.unchanged = BenchFileUnchanged;
    }
    settings.source = &bench;
    settings.rows = rows;
    settings.listener = HashJobListener{record, IgnoreProgress, OnFinished, OnEnded};
    record->start = Clock::now();
    HashJob* job = StartHashJob(&settings);
    if (job)
        WaitHashJob(job);
    record->bytesAgain = bench.bytesAgain;
    CloseBenchFile(&bench);
    return job != NULL && record->status == HashJobCompleted;
}

// When the last of these rows came.
double LastOf(const RunRecord& record, uint32_t rows)
{
    double last = 0;
    for (uint32_t row = 0; row < DigestCount; row++)
        if ((rows >> row) & 1)
            last = std::max(last, record.finishedAt[row]);
    return last;
}

// The best of the runs: the least of each figure.
struct Best {
    double value = -1;
    void Take(double seconds) { value = value < 0 || seconds < value ? seconds : value; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: file_hash_bench FILE [repeats] [--medium MB/s] [--job-only]\n");
        return 2;
    }
    const char* path = argv[1];
    int repeats = 1;
    bool jobOnly = false;
    static Medium medium;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "--job-only") == 0)
            jobOnly = true;
        else if (strcmp(argv[i], "--medium") == 0 && i + 1 < argc)
            medium.bytesPerSecond = atof(argv[++i]) * 1e6;
        else
            repeats = std::max(1, atoi(argv[i]));
    }
    const double mib = 1024.0 * 1024.0;
    uint64_t idleMemory = PeakMemoryBytes();

    static RunRecord two, one, md2, ten;
    Best twoTen, twoMd2, oneTen, oneMd2, md2Alone, tenAlone;
    int mismatches = 0;
    for (int i = 0; i < repeats; i++) {
        if (!HashFile(path, AllDigestRows, true, &medium, &two)) {
            fprintf(stderr, "file_hash_bench: %s: the job failed\n", path);
            return 1;
        }
        twoTen.Take(LastOf(two, TenRows));
        twoMd2.Take(two.finishedAt[Md2Row]);
        if (jobOnly)
            break;
        if (!HashFile(path, AllDigestRows, false, &medium, &one) ||
            !HashFile(path, 1u << Md2Row, false, &medium, &md2) || !HashFile(path, TenRows, false, &medium, &ten)) {
            fprintf(stderr, "file_hash_bench: %s: a job failed\n", path);
            return 1;
        }
        oneTen.Take(LastOf(one, TenRows));
        oneMd2.Take(one.finishedAt[Md2Row]);
        md2Alone.Take(md2.finishedAt[Md2Row]);
        tenAlone.Take(LastOf(ten, TenRows));
        for (uint32_t row = 0; row < DigestCount; row++) {
            const std::string& alone = row == Md2Row ? md2.result[row] : ten.result[row];
            mismatches += two.result[row] != one.result[row] || two.result[row] != alone;
        }
    }
    uint64_t peakMemory = PeakMemoryBytes();

    printf("%s build, %s, best of %d%s\n", sizeof(void*) == 8 ? "x86-64" : "i686", path, repeats,
           medium.bytesPerSecond > 0 ? (", through a medium of " + std::to_string(int(medium.bytesPerSecond / 1e6)) +
                                        " MB/s").c_str()
                                     : "");
    printf("peak memory: %.1f MiB at start, %.1f MiB after (+%.1f MiB)\n", idleMemory / mib, peakMemory / mib,
           (peakMemory - idleMemory) / mib);
    printf("two readings: the ten at %.2f s, MD2 at %.2f s; MD2 read %.1f MiB again (last run)\n", twoTen.value,
           twoMd2.value, two.bytesAgain / mib);
    if (jobOnly)
        return 0;
    printf("one reading:  the ten at %.2f s, MD2 at %.2f s\n", oneTen.value, oneMd2.value);
    printf("alone: the ten %.2f s (b), MD2 %.2f s (a)\n", tenAlone.value, md2Alone.value);
    printf("two readings: the ten / (b) %.3f, MD2 / (a) %.3f; against one reading: the ten %.3f, all eleven %.3f\n",
           twoTen.value / tenAlone.value, twoMd2.value / md2Alone.value, twoTen.value / oneTen.value,
           std::max(twoTen.value, twoMd2.value) / std::max(oneTen.value, oneMd2.value));
    for (uint32_t row = 0; row < DigestCount; row++)
        printf("  %-10s %s\n", DigestTable[row].name, two.result[row].c_str());
    if (mismatches > 0)
        printf("%d results differ between the runs\n", mismatches);
    return mismatches == 0 ? 0 : 1;
}
