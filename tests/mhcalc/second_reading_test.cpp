// A real file that MD2 reads a second time, changed on the disk between the
// two readings: MD2 never gives a result over bytes other than those the
// first reading hashed. Each change is made once the ten others have their
// results, while MD2's own reading is held back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "digest.h"
#include "digest_stream.h"
#include "hash_job.h"
#include "read_input.h"

namespace {

// The file as mhcalc opens it, and a gate before MD2's reads again.
struct GatedFile {
    // The one open input that every read, re-read and change check goes through; it stays open
    // while the change is made, so a rename over the path leaves it on the bytes that were read
    // first.
    InputFile file;
    std::mutex lock;
    std::condition_variable changed;
    // The gate: ReadAgain blocks until the test sets this after making the change, and readsAgain
    // counts the re-reads that got through, so the test can tell MD2 did read a second time.
    bool open = false;
    uint32_t readsAgain = 0;
    // Results as they come, and the end.
    std::string result[DigestCount];
    // Counts OnFinished calls; the test waits for DigestCount - 1 of them, every row but MD2.
    uint32_t results = 0;
    bool ended = false;
    // Holds HashJobCompleted only until OnEnded writes the job's real final status.
    HashJobStatus status = HashJobCompleted;
};

// First-pass reads are not gated, so every digest, MD2 included, can make its first reading
// freely.
int64_t Read(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    return ReadInputChunk(&static_cast<GatedFile*>(source)->file, buffer, capacity, error);
}

// Every reading by offset waits here, so MD2's second reading cannot start before the file is
// changed; the count goes up under the lock before the read itself.
int64_t ReadAgain(void* source, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    GatedFile* gated = static_cast<GatedFile*>(source);
    {
        std::unique_lock<std::mutex> hold(gated->lock);
        // The predicate keeps the wait closed through wakeups that are not the gate opening, such
        // as the notify_all from OnFinished and OnEnded.
        gated->changed.wait(hold, [&] { return gated->open; });
        gated->readsAgain++;
    }
    return ReadInputChunkAt(&gated->file, offset, buffer, capacity, error);
}

// The job asks this whether the open file still matches it; in the cases expecting no MD2 result,
// the change has to be seen through this call or through the re-read bytes.
bool Unchanged(void* source) { return InputUnchanged(&static_cast<GatedFile*>(source)->file); }

void OnProgress(void*, uint32_t, uint64_t) {}

// Stores one row's hex under the lock and wakes the test, whose wait counts these results.
void OnFinished(void* context, uint32_t row, const char* hex)
{
    GatedFile* gated = static_cast<GatedFile*>(context);
    std::lock_guard<std::mutex> hold(gated->lock);
    gated->result[row] = hex;
    gated->results++;
    gated->changed.notify_all();
}

// Also wakes the test so its wait ends if the job stops before DigestCount - 1 results arrive.
void OnEnded(void* context, HashJobStatus status, uint32_t)
{
    GatedFile* gated = static_cast<GatedFile*>(context);
    std::lock_guard<std::mutex> hold(gated->lock);
    gated->status = status;
    gated->ended = true;
    gated->changed.notify_all();
}

// Each byte is the top byte of a linear congruential step, so a seed always gives the same bytes:
// seed 1 makes the original, 2 and 3 the content that replaces part or all of it.
std::vector<uint8_t> Noise(size_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* out = fopen(path.c_str(), "wb");
    // A failed ASSERT here returns only from WriteAll, and the calling test goes on.
    ASSERT_NE(nullptr, out) << path;
    ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), out));
    fclose(out);
}

// The reference digest for a row, from a single call over the whole buffer, which each row's
// result from the job must equal.
std::string Hex(uint32_t row, const std::vector<uint8_t>& bytes)
{
    char hex[LongestDigestHex + 1];
    FormatDigestHex(DigestTable[row].function(bytes.data(), uint32_t(bytes.size())), DigestTable[row].resultLength,
                    hex);
    return hex;
}

struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path)> change;
    bool md2Result;   // false: the change is seen and MD2 gives none
};

