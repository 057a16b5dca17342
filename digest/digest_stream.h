// Any of the algorithms over an input of any length, fed in pieces: start,
// feed chunks of any size, finish. The record belongs to its caller, so each
// thread can run its own; the total is 64-bit, so lengths past 4 GiB give
// the standard results. Results equal the one-shot functions' for the same
// bytes however the input is cut.
#pragma once
#include <stdint.h>
#include "blake2b.h"
#include "blake3.h"
#include "digest.h"

// The rows of DigestTable, in its order: the main window's eleven, then the rest.
enum DigestRow {
    Adler32Row, Crc16Row, Crc16CcittRow, Crc32Row, Crc32bRow,
    Md2Row, Md4Row, Md5Row, Sha0Row, Sha1Row, Sha256Row,
    Sha224Row, Sha384Row, Sha512Row, Blake2bRow, Blake3Row,
};

struct DigestStream {
    uint32_t row;            // of DigestTable
    uint32_t fill;           // bytes waiting in block, less than one block between calls
    uint64_t total;          // bytes fed; the padding carries total * 8 (modulo 2^64)
    uint32_t chain[8];       // chaining values; a checksum's running value is chain[0]
    uint64_t chain64[8];     // SHA-384's and SHA-512's
    uint8_t block[256];      // the partial block (MD2 uses 16 bytes), then the padded end: one or two blocks
    uint32_t schedule[16];   // the schedule ring of SHA-0 and SHA-256
    uint32_t work[8];        // SHA-256's a..h
    uint8_t md2Work[48];     // MD2's X: state, block, state ^ block
    uint8_t md2Checksum[16];
    union {                  // the BLAKE streams keep records of their own
        Blake2bState blake2b;
        Blake3State blake3;
    };
    uint8_t digest[64];      // the message digest, once finished
};

void StartDigestStream(DigestStream* stream, uint32_t row);
void FeedDigestStream(DigestStream* stream, const uint8_t* data, uint32_t length);

// The checksums return their value; the message digests point to stream->digest,
// valid until the stream is started again. Feeding after finishing is not allowed.
DigestResult FinishDigestStream(DigestStream* stream);

// A BLAKE3 stream shares large pieces with the crew's threads; any other row
// ignores it. After the start; the crew must outlive the stream's feeding.
void ShareDigestStream(DigestStream* stream, Blake3Crew* crew);
