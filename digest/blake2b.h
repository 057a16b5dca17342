// BLAKE2b-512 (RFC 7693), unkeyed: the streaming form on a record that its
// caller owns (the one-shot Blake2bDigest is in digest.h), and the
// compression over whole blocks that the processor's fast paths replace.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { Blake2bBlockSize = 128, Blake2bDigestSize = 64 };

// The last block is compressed with the final flag, and nobody knows which
// block is the last until the input ends: so a full block waits in the record
// until more input comes, and fill is 1..128 once anything was fed.
struct Blake2bState {
    uint64_t chain[8];      // h
    uint64_t total;         // bytes fed: the counter t, whose high word stays zero below 2^64 bytes
    uint32_t fill;
    uint8_t block[Blake2bBlockSize];
};

void StartBlake2b(Blake2bState* state);
void FeedBlake2b(Blake2bState* state, const uint8_t* data, size_t length);
// Writes the digest and wipes the record. Feeding after finishing is not allowed.
void FinishBlake2b(Blake2bState* state, uint8_t digest[Blake2bDigestSize]);

// Compresses `blocks` blocks of 128 bytes. The first block's counter is
// `counter`, each later one's 128 more; `finalFlag` (0, or all ones for the
// last block of the input) goes with the last block of the call.
void Blake2bCompressBlocks(uint64_t chain[8], const uint8_t* data, size_t blocks, uint64_t counter,
                           uint64_t finalFlag);
