// BLAKE3's tree and stream. Chaining values are kept as words in the
// machine's order and given to the compression as block bytes: the x86
// targets this library is built for are little-endian, as the format is.
#include "blake3.h"
#include <string.h>
#include "blake3_nodes.h"
#include "blocks.h"
#include "bytes.h"
#include "compress_blocks.h"
#include "fast_paths.h"
#include "job_threads.h"

enum {
    // Chunks hashed, then joined, in one batch: their chaining values fit a
    // small buffer on the stack, and the vector code gets full batches.
    GroupChunks = 64,
    // The crew takes a piece in parts of this many chunks (fewer when the
    // piece is small, but never under MinPartChunks): many more parts than
    // threads, so a thread that the system keeps waiting holds up at most
    // one small part, while the others take the rest. Smaller parts would cost
    // more in handing out than they save.
    PartChunks = 256,
    MinPartChunks = 128,
    MaxParts = 64,
};

// The one-shot function hands inputs of this size and more to a crew.
static const uint32_t CrewInputSize = 1u << 21;

#define BLAKE3_G(a, b, c, d, x, y)                                   \
    {                                                                \
        v[a] += v[b] + (x); v[d] = RotateRight(v[d] ^ v[a], 16);     \
        v[c] += v[d];       v[b] = RotateRight(v[b] ^ v[c], 12);     \
        v[a] += v[b] + (y); v[d] = RotateRight(v[d] ^ v[a], 8);      \
        v[c] += v[d];       v[b] = RotateRight(v[b] ^ v[c], 7);      \
    }

void CompressBlake3(uint32_t cv[8], const uint32_t block[16], uint64_t counter, uint32_t blockLength,
                    uint32_t flags)
{
    uint32_t v[16] = {cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7],
                      Sha256Initial[0], Sha256Initial[1], Sha256Initial[2], Sha256Initial[3],
                      (uint32_t)counter, (uint32_t)(counter >> 32), blockLength, flags};
    for (int round = 0; round < Blake3Rounds; round++) {
        const uint8_t* s = Blake3Order.word[round];
        BLAKE3_G(0, 4, 8, 12, block[s[0]], block[s[1]])
        BLAKE3_G(1, 5, 9, 13, block[s[2]], block[s[3]])
        BLAKE3_G(2, 6, 10, 14, block[s[4]], block[s[5]])
        BLAKE3_G(3, 7, 11, 15, block[s[6]], block[s[7]])
        BLAKE3_G(0, 5, 10, 15, block[s[8]], block[s[9]])
        BLAKE3_G(1, 6, 11, 12, block[s[10]], block[s[11]])
        BLAKE3_G(2, 7, 8, 13, block[s[12]], block[s[13]])
        BLAKE3_G(3, 4, 9, 14, block[s[14]], block[s[15]])
    }
    for (int i = 0; i < 8; i++)
        cv[i] = v[i] ^ v[i + 8];
}

static void LoadBlockWords(const uint8_t* bytes, uint32_t words[16])
{
    for (int i = 0; i < 16; i++)
        words[i] = LoadLe32(bytes + 4 * i);
}

void HashBlake3ManyPortable(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter,
                            uint32_t counterStep, uint32_t flags, uint32_t firstFlags, uint32_t lastFlags,
                            uint32_t* out)
{
    for (; count > 0; count--, counter += counterStep, out += 8) {
        uint32_t cv[8];
        memcpy(cv, Sha256Initial, sizeof cv);
        for (uint32_t b = 0; b < blocks; b++, data += Blake3BlockSize) {
            uint32_t words[16];
            LoadBlockWords(data, words);
            uint32_t blockFlags = flags | (b == 0 ? firstFlags : 0) | (b + 1 == blocks ? lastFlags : 0);
            CompressBlake3(cv, words, counter, Blake3BlockSize, blockFlags);
        }
        memcpy(out, cv, sizeof cv);
    }
}

void HashBlake3Many(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter, uint32_t counterStep,
                    uint32_t flags, uint32_t firstFlags, uint32_t lastFlags, uint32_t* out)
{
    Blake3ManyPath path = ChosenDigestPaths.blake3 ? ChosenDigestPaths.blake3 : HashBlake3ManyPortable;
    path(data, count, blocks, counter, counterStep, flags, firstFlags, lastFlags, out);
}

