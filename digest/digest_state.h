// The static working records of the six message digests. Each digest function
// owns one record, re-initialises it on every call and returns a pointer into
// it; tests read them to check the wipe and that no algorithm touches another's.
#pragma once
#include <stdint.h>

struct Md2State {
    uint8_t work[48];       // X of RFC 1319: state (then the digest), block, state ^ block
    uint8_t checksum[16];
    uint32_t fill;          // bytes gathered in work[16..31]
};

// Between steps every block byte at or past fill is zero, so the final step
// writes only the 0x80 marker and the length.
struct Md4State {
    uint8_t block[64];
    uint32_t total;         // bytes taken in, modulo 2^32
    uint32_t fill;
    uint32_t chain[4];      // A B C D; little-endian bytes after the final step: the digest
};

struct Md5State {
    uint8_t block[64];
    uint32_t chain[4];
    uint32_t total;
    uint32_t fill;
};

// Wiped except the digest at the end of every call. The first half of the tail
// buffer doubles as the 16-word schedule ring (native word order).
struct Sha0State {
    uint8_t tail[128];      // last partial block, padding and length: one or two blocks
    uint32_t chain[5];
    uint32_t total;
    uint32_t remaining;     // bytes not yet compressed from the current source
    uint32_t tailPending;   // all ones until the tail is built
    uint8_t digest[20];
};

struct Sha1State {
    uint8_t block[64];
    uint32_t total;
    uint32_t fill;
    uint32_t chain[5];      // H0..H4; big-endian bytes after the final step: the digest
};

// Wiped except the digest at the end of every call.
struct Sha256State {
    uint8_t tail[128];
    uint32_t chain[8];
    uint32_t work[8];       // a..h after the last compression, roles back where they started
    uint32_t schedule[16];  // ring: word t in slot t mod 16
    uint32_t total;
    uint32_t tailPending;
    uint32_t remaining;
    uint8_t digest[32];
};

// SHA-384 and SHA-512, wiped except the digest at the end of every call; the
// tail holds two 128-byte blocks.
struct Sha512State {
    uint8_t tail[2 * 128];
    uint64_t chain[8];
    uint32_t total;
    uint32_t tailPending;
    uint32_t remaining;
    uint8_t digest[64];     // SHA-384's is the first 48 bytes
};

extern Md2State Md2Work;
extern Md4State Md4Work;
extern Md5State Md5Work;
extern Sha0State Sha0Work;
extern Sha1State Sha1Work;
extern Sha256State Sha256Work;
extern Sha256State Sha224Work;   // SHA-224's digest is the first 28 bytes
extern Sha512State Sha384Work;
extern Sha512State Sha512Work;
