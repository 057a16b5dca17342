// The file-hash job: results equal to the one-shot functions whatever the
// reads return, progress, cancel from another thread, a read error part-way,
// the empty input, and the same calls from RunHashJob as from the threads.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>
#include "digest.h"
#include "digest_stream.h"
#include "digest_test_util.h"
#include "hash_job.h"
#include "job_threads.h"
#ifndef _WIN32
#include <sched.h>
#endif

namespace {

const uint64_t kNever = UINT64_MAX;

// An input in memory that answers with short reads of uneven sizes, can fail
// at a given offset, or never end.
struct MemorySource {
    const uint8_t* data;
    uint64_t size;
    uint64_t offset;
    uint64_t failAt;          // the read at or past this offset fails
    uint32_t failCode;
    bool endless;             // zeros for ever
    uint32_t reads;
};

const uint32_t kReadSizes[] = {1, 4093, 70001, 3, 1 << 20, 65536, 511, 300000};

int64_t ReadMemory(void* context, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    MemorySource* source = static_cast<MemorySource*>(context);
    uint64_t want = kReadSizes[source->reads++ % (sizeof kReadSizes / sizeof kReadSizes[0])];
    if (want > capacity)
        want = capacity;
    if (source->endless) {
        memset(buffer, 0, want);
        return (int64_t)want;
    }
    if (source->offset >= source->failAt) {
        *error = source->failCode;
        return -1;
    }
    uint64_t left = source->size - source->offset;
    if (source->failAt - source->offset < left)
        left = source->failAt - source->offset;
    uint64_t count = want < left ? want : left;
    memcpy(buffer, source->data + source->offset, count);
    source->offset += count;
    return (int64_t)count;
}

MemorySource SourceOver(const std::vector<uint8_t>& data)
{
    return MemorySource{data.data(), data.size(), 0, kNever, 0, false, 0};
}

// Every listener call, checked as it comes: progress per row never goes
// back, each result comes once, and nothing follows `ended`.
struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    uint64_t progress[DigestCount] = {};
    uint32_t progressCalls = 0;
    bool progressWentBack = false;
    std::string result[DigestCount];
    uint32_t finishedCalls[DigestCount] = {};
    uint32_t endedCalls = 0;
    bool callAfterEnded = false;
    HashJobStatus status = HashJobCompleted;
    uint32_t error = 0;
    std::chrono::steady_clock::time_point endedAt;
};

void OnProgress(void* context, uint32_t row, uint64_t bytesDone)
{
    Recorder* r = static_cast<Recorder*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    r->callAfterEnded |= r->endedCalls > 0;
    r->progressWentBack |= bytesDone < r->progress[row];
    r->progress[row] = bytesDone;
    r->progressCalls++;
    r->changed.notify_all();
}

void OnFinished(void* context, uint32_t row, const char* hex)
{
    Recorder* r = static_cast<Recorder*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    r->callAfterEnded |= r->endedCalls > 0;
    r->result[row] = hex;
    r->finishedCalls[row]++;
}

void OnEnded(void* context, HashJobStatus status, uint32_t error)
{
    Recorder* r = static_cast<Recorder*>(context);
    std::lock_guard<std::mutex> hold(r->lock);
    r->endedAt = std::chrono::steady_clock::now();
    r->endedCalls++;
    r->status = status;
    r->error = error;
    r->changed.notify_all();
}

uint32_t CountOf(uint32_t rows)
{
    uint32_t count = 0;
    for (uint32_t row = 0; row < DigestCount; row++)
        count += (rows >> row) & 1;
    return count;
}

HashJobSettings SettingsFor(MemorySource* source, uint32_t rows, Recorder* recorder)
{
    HashJobSettings settings;
    settings.read = ReadMemory;
    settings.source = source;
    settings.expectedSize = source->size;
    settings.rows = rows;
    settings.listener = HashJobListener{recorder, OnProgress, OnFinished, OnEnded};
    return settings;
}

