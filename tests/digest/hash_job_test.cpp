// The file-hash job: results equal to the one-shot functions whatever the
// reads return, progress, cancel from another thread, a read error part-way,
// the empty input, and the same calls from RunHashJob as from the threads.
// Where the input can be read again, MD2 reads on its own: the others end at
// reading speed, and MD2 never reports a result over an input that changed.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "digest.h"
#include "digest_stream.h"
#include "digest_test_util.h"
#include "hash_job.h"
#include "job_threads.h"
#ifdef _WIN32
#include <windows.h>
#else
#include <malloc.h>
#include <sched.h>
#endif

namespace {

const uint64_t kNever = UINT64_MAX;

// Holds the second reading back until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;

    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        opened.notify_all();
    }
};

// An input in memory that answers with short reads of uneven sizes, can fail
// at a given offset, or never end; read again at any offset (readAt), it can
// fail there, be found shorter, or be said to have changed.
struct MemorySource {
    const uint8_t* data;
    uint64_t size;
    uint64_t offset;
    uint64_t failAt;          // the read at or past this offset fails
    uint32_t failCode;
    bool endless;             // zeros for ever
    uint32_t reads;
    // The reading again, on MD2's thread; the test reads the counts after the job.
    uint64_t sizeAgain = kNever;        // the input's size as the reading again finds it
    uint64_t failAgainAt = kNever;      // a read again at or past this offset fails with failCode
    bool changed = false;               // `unchanged` says no
    Gate* gate = nullptr;               // every read again waits for it
    uint32_t readsAgain = 0;
    uint32_t unchangedCalls = 0;
};

const uint32_t kReadSizes[] = {1, 4093, 70001, 3, 1 << 20, 65536, 511, 300000};

uint64_t UnevenReadSize(uint32_t count, uint32_t capacity)
{
    uint64_t want = kReadSizes[count % (sizeof kReadSizes / sizeof kReadSizes[0])];
    return want < capacity ? want : capacity;
}

// The last buffer the job gave a first reading to fill: a place in its ring.
std::atomic<const uint8_t*> LastBuffer(nullptr);

