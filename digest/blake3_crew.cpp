// The crew: helper threads that wait for a piece's parts. The calling thread
// hands out the parts and takes them too, in order, so a helper that the
// system keeps waiting delays nobody: whoever is free takes the next part.
// A part's input is only read; its chaining value is written back under the
// lock, and the caller reads the values only after every part is done.
#include <stdlib.h>
#include <string.h>
#include "blake3.h"
#include "blake3_nodes.h"
#include "job_threads.h"

enum { MaxHelpers = 15 };

struct Blake3Crew {
    JobSync* sync;
    JobThread* threads[MaxHelpers];
    uint32_t helpers;
    bool stopping;
    // The piece being hashed: parts taken so far and parts done.
    const uint8_t* data;
    uint64_t partChunks, counter;
    uint32_t parts, next, done;
    uint32_t* cvs;
};

// With the lock held: takes and hashes parts while there are any, and tells
// the caller when the last is done.
static void TakeParts(Blake3Crew* crew)
{
    while (crew->next < crew->parts) {
        uint32_t part = crew->next++;
        const uint8_t* data = crew->data + part * crew->partChunks * Blake3ChunkSize;
        uint64_t counter = crew->counter + part * crew->partChunks;
        uint64_t chunks = crew->partChunks;
        UnlockJobSync(crew->sync);
        uint32_t cv[8];
        HashBlake3Subtree(data, chunks, counter, cv);
        LockJobSync(crew->sync);
        memcpy(crew->cvs + 8 * part, cv, sizeof cv);
        if (++crew->done == crew->parts)
            WakeJobSignal(crew->sync, SlotFreeSignal);
    }
}

static void RunHelper(void* argument)
{
    Blake3Crew* crew = static_cast<Blake3Crew*>(argument);
    LockJobSync(crew->sync);
    while (!crew->stopping) {
        TakeParts(crew);
        if (!crew->stopping)
            WaitJobSignal(crew->sync, ChunkReadySignal);
    }
    UnlockJobSync(crew->sync);
}

Blake3Crew* StartBlake3Crew(uint32_t helpers)
{
    if (helpers == 0)
        return nullptr;
    Blake3Crew* crew = static_cast<Blake3Crew*>(calloc(1, sizeof(Blake3Crew)));
    if (!crew)
        return nullptr;
    crew->sync = CreateJobSync();
    if (!crew->sync) {
        free(crew);
        return nullptr;
    }
    if (helpers > MaxHelpers)
        helpers = MaxHelpers;
    while (crew->helpers < helpers) {
        JobThread* thread = StartJobThread(RunHelper, crew);
        if (!thread)
            break;
        crew->threads[crew->helpers++] = thread;
    }
    if (crew->helpers == 0) {
        StopBlake3Crew(crew);
        return nullptr;
    }
    return crew;
}

void StopBlake3Crew(Blake3Crew* crew)
{
    LockJobSync(crew->sync);
    crew->stopping = true;
    WakeJobSignal(crew->sync, ChunkReadySignal);
    UnlockJobSync(crew->sync);
    for (uint32_t i = 0; i < crew->helpers; i++)
        JoinJobThread(crew->threads[i]);
    DestroyJobSync(crew->sync);
    free(crew);
}

uint32_t Blake3CrewHelpers(const Blake3Crew* crew)
{
    return crew->helpers;
}

void HashBlake3Parts(Blake3Crew* crew, const uint8_t* data, uint32_t parts, uint64_t partChunks, uint64_t counter,
                     uint32_t* cvs)
{
    LockJobSync(crew->sync);
    crew->data = data;
    crew->partChunks = partChunks;
    crew->counter = counter;
    crew->parts = parts;
    crew->next = 0;
    crew->done = 0;
    crew->cvs = cvs;
    WakeJobSignal(crew->sync, ChunkReadySignal);
    TakeParts(crew);
    while (crew->done < crew->parts)
        WaitJobSignal(crew->sync, SlotFreeSignal);
    crew->parts = 0;
    crew->cvs = nullptr;
    UnlockJobSync(crew->sync);
}