TEST(SecondReading, FileChangedBetweenTheReadings)
{
    // Past the ring of chunks, so MD2 has more to read again than the ring keeps.
    const size_t size = size_t(HashChunkSize) * HashChunkCount * 2 + 4321;
    const std::vector<uint8_t> original = Noise(size, 1);
    const std::string folder = BUILD_ROOT "/tests/mhcalc";
    const std::string path = folder + "/second-reading.bin";
    const ChangeCase cases[] = {
        {"rewritten in place, same size",
         [](const std::string& file) {
             int fd = open(file.c_str(), O_WRONLY);
             std::vector<uint8_t> other = Noise(HashChunkSize, 2);
             // Overwrites the fourth chunk, bytes 3 x HashChunkSize up to 4 x HashChunkSize, so
             // the size stays the same and only the content differs.
             EXPECT_EQ(ssize_t(other.size()), pwrite(fd, other.data(), other.size(), 3 * HashChunkSize));
             close(fd);
         },
         false},
        {"cut short", [](const std::string& file) { EXPECT_EQ(0, truncate(file.c_str(), 5 * HashChunkSize)); },
         false},
        {"grown",
         [](const std::string& file) {
             FILE* out = fopen(file.c_str(), "ab");
             fputs("more", out);
             fclose(out);
         },
         false},
        {"only its modification time moved",
         [](const std::string& file) {
             // Sets the access time back to what it was and the modification time 100 seconds
             // earlier, leaving the size and the bytes untouched.
             struct stat info;
             ASSERT_EQ(0, stat(file.c_str(), &info));
             timespec times[2] = {info.st_atim, info.st_mtim};
             times[1].tv_sec -= 100;
             EXPECT_EQ(0, utimensat(AT_FDCWD, file.c_str(), times, 0));
         },
         false},
        // The open file stays the one read first: MD2 hashes the same bytes again.
        {"replaced by another file under its name",
         [&](const std::string& file) {
             std::string other = folder + "/second-reading-other.bin";
             WriteAll(other, Noise(size, 3));
             // The rename puts a new file under the path; the descriptor held in gated.file still
             // refers to the file it opened.
             EXPECT_EQ(0, rename(other.c_str(), file.c_str()));
         },
         true},
    };
    std::vector<std::string> expected(DigestCount);
    for (uint32_t row = 0; row < DigestCount; row++)
        expected[row] = Hex(row, original);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path, original);
        GatedFile gated;
        int error = 0;
        ASSERT_TRUE(OpenInput(path.c_str(), false, &gated.file, &error)) << error;
        ASSERT_TRUE(gated.file.regular);
        HashJobSettings settings = {};
        settings.read = Read;
        settings.readAt = ReadAgain;
        settings.unchanged = Unchanged;
        settings.source = &gated;
        // The size seen at opening, so a file that has shrunk or grown can be told apart from it.
        settings.expectedSize = gated.file.size;
        settings.rows = AllDigestRows;
        settings.listener = {&gated, OnProgress, OnFinished, OnEnded};
        HashJob* job = StartHashJob(&settings);
        ASSERT_NE(nullptr, job);
        bool othersFirst;
        {
            std::unique_lock<std::mutex> hold(gated.lock);
            // True only when the wait saw DigestCount - 1 results before 60 seconds passed, the
            // job had not ended, and MD2 had no result yet, which means MD2 was held at the gate.
            othersFirst = gated.changed.wait_for(hold, std::chrono::seconds(60),
                                                 [&] { return gated.results == DigestCount - 1 || gated.ended; }) &&
                          !gated.ended && gated.result[Md2Row].empty();
        }
        // Made while MD2 waits in ReadAgain and every other row already has its result.
        c.change(path);
        {
            std::lock_guard<std::mutex> hold(gated.lock);
            gated.open = true;
            gated.changed.notify_all();
        }
        // The job must end before CloseInput, because its readers still use gated.file until then.
        WaitHashJob(job);
        CloseInput(&gated.file);
        EXPECT_TRUE(othersFirst) << "the others did not end before MD2 read again";
        EXPECT_GT(gated.readsAgain, 0u);
        EXPECT_EQ(c.md2Result ? HashJobCompleted : HashJobInputChanged, gated.status);
        for (uint32_t row = 0; row < DigestCount; row++) {
            // Every row but MD2 finished before the change, so it must equal the digest of the
            // original; MD2 must stay empty whenever the change is seen.
            bool none = row == Md2Row && !c.md2Result;
            EXPECT_EQ(none ? "" : expected[row], gated.result[row]) << DigestTable[row].name;
        }
    }
    unlink(path.c_str());
}

}  // namespace