int64_t ReadMemory(void* context, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    MemorySource* source = static_cast<MemorySource*>(context);
    LastBuffer = buffer;
    uint64_t want = UnevenReadSize(source->reads++, capacity);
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

int64_t ReadMemoryAt(void* context, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    MemorySource* source = static_cast<MemorySource*>(context);
    if (source->gate != nullptr) {
        std::unique_lock<std::mutex> hold(source->gate->lock);
        source->gate->opened.wait(hold, [&] { return source->gate->open; });
    }
    uint64_t want = UnevenReadSize(source->readsAgain++, capacity);
    if (source->endless) {
        memset(buffer, 0, want);
        return (int64_t)want;
    }
    if (offset >= source->failAgainAt) {
        *error = source->failCode;
        return -1;
    }
    uint64_t size = source->sizeAgain < source->size ? source->sizeAgain : source->size;
    uint64_t left = offset < size ? size - offset : 0;
    uint64_t count = want < left ? want : left;
    memcpy(buffer, source->data + offset, count);
    return (int64_t)count;
}

bool MemoryUnchanged(void* context)
{
    MemorySource* source = static_cast<MemorySource*>(context);
    source->unchangedCalls++;
    return !source->changed;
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
    uint64_t progress[AlgorithmCount] = {};
    uint32_t progressCalls = 0;
    bool progressWentBack = false;
    std::string result[AlgorithmCount];
    uint32_t finishedCalls[AlgorithmCount] = {};
    std::vector<uint32_t> finishedOrder;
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
    r->finishedOrder.push_back(row);
    r->changed.notify_all();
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

// Whether every row of `rows` has reported at least `bytes` done, or its result.
bool EveryRowPast(const Recorder& r, uint32_t rows, uint64_t bytes)
{
    for (uint32_t row = 0; row < AlgorithmCount; row++)
        if (((rows >> row) & 1) && r.progress[row] < bytes && r.finishedCalls[row] == 0)
            return false;
    return true;
}

// With `readAgain`, the job may read the input a second time for MD2.
HashJobSettings SettingsFor(MemorySource* source, uint32_t rows, Recorder* recorder, bool readAgain = false)
{
    HashJobSettings settings = {};
    settings.read = ReadMemory;
    if (readAgain) {
        settings.readAt = ReadMemoryAt;
        settings.unchanged = MemoryUnchanged;
    }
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
    std::vector<std::string> results(AlgorithmCount);
    for (uint32_t row = 0; row < AlgorithmCount; row++)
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
    for (uint32_t row = 0; row < AlgorithmCount; row++) {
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
// are used again; row sets with and without MD2's worker, and with the rows
// past the main window's eleven, each on a worker of its own (BLAKE3 alone
// with helpers on the processors left free).
const InputCase kInputs[] = {
    {0, AllDigestRows},
    {1, AllDigestRows},
    {HashChunkSize - 1, AllDigestRows},
    {HashChunkSize, AllDigestRows},
    {HashChunkSize + 1, kWithoutMd2},
    {HashChunkSize * 7 / 2, 1u << Md2Row},
    {HashChunkSize * (HashChunkCount + 1) + 5, AllDigestRows},
    {HashChunkSize * (HashChunkCount + 3) + 77, kWithoutMd2},
    {HashChunkSize * (HashChunkCount + 6) + 3, (1u << Md2Row) | (1u << Adler32Row)},
    {100000, (1u << Crc16Row) | (1u << Sha256Row)},
    {HashChunkSize * (HashChunkCount + 2) + 9, AllAlgorithmRows},
    {HashChunkSize * 5 + 3, 1u << Blake3Row},
    {HashChunkSize * 2 + 1, (1u << Md5Row) | (1u << Sha512Row) | (1u << Blake2bRow) | (1u << Sha224Row)},
};

// Every form: the job's threads in one reading and where the input can be
// read again, and RunHashJob on this thread.
TEST(HashJob, ResultsEqualOneShotThroughUnevenReads)
{
    for (const InputCase& c : kInputs) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, rows " << std::hex << c.rows);
        std::vector<uint8_t> data = NoiseBytes(c.length, c.length + 11);
        std::vector<std::string> expected = OneShotResults(c.rows, data);
        for (bool readAgain : {false, true}) {
            SCOPED_TRACE(readAgain ? "StartHashJob, reading again" : "StartHashJob");
            MemorySource source = SourceOver(data);
            Recorder recorder;
            RunThreaded(SettingsFor(&source, c.rows, &recorder, readAgain));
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
            // Where MD2 could read again, a failed first reading still ends it.
            HashJobSettings settings = SettingsFor(&source, AllDigestRows, &recorder, threaded);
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
    struct CancelCase {
        uint32_t rows;
        bool readAgain;
    };
    // The last: MD2 reading on its own, far behind the others.
    const CancelCase cases[] = {
        {AllDigestRows, false}, {1u << Md2Row, false}, {kWithoutMd2, false}, {AllDigestRows, true}};
    for (const CancelCase& c : cases) {
        uint32_t rows = c.rows;
        SCOPED_TRACE(testing::Message() << "rows " << std::hex << rows << (c.readAgain ? ", reading again" : ""));
        MemorySource source = {nullptr, 0, 0, kNever, 0, true, 0};
        Recorder recorder;
        HashJobSettings settings = SettingsFor(&source, rows, &recorder, c.readAgain);
        HashJob* job = StartHashJob(&settings);
        ASSERT_NE(nullptr, job);
        {
            // Well into the input: several chunks through every row, and
            // with MD2 reading again, the others past twice the ring.
            const uint64_t ahead = c.readAgain ? 2 * HashChunkCount * (uint64_t)HashChunkSize : 0;
            std::unique_lock<std::mutex> hold(recorder.lock);
            recorder.changed.wait(hold, [&] {
                return EveryRowPast(recorder, rows, 3 * (uint64_t)HashChunkSize) &&
                       recorder.progress[Sha256Row] >= ahead;
            });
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

// Runs a job over `source` that may read again, its reading again held back
// until every row but MD2 has its result. True when they all came while MD2
// was held.
bool RunHoldingMd2Back(MemorySource* source, Recorder* recorder)
{
    Gate gate;
    source->gate = &gate;
    HashJobSettings settings = SettingsFor(source, AllDigestRows, recorder, true);
    HashJob* job = StartHashJob(&settings);
    if (job == nullptr) {
        ADD_FAILURE() << "the job did not start";
        return false;
    }
    bool others;
    {
        std::unique_lock<std::mutex> hold(recorder->lock);
        others = recorder->changed.wait_for(hold, std::chrono::seconds(60), [&] {
            return EveryRowPast(*recorder, kWithoutMd2, kNever) || recorder->endedCalls > 0;
        });
        others = others && EveryRowPast(*recorder, kWithoutMd2, kNever) &&
                 recorder->finishedCalls[Md2Row] == 0 && recorder->endedCalls == 0;
    }
    gate.Open();
    WaitHashJob(job);
    source->gate = nullptr;
    return others;
}

// The others end at reading speed: all their results come while MD2's own
// reading is held back, and MD2's comes last, once it may read on.
TEST(HashJob, OthersEndWhileMd2ReadsOnItsOwn)
{
    std::vector<uint8_t> data = NoiseBytes(HashChunkSize * HashChunkCount * 2 + 12345, 5);
    MemorySource source = SourceOver(data);
    Recorder recorder;
    bool othersFirst = RunHoldingMd2Back(&source, &recorder);
    EXPECT_TRUE(othersFirst) << recorder.finishedOrder.size() << " results before MD2 could read again, MD2's "
                             << (recorder.finishedCalls[Md2Row] ? "among them" : "not");
    ExpectResults(recorder, AllDigestRows, data.size(), OneShotResults(AllDigestRows, data));
    EXPECT_EQ(uint32_t(Md2Row), recorder.finishedOrder.back());
    EXPECT_GT(source.readsAgain, 0u);
    EXPECT_EQ(1u, source.unchangedCalls);
}

// MD2, reading again, finds the input changed or cannot read it: the others'
// results stand, MD2 reports none, and the end says why.
TEST(HashJob, Md2GivesNoResultOverAChangedOrUnreadableInput)
{
    struct AgainCase {
        const char* name;
        uint64_t sizeAgain;
        uint64_t failAgainAt;
        bool changed;
        HashJobStatus status;
        uint32_t error;
    };
    const AgainCase cases[] = {
        {"size or time differ at MD2's end", kNever, kNever, true, HashJobInputChanged, 0},
        {"shorter when read again", HashChunkSize * 5 + 7, kNever, false, HashJobInputChanged, 0},
        {"a read again fails", kNever, HashChunkSize * 2 + 1, false, HashJobReadFailed, 31},
    };
    std::vector<uint8_t> data = NoiseBytes(HashChunkSize * HashChunkCount * 2 + 99, 6);
    std::vector<std::string> expected = OneShotResults(kWithoutMd2, data);
    for (const AgainCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source = SourceOver(data);
        source.sizeAgain = c.sizeAgain;
        source.failAgainAt = c.failAgainAt;
        source.failCode = 31;
        source.changed = c.changed;
        Recorder recorder;
        EXPECT_TRUE(RunHoldingMd2Back(&source, &recorder));
        EXPECT_EQ(1u, recorder.endedCalls);
        EXPECT_EQ(c.status, recorder.status);
        EXPECT_EQ(c.error, recorder.error);
        EXPECT_FALSE(recorder.callAfterEnded);
        EXPECT_EQ(0u, recorder.finishedCalls[Md2Row]);
        for (uint32_t row = 0; row < DigestCount; row++)
            EXPECT_EQ(expected[row], recorder.result[row]) << DigestTable[row].name;
    }
}

// What stands for the job's memory while it runs: on Windows a place in its
// ring, which (16 MiB) has pages of its own that go back to the system when it
// is freed; elsewhere the bytes malloc has handed out, the ring among them.
struct HeldMemory {
    const uint8_t* ring;
    size_t bytesInUse;
};

#ifdef _WIN32
size_t BytesInUse() { return 0; }

bool RingFreed(const HeldMemory& held)
{
    MEMORY_BASIC_INFORMATION info;
    return VirtualQuery(held.ring, &info, sizeof info) == sizeof info && info.State == MEM_FREE;
}
#else
size_t BytesInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

bool RingFreed(const HeldMemory& held)
{
    return BytesInUse() + (size_t)HashChunkCount * HashChunkSize <= held.bytesInUse;
}
#endif

// Polls `condition` for up to ten seconds.
bool Eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000 && !condition(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

// A job given up while it runs frees itself after `ended`: its ring goes back
// to the system once its thread has reported.
TEST(HashJob, ReleasedJobEndsOnItsOwn)
{
    LastBuffer = nullptr;
    MemorySource source = {nullptr, 0, 0, kNever, 0, true, 0};
    Recorder recorder;
    HashJobSettings settings = SettingsFor(&source, AllDigestRows, &recorder);
    HashJob* job = StartHashJob(&settings);
    ASSERT_NE(nullptr, job);
    ASSERT_TRUE(Eventually([] { return LastBuffer != nullptr; })) << "the job never read";
    const HeldMemory held = {LastBuffer, BytesInUse()};
    EXPECT_FALSE(RingFreed(held)) << "the ring is gone while the job runs";
    CancelHashJob(job);
    ReleaseHashJob(job);
    {
        std::unique_lock<std::mutex> hold(recorder.lock);
        recorder.changed.wait(hold, [&] { return recorder.endedCalls > 0; });
        EXPECT_EQ(HashJobCancelled, recorder.status);
        EXPECT_EQ(0u, FinishedTotal(recorder));
    }
    EXPECT_TRUE(Eventually([&] { return RingFreed(held); })) << "the released job did not free its ring";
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
