// BLAKE2b (RFC 7693), portable: twelve rounds of G over a 4 x 4 matrix of
// 64-bit words, first down the columns, then along the diagonals.
#include "blake2b.h"
#include <string.h>
#include "blake2b_sigma.h"
#include "blocks.h"
#include "bytes.h"
#include "compress_blocks.h"
#include "fast_paths.h"

// The parameter block's first word for an unkeyed 64-byte digest: digest
// length 64, key length 0, fanout 1, depth 1; the rest of it is zero.
static const uint64_t Blake2bParameters = 0x01010000 | Blake2bDigestSize;

// G mixes two message words into one column or diagonal of four words, with the rotations 32, 24,
// 16 and 63 of RFC 7693.
#define BLAKE2B_G(a, b, c, d, x, y)                          \
    {                                                        \
        v[a] += v[b] + (x); v[d] = RotateRight64(v[d] ^ v[a], 32); \
        v[c] += v[d];       v[b] = RotateRight64(v[b] ^ v[c], 24); \
        v[a] += v[b] + (y); v[d] = RotateRight64(v[d] ^ v[a], 16); \
        v[c] += v[d];       v[b] = RotateRight64(v[b] ^ v[c], 63); \
    }

// The lower half of v is the chain and the upper half is the IV, which BLAKE2b shares with
// SHA-512. Only the counter's low word is XORed into v[12], so v[13] keeps the IV. finalFlag goes
// into v[14].
static void CompressPortable(uint64_t chain[8], const uint8_t* block, uint64_t counter, uint64_t finalFlag)
{
    uint64_t m[16], v[16];
    for (int i = 0; i < 16; i++)
        m[i] = LoadLe64(block + 8 * i);
    for (int i = 0; i < 8; i++) {
        v[i] = chain[i];
        v[i + 8] = Sha512Initial[i];
    }
    v[12] ^= counter;
    v[14] ^= finalFlag;
    for (int round = 0; round < Blake2bRounds; round++) {
        // The modulo makes rounds beyond the table's row count reuse its first rows.
        const uint8_t* s = Blake2bSigma[round % Blake2bSigmaRows];
        BLAKE2B_G(0, 4, 8, 12, m[s[0]], m[s[1]])
        BLAKE2B_G(1, 5, 9, 13, m[s[2]], m[s[3]])
        BLAKE2B_G(2, 6, 10, 14, m[s[4]], m[s[5]])
        BLAKE2B_G(3, 7, 11, 15, m[s[6]], m[s[7]])
        BLAKE2B_G(0, 5, 10, 15, m[s[8]], m[s[9]])
        BLAKE2B_G(1, 6, 11, 12, m[s[10]], m[s[11]])
        BLAKE2B_G(2, 7, 8, 13, m[s[12]], m[s[13]])
        BLAKE2B_G(3, 4, 9, 14, m[s[14]], m[s[15]])
    }
    // Feed-forward: both halves of v fold back into the chain.
    for (int i = 0; i < 8; i++)
        chain[i] ^= v[i] ^ v[i + 8];
}

void Blake2bCompressBlocks(uint64_t chain[8], const uint8_t* data, size_t blocks, uint64_t counter,
                           uint64_t finalFlag)
{
    // A fast path chosen for this processor takes the whole call when one is set.
    if (ChosenDigestPaths.blake2b) {
        ChosenDigestPaths.blake2b(chain, data, blocks, counter, finalFlag);
        return;
    }
    // Each block's counter is 128 more than the last; only the call's last block gets finalFlag.
    for (; blocks > 0; blocks--, data += Blake2bBlockSize, counter += Blake2bBlockSize)
        CompressPortable(chain, data, counter, blocks == 1 ? finalFlag : 0);
}

void StartBlake2b(Blake2bState* state)
{
    // The zeroed record is the empty state: fill and total are 0 and the chain is the IV with the
    // parameter word folded into its first word.
    memset(state, 0, sizeof *state);
    memcpy(state->chain, Sha512Initial, sizeof state->chain);
    state->chain[0] ^= Blake2bParameters;
}

void FeedBlake2b(Blake2bState* state, const uint8_t* data, size_t length)
{
    if (length == 0)
        return;
    if (state->fill > 0) {
        size_t room = Blake2bBlockSize - state->fill;
        // Even when this fills the block exactly, it stays buffered, since it may turn out to be
        // the last one.
        if (length <= room) {
            memcpy(state->block + state->fill, data, length);
            state->fill += (uint32_t)length;
            state->total += length;
            return;
        }
        // More input follows the buffered block, so it is not the last.
        memcpy(state->block + state->fill, data, room);
        state->total += room;
        // The counter is the byte count up to and including this block.
        Blake2bCompressBlocks(state->chain, state->block, 1, state->total, 0);
        data += room;
        length -= room;
    }
    // Whole blocks straight from the caller's bytes, all but the one that may be last.
    size_t whole = (length - 1) / Blake2bBlockSize;
    if (whole > 0) {
        // The first block's counter counts that block's own 128 bytes.
        Blake2bCompressBlocks(state->chain, data, whole, state->total + Blake2bBlockSize, 0);
        state->total += whole * Blake2bBlockSize;
        data += whole * Blake2bBlockSize;
        length -= whole * Blake2bBlockSize;
    }
    memcpy(state->block, data, length);
    state->fill = (uint32_t)length;
    state->total += length;
}

void FinishBlake2b(Blake2bState* state, uint8_t digest[Blake2bDigestSize])
{
    // The last block is zero-padded, but its counter stays the true byte count. An empty input
    // compresses one all-zero block with counter 0.
    memset(state->block + state->fill, 0, Blake2bBlockSize - state->fill);
    Blake2bCompressBlocks(state->chain, state->block, 1, state->total, ~(uint64_t)0);
    for (int i = 0; i < 8; i++)
        StoreLe64(digest + 8 * i, state->chain[i]);
    memset(state, 0, sizeof *state);
}

// One shared record and result buffer: the pointer from Blake2bDigest points into Blake2bResult,
// which the next call overwrites.
static Blake2bState Blake2bWork;
static uint8_t Blake2bResult[Blake2bDigestSize];

DigestResult Blake2bDigest(const uint8_t* data, uint32_t length)
{
    StartBlake2b(&Blake2bWork);
    FeedBlake2b(&Blake2bWork, data, length);
    FinishBlake2b(&Blake2bWork, Blake2bResult);
    return DigestPointer(Blake2bResult);
}
