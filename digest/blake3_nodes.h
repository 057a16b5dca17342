// BLAKE3's compression and the hashing of many nodes at once, shared by the
// tree (blake3.cpp), the crew and the vector fast paths.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The domain flags of the compression's last word.
static const uint32_t Blake3ChunkStart = 1, Blake3ChunkEnd = 2, Blake3Parent = 4, Blake3Root = 8;

enum { Blake3Rounds = 7, Blake3BlocksPerChunk = 16 };

// The message word order of each round: round 0 takes the words in order,
// and each later round applies the fixed word permutation once more.
struct Blake3Schedule {
    uint8_t word[Blake3Rounds][16];
};

constexpr Blake3Schedule MakeBlake3Schedule()
{
    const uint8_t permutation[16] = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};
    Blake3Schedule schedule = {};
    for (int i = 0; i < 16; i++)
        schedule.word[0][i] = (uint8_t)i;
    for (int r = 1; r < Blake3Rounds; r++)
        for (int i = 0; i < 16; i++)
            schedule.word[r][i] = schedule.word[r - 1][permutation[i]];
    return schedule;
}

static constexpr Blake3Schedule Blake3Order = MakeBlake3Schedule();

// One compression: the chaining value `cv` becomes the first half of the
// output, v[i] ^ v[i + 8]. `block` holds 16 words.
void CompressBlake3(uint32_t cv[8], const uint32_t block[16], uint64_t counter, uint32_t blockLength,
                    uint32_t flags);

// `count` inputs side by side in memory, each `blocks` blocks long (all 64
// bytes): input i's counter is counter + i * counterStep, every block carries
// `flags`, the first also `firstFlags`, the last also `lastFlags`. Input i's
// chaining value goes to out[8 * i]. Whole chunks and parent nodes are both
// this shape.
void HashBlake3Many(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter, uint32_t counterStep,
                    uint32_t flags, uint32_t firstFlags, uint32_t lastFlags, uint32_t* out);

// The portable form, which the vector forms use for what is left over.
void HashBlake3ManyPortable(const uint8_t* data, size_t count, uint32_t blocks, uint64_t counter,
                            uint32_t counterStep, uint32_t flags, uint32_t firstFlags, uint32_t lastFlags,
                            uint32_t* out);

// The chaining value of a whole subtree of `chunks` chunks (a power of two, 1
// or more) that starts at chunk `counter`; not the root.
void HashBlake3Subtree(const uint8_t* data, uint64_t chunks, uint64_t counter, uint32_t cv[8]);

// The parent node over two chaining values; `flags` adds the root's flag.
void JoinBlake3(const uint32_t left[8], const uint32_t right[8], uint32_t flags, uint32_t out[8]);

// The crew's share: `parts` equal subtrees of `partChunks` chunks each, part p
// from chunk counter + p * partChunks, its chaining value into cvs[8 * p].
// The calling thread takes parts too; returns when all are done.
void HashBlake3Parts(struct Blake3Crew* crew, const uint8_t* data, uint32_t parts, uint64_t partChunks,
                     uint64_t counter, uint32_t* cvs);
// How many threads the crew adds to the caller's.
uint32_t Blake3CrewHelpers(const struct Blake3Crew* crew);