void JoinBlake3(const uint32_t left[8], const uint32_t right[8], uint32_t flags, uint32_t out[8])
{
    uint32_t block[16];
    memcpy(block, left, 8 * sizeof(uint32_t));
    memcpy(block + 8, right, 8 * sizeof(uint32_t));
    memcpy(out, Sha256Initial, 8 * sizeof(uint32_t));
    CompressBlake3(out, block, 0, Blake3BlockSize, Blake3Parent | flags);
}

// Joins `count` (a power of two) chaining values into one, in place: parent i
// reads values 2i and 2i + 1 and writes value i, at or before what it read.
static void JoinAll(uint32_t* cvs, size_t count)
{
    for (; count > 1; count /= 2)
        HashBlake3Many((const uint8_t*)cvs, count / 2, 1, 0, 0, Blake3Parent, 0, 0, cvs);
}

void HashBlake3Subtree(const uint8_t* data, uint64_t chunks, uint64_t counter, uint32_t cv[8])
{
    if (chunks <= GroupChunks) {
        uint32_t cvs[GroupChunks * 8];
        HashBlake3Many(data, (size_t)chunks, Blake3BlocksPerChunk, counter, 1, 0, Blake3ChunkStart,
                       Blake3ChunkEnd, cvs);
        JoinAll(cvs, (size_t)chunks);
        memcpy(cv, cvs, 8 * sizeof(uint32_t));
        return;
    }
    uint64_t half = chunks / 2;
    uint32_t left[8], right[8];
    HashBlake3Subtree(data, half, counter, left);
    HashBlake3Subtree(data + half * Blake3ChunkSize, half, counter + half, right);
    JoinBlake3(left, right, 0, cv);
}

// The two halves of a subtree of `chunks` chunks (2 or more), on the crew's
// threads too when there is one and the halves are large enough to share.
static void HashHalves(Blake3Crew* crew, const uint8_t* data, uint64_t chunks, uint64_t counter,
                       uint32_t halves[2][8])
{
    uint64_t half = chunks / 2;
    if (!crew || half < MinPartChunks) {
        HashBlake3Subtree(data, half, counter, halves[0]);
        HashBlake3Subtree(data + half * Blake3ChunkSize, half, counter + half, halves[1]);
        return;
    }
    uint64_t parts = chunks / PartChunks;
    parts = parts < 2 ? 2 : parts > uint64_t(MaxParts) ? uint64_t(MaxParts) : parts;
    uint32_t cvs[MaxParts * 8];
    HashBlake3Parts(crew, data, (uint32_t)parts, chunks / parts, counter, cvs);
    JoinAll(cvs, parts / 2);
    JoinAll(cvs + 8 * (parts / 2), parts / 2);
    memcpy(halves[0], cvs, sizeof halves[0]);
    memcpy(halves[1], cvs + 8 * (parts / 2), sizeof halves[1]);
}

static uint32_t CountBits(uint64_t x)
{
    uint32_t count = 0;
    for (; x != 0; x &= x - 1)
        count++;
    return count;
}

// Once input follows the stack's subtrees, none of them ends the input: joins
// them until the stack holds one value per set bit of the chunk count,
// largest first.
static void JoinCompleteSubtrees(Blake3State* state)
{
    while (state->depth > CountBits(state->chunks)) {
        state->depth--;
        uint32_t* left = state->stack[state->depth - 1];
        JoinBlake3(left, state->stack[state->depth], 0, left);
    }
}

static void Push(Blake3State* state, const uint32_t cv[8], uint64_t chunks)
{
    JoinCompleteSubtrees(state);
    memcpy(state->stack[state->depth++], cv, 8 * sizeof(uint32_t));
    state->chunks += chunks;
}

static void StartChunk(Blake3State* state)
{
    memcpy(state->cv, Sha256Initial, sizeof state->cv);
    state->fill = 0;
    state->blocksDone = 0;
}

static uint32_t ChunkBlockFlags(const Blake3State* state)
{
    return state->blocksDone == 0 ? Blake3ChunkStart : 0;
}

// Compresses the full block of the current chunk; more of the chunk follows.
static void CompressChunkBlock(Blake3State* state)
{
    uint32_t words[16];
    LoadBlockWords(state->block, words);
    CompressBlake3(state->cv, words, state->chunks, Blake3BlockSize, ChunkBlockFlags(state));
    state->blocksDone++;
    state->fill = 0;
}

