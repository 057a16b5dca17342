// BLAKE3, unkeyed, 256-bit output: the streaming form on a record that its
// caller owns, and the crew of helper threads that takes parts of large
// inputs to other cores (the one-shot Blake3Digest, in digest.h, brings a
// crew of the process's other processors to a large input).
//
// The input is cut into chunks of 1024 bytes, each hashed on its own; pairs of
// chaining values are joined by parent nodes into a binary tree whose left
// subtrees are whole powers of two chunks. A subtree of many chunks can so be
// hashed anywhere, by vector code over several chunks at once and by several
// threads, and joined in order afterwards.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    Blake3BlockSize = 64,
    Blake3ChunkSize = 1024,
    Blake3DigestSize = 32,
    // Chaining values waiting on the stack: one per set bit of the chunk
    // count (below 2^54 chunks for 2^64 bytes), and one more for the two
    // halves of the subtree pushed last.
    Blake3StackSize = 56,
};

struct Blake3Crew;

// The current chunk keeps its last block uncompressed, and the stack its last
// subtree unjoined, until more input shows that neither ends the input: the
// root node is compressed with a flag of its own.
struct Blake3State {
    uint32_t stack[Blake3StackSize][8];  // chaining values of whole subtrees, left to right
    uint32_t depth;
    uint64_t chunks;         // chunks the stack covers: the current chunk's counter
    uint32_t cv[8];          // the current chunk's chaining value
    uint8_t block[Blake3BlockSize];
    uint32_t fill;           // bytes in block
    uint32_t blocksDone;     // blocks of the current chunk compressed
    Blake3Crew* crew;        // helpers for large pieces, or NULL
};

// The crew, when given, must outlive the stream's use of it; it may be shared
// by streams fed one after the other, never at once.
void StartBlake3(Blake3State* state, Blake3Crew* crew);
void FeedBlake3(Blake3State* state, const uint8_t* data, size_t length);
// Writes the digest and wipes the record. Feeding after finishing is not allowed.
void FinishBlake3(Blake3State* state, uint8_t digest[Blake3DigestSize]);

// Starts up to `helpers` threads (fewer when the system gives fewer); NULL
// when none started or helpers is 0.
Blake3Crew* StartBlake3Crew(uint32_t helpers);
void StopBlake3Crew(Blake3Crew* crew);