void RunThreaded(const HashJobSettings& settings)
{
    HashJob* job = StartHashJob(&settings);
    ASSERT_NE(nullptr, job);
    WaitHashJob(job);
}

uint32_t FinishedTotal(const Recorder& r)
{
    uint32_t total = 0;
    for (uint32_t calls : r.finishedCalls)
        total += calls;
    return total;
}

// The one-shot results of `data` for `rows`, empty for the rows left out.
std::vector<std::string> OneShotResults(uint32_t rows, const std::vector<uint8_t>& data)
{
    std::vector<std::string> results(DigestCount);
    for (uint32_t row = 0; row < DigestCount; row++)
        if ((rows >> row) & 1)
            results[row] = DigestHex(DigestTable[row].function(data.data(), (uint32_t)data.size()),
                                     DigestTable[row].resultLength);
    return results;
}

// What a completed job must have said about an input of `size` bytes.
void ExpectResults(const Recorder& r, uint32_t rows, uint64_t size, const std::vector<std::string>& expected)
{
    EXPECT_EQ(1u, r.endedCalls);
    EXPECT_EQ(HashJobCompleted, r.status);
    EXPECT_EQ(0u, r.error);
    EXPECT_FALSE(r.callAfterEnded);
    EXPECT_FALSE(r.progressWentBack);
    for (uint32_t row = 0; row < DigestCount; row++) {
        SCOPED_TRACE(DigestTable[row].name);
        bool requested = (rows >> row) & 1;
        EXPECT_EQ(requested ? 1u : 0u, r.finishedCalls[row]);
        EXPECT_EQ(expected[row], r.result[row]);
        EXPECT_EQ(requested ? size : 0, r.progress[row]);
    }
}

struct InputCase {
    uint32_t length;
    uint32_t rows;
};

const uint32_t kWithoutMd2 = AllDigestRows & ~(1u << Md2Row);

// Lengths on either side of a chunk, and past the ring's whole size so slots
// are used again; row sets with and without MD2's worker.
const InputCase kInputs[] = {
    {0, AllDigestRows},
    {1, AllDigestRows},
    {HashChunkSize - 1, AllDigestRows},
    {HashChunkSize, AllDigestRows},
    {HashChunkSize + 1, kWithoutMd2},
    {HashChunkSize * 7 / 2, 1u << Md2Row},
    {HashChunkSize * (HashChunkCount + 1) + 5, AllDigestRows},
    {HashChunkSize * (HashChunkCount + 3) + 77, kWithoutMd2},
    {100000, (1u << Crc16Row) | (1u << Sha256Row)},
};

// Both forms: the job's threads, and RunHashJob on this thread.
TEST(HashJob, ResultsEqualOneShotThroughUnevenReads)
{
    for (const InputCase& c : kInputs) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, rows " << std::hex << c.rows);
        std::vector<uint8_t> data = NoiseBytes(c.length, c.length + 11);
        std::vector<std::string> expected = OneShotResults(c.rows, data);
        {
            SCOPED_TRACE("StartHashJob");
            MemorySource source = SourceOver(data);
            Recorder recorder;
            RunThreaded(SettingsFor(&source, c.rows, &recorder));
            ExpectResults(recorder, c.rows, data.size(), expected);
        }
        {
            SCOPED_TRACE("RunHashJob");
            MemorySource source = SourceOver(data);
            Recorder recorder;
            HashJobSettings settings = SettingsFor(&source, c.rows, &recorder);
            uint32_t error = 99;
            EXPECT_EQ(HashJobCompleted, RunHashJob(&settings, &error));
            EXPECT_EQ(0u, error);
            ExpectResults(recorder, c.rows, data.size(), expected);
        }
    }
}