// The chaining value of the current chunk from its last block: into cv, with
// `flags` added (the root's, when nothing else was fed).
static void EndChunk(Blake3State* state, uint32_t flags, uint32_t cv[8])
{
    uint32_t words[16];
    memset(state->block + state->fill, 0, Blake3BlockSize - state->fill);
    LoadBlockWords(state->block, words);
    memcpy(cv, state->cv, sizeof state->cv);
    CompressBlake3(cv, words, state->chunks, state->fill, ChunkBlockFlags(state) | Blake3ChunkEnd | flags);
}

// At a chunk boundary with more than a chunk to go: the largest whole subtree
// that the chunk count allows. A single chunk is pushed only with input after
// it, since its own compression would carry the root's flag; a larger subtree
// is pushed as its two halves, which stay apart until more input comes.
static size_t PushSubtree(Blake3State* state, const uint8_t* data, size_t length)
{
    uint64_t chunks = 1;
    while (chunks * 2 <= length / Blake3ChunkSize && (state->chunks & (chunks * 2 - 1)) == 0)
        chunks *= 2;
    if (chunks == 1) {
        uint32_t cv[8];
        HashBlake3Many(data, 1, Blake3BlocksPerChunk, state->chunks, 1, 0, Blake3ChunkStart, Blake3ChunkEnd, cv);
        Push(state, cv, 1);
        return Blake3ChunkSize;
    }
    uint32_t halves[2][8];
    HashHalves(state->crew, data, chunks, state->chunks, halves);
    Push(state, halves[0], chunks / 2);
    Push(state, halves[1], chunks / 2);
    return (size_t)chunks * Blake3ChunkSize;
}

void StartBlake3(Blake3State* state, Blake3Crew* crew)
{
    memset(state, 0, sizeof *state);
    state->crew = crew;
    StartChunk(state);
}

void FeedBlake3(Blake3State* state, const uint8_t* data, size_t length)
{
    while (length > 0) {
        bool chunkEmpty = state->fill == 0 && state->blocksDone == 0;
        if (chunkEmpty && length > Blake3ChunkSize) {
            size_t taken = PushSubtree(state, data, length);
            data += taken;
            length -= taken;
            continue;
        }
        if (state->fill == Blake3BlockSize) {
            if (state->blocksDone + 1 < Blake3BlocksPerChunk) {
                CompressChunkBlock(state);
            } else {
                uint32_t cv[8];
                EndChunk(state, 0, cv);
                Push(state, cv, 1);
                StartChunk(state);
                continue;
            }
        }
        size_t take = Blake3BlockSize - state->fill;
        if (take > length)
            take = length;
        memcpy(state->block + state->fill, data, take);
        state->fill += (uint32_t)take;
        data += take;
        length -= take;
    }
}

void FinishBlake3(Blake3State* state, uint8_t digest[Blake3DigestSize])
{
    // The last node is the current chunk, or when the input ended with a
    // pushed subtree, that subtree's right half. Then each value on the stack
    // is the left child of a parent over everything after it.
    uint32_t cv[8];
    bool chunkEmpty = state->fill == 0 && state->blocksDone == 0;
    if (!chunkEmpty || state->depth == 0) {
        JoinCompleteSubtrees(state);
        EndChunk(state, state->depth == 0 ? Blake3Root : 0, cv);
    } else {
        memcpy(cv, state->stack[--state->depth], sizeof cv);
    }
    while (state->depth > 0) {
        state->depth--;
        JoinBlake3(state->stack[state->depth], cv, state->depth == 0 ? Blake3Root : 0, cv);
    }
    for (int i = 0; i < 8; i++)
        StoreLe32(digest + 4 * i, cv[i]);
    memset(state, 0, sizeof *state);
}

static Blake3State Blake3Work;
static uint8_t Blake3Result[Blake3DigestSize];

DigestResult Blake3Digest(const uint8_t* data, uint32_t length)
{
    Blake3Crew* crew = length >= CrewInputSize ? StartBlake3Crew(CountJobProcessors() - 1) : nullptr;
    StartBlake3(&Blake3Work, crew);
    FeedBlake3(&Blake3Work, data, length);
    FinishBlake3(&Blake3Work, Blake3Result);
    if (crew)
        StopBlake3Crew(crew);
    return DigestPointer(Blake3Result);
}