// A read that fails part-way ends the job with the read's error and no result.
TEST(HashJob, ReadErrorPartWay)
{
    std::vector<uint8_t> data = NoiseBytes(HashChunkSize * 5 + 3, 8);
    const uint64_t failAts[] = {0, 2, HashChunkSize * 3 + 1};
    for (uint64_t failAt : failAts) {
        SCOPED_TRACE(failAt);
        for (bool threaded : {true, false}) {
            SCOPED_TRACE(threaded ? "StartHashJob" : "RunHashJob");
            MemorySource source = SourceOver(data);
            source.failAt = failAt;
            source.failCode = 23;
            Recorder recorder;
            HashJobSettings settings = SettingsFor(&source, AllDigestRows, &recorder);
            if (threaded) {
                RunThreaded(settings);
            } else {
                uint32_t error = 0;
                EXPECT_EQ(HashJobReadFailed, RunHashJob(&settings, &error));
                EXPECT_EQ(23u, error);
            }
            EXPECT_EQ(1u, recorder.endedCalls);
            EXPECT_EQ(HashJobReadFailed, recorder.status);
            EXPECT_EQ(23u, recorder.error);
            EXPECT_EQ(0u, FinishedTotal(recorder));
            EXPECT_FALSE(recorder.callAfterEnded);
        }
    }
}

// An input that never ends: the job runs until cancelled from this thread,
// then ends at once, with no result.
TEST(HashJob, CancelFromAnotherThread)
{
    const uint32_t rowSets[] = {AllDigestRows, 1u << Md2Row, kWithoutMd2};
    for (uint32_t rows : rowSets) {
        SCOPED_TRACE(testing::Message() << "rows " << std::hex << rows);
        MemorySource source = {nullptr, 0, 0, kNever, 0, true, 0};
        Recorder recorder;
        HashJobSettings settings = SettingsFor(&source, rows, &recorder);
        HashJob* job = StartHashJob(&settings);
        ASSERT_NE(nullptr, job);
        {
            // Well into the input: several chunks through every worker.
            std::unique_lock<std::mutex> hold(recorder.lock);
            recorder.changed.wait(hold, [&] { return recorder.progressCalls >= 3 * CountOf(rows); });
        }
        auto cancelledAt = std::chrono::steady_clock::now();
        CancelHashJob(job);
        WaitHashJob(job);
        double seconds = std::chrono::duration<double>(recorder.endedAt - cancelledAt).count();
        EXPECT_EQ(1u, recorder.endedCalls);
        EXPECT_EQ(HashJobCancelled, recorder.status);
        EXPECT_EQ(0u, FinishedTotal(recorder));
        EXPECT_FALSE(recorder.callAfterEnded);
        EXPECT_FALSE(recorder.progressWentBack);
        // A slice of MD2 takes milliseconds; a second means a worker ran on.
        EXPECT_LT(seconds, 1.0) << "ended " << seconds << " s after the cancel";
    }
}

// A job given up while it runs frees itself after `ended`.
TEST(HashJob, ReleasedJobEndsOnItsOwn)
{
    MemorySource source = {nullptr, 0, 0, kNever, 0, true, 0};
    Recorder recorder;
    HashJobSettings settings = SettingsFor(&source, AllDigestRows, &recorder);
    HashJob* job = StartHashJob(&settings);
    ASSERT_NE(nullptr, job);
    CancelHashJob(job);
    ReleaseHashJob(job);
    std::unique_lock<std::mutex> hold(recorder.lock);
    recorder.changed.wait(hold, [&] { return recorder.endedCalls > 0; });
    EXPECT_EQ(HashJobCancelled, recorder.status);
    EXPECT_EQ(0u, FinishedTotal(recorder));
}

#ifndef _WIN32
// A process held to some processors (taskset, a container's cpuset) starts no
// more workers than it may run at once.
TEST(HashJob, CountsOnlyTheProcessorsItMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof all, &all));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    uint32_t held = CountJobProcessors();
    ASSERT_EQ(0, sched_setaffinity(0, sizeof all, &all));
    EXPECT_EQ(1u, held);
}
#endif

}  // namespace
