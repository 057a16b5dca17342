// Speed of the digest functions over one large buffer, each beside the peer
// library functions for the same algorithm measured in the same run, so the
// ratios hold however busy the machine is. The buffer is hashed in 1 MiB
// slices, ours and each peer in turn on every slice, and each speed comes from
// its fastest slice: a slice takes milliseconds, so most escape the other
// programs that share the machine. Natively the peers are zlib, nettle,
// OpenSSL's libcrypto, libsodium and libb2; the i686 build has zlib, nettle
// and libsodium. A CRC without a library of its own is set against zlib's
// CRC-32, SHA-0 against SHA-1. No library carries BLAKE3: natively b3sum,
// run on a file of the same bytes, is its peer (below the table).
// Where the processor has the SHA extensions, the last line gives the speed
// that their chain of steps allows one stream.
// Usage: digest_bench [MiB] [repeats]; MHC_CPU_FEATURES_OFF picks our paths.
#include <nettle/md2.h>
#include <nettle/md4.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <sodium.h>
#include <zlib.h>
#ifndef _WIN32
#include <blake2.h>
#include <openssl/evp.h>
#include <unistd.h>
#endif
#include <immintrin.h>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "blake2b.h"
#include "blake3.h"
#include "cpu_features.h"
#include "digest.h"
#include "fast_paths.h"

namespace {

typedef void (*PeerFunction)(const uint8_t* data, uint32_t length);

volatile uint32_t Sink;  // keeps every result alive

#define NETTLE_PEER(name, prefix, digestSize)               \
    void name(const uint8_t* data, uint32_t length)          \
    {                                                        \
        struct prefix##_ctx context;                         \
        uint8_t digest[digestSize];                          \
        prefix##_init(&context);                             \
        prefix##_update(&context, length, data);             \
        prefix##_digest(&context, digestSize, digest);       \
        Sink = Sink + digest[0];                             \
    }
NETTLE_PEER(NettleMd2, md2, MD2_DIGEST_SIZE)
NETTLE_PEER(NettleMd4, md4, MD4_DIGEST_SIZE)
NETTLE_PEER(NettleMd5, md5, MD5_DIGEST_SIZE)
NETTLE_PEER(NettleSha1, sha1, SHA1_DIGEST_SIZE)
NETTLE_PEER(NettleSha256, sha256, SHA256_DIGEST_SIZE)
NETTLE_PEER(NettleSha224, sha224, SHA224_DIGEST_SIZE)
NETTLE_PEER(NettleSha384, sha384, SHA384_DIGEST_SIZE)
NETTLE_PEER(NettleSha512, sha512, SHA512_DIGEST_SIZE)

void SodiumBlake2b(const uint8_t* data, uint32_t length)
{
    uint8_t digest[64];
    crypto_generichash(digest, sizeof digest, data, length, nullptr, 0);
    Sink = Sink + digest[0];
}

void ZlibAdler32(const uint8_t* data, uint32_t length) { Sink = Sink + adler32(1, data, length); }
void ZlibCrc32(const uint8_t* data, uint32_t length)   { Sink = Sink + crc32(0, data, length); }

#ifndef _WIN32
#define OPENSSL_PEER(name, type)                                 \
    void name(const uint8_t* data, uint32_t length)              \
    {                                                            \
        uint8_t digest[EVP_MAX_MD_SIZE];                         \
        unsigned int size = 0;                                   \
        EVP_Digest(data, length, digest, &size, type(), nullptr); \
        Sink = Sink + digest[0];                                 \
    }
OPENSSL_PEER(OpensslMd5, EVP_md5)
OPENSSL_PEER(OpensslSha1, EVP_sha1)
OPENSSL_PEER(OpensslSha256, EVP_sha256)
OPENSSL_PEER(OpensslSha224, EVP_sha224)
OPENSSL_PEER(OpensslSha384, EVP_sha384)
OPENSSL_PEER(OpensslSha512, EVP_sha512)
OPENSSL_PEER(OpensslBlake2b, EVP_blake2b512)

void Libb2Blake2b(const uint8_t* data, uint32_t length)
{
    uint8_t digest[64];
    blake2b(digest, data, nullptr, sizeof digest, length, 0);
    Sink = Sink + digest[0];
}
#endif

struct Peer {
    const char* name;
    PeerFunction function;
};

enum { PeersPerRow = 3, SliceLength = 1 << 20 };

// The peers of each row of the digest table.
#ifndef _WIN32
const Peer Peers[DigestCount][PeersPerRow] = {
    {{"zlib adler32", ZlibAdler32}},   {{"zlib crc32", ZlibCrc32}},
    {{"zlib crc32", ZlibCrc32}},       {{"zlib crc32", ZlibCrc32}},
    {{"zlib crc32", ZlibCrc32}},       {{"nettle md2", NettleMd2}},
    {{"nettle md4", NettleMd4}},       {{"nettle md5", NettleMd5}, {"openssl md5", OpensslMd5}},
    {{"openssl sha1", OpensslSha1}},   {{"nettle sha1", NettleSha1}, {"openssl sha1", OpensslSha1}},
    {{"nettle sha256", NettleSha256}, {"openssl sha256", OpensslSha256}},
};
#else
const Peer Peers[DigestCount][PeersPerRow] = {
    {{"zlib adler32", ZlibAdler32}}, {{"zlib crc32", ZlibCrc32}},   {{"zlib crc32", ZlibCrc32}},
    {{"zlib crc32", ZlibCrc32}},     {{"zlib crc32", ZlibCrc32}},   {{"nettle md2", NettleMd2}},
    {{"nettle md4", NettleMd4}},     {{"nettle md5", NettleMd5}},   {{"nettle sha1", NettleSha1}},
    {{"nettle sha1", NettleSha1}},   {{"nettle sha256", NettleSha256}},
};
#endif

// The algorithms past the digest table's eleven, with their peers.
struct FurtherRow {
    const char* name;
    DigestFunction ours;
    Peer peers[PeersPerRow];
};

const FurtherRow FurtherRows[] = {
#ifndef _WIN32
    {"SHA224", Sha224Digest, {{"nettle sha224", NettleSha224}, {"openssl sha224", OpensslSha224}}},
    {"SHA384", Sha384Digest, {{"nettle sha384", NettleSha384}, {"openssl sha384", OpensslSha384}}},
    {"SHA512", Sha512Digest, {{"nettle sha512", NettleSha512}, {"openssl sha512", OpensslSha512}}},
    {"BLAKE2b", Blake2bDigest, {{"libsodium", SodiumBlake2b}, {"libb2", Libb2Blake2b}, {"openssl", OpensslBlake2b}}},
#else
    {"SHA224", Sha224Digest, {{"nettle sha224", NettleSha224}}},
    {"SHA384", Sha384Digest, {{"nettle sha384", NettleSha384}}},
    {"SHA512", Sha512Digest, {{"nettle sha512", NettleSha512}}},
    {"BLAKE2b", Blake2bDigest, {{"libsodium", SodiumBlake2b}}},
#endif
    {"BLAKE3", Blake3Digest, {}},
};

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double TimeOurs(DigestFunction function, const uint8_t* data, uint32_t length)
{
    double start = Now();
    DigestResult result = function(data, length);
    double seconds = Now() - start;
    Sink = Sink + result.value;
    return seconds;
}

double TimePeer(PeerFunction function, const uint8_t* data, uint32_t length)
{
    double start = Now();
    function(data, length);
    return Now() - start;
}

// One row: ours and each peer in turn on every slice, the fastest slice of
// each, times as if for the whole buffer. Prints the row's lines and returns
// ours; *fastest gets the fastest peer's time (1e30 without one).
double MeasureRow(const char* name, DigestFunction ours, const Peer* peers, const uint8_t* data, uint32_t mebibytes,
                  int repeats, double* fastest)
{
    double oursTime = 1e30, peer[PeersPerRow] = {1e30, 1e30, 1e30};
    for (int r = 0; r < repeats; r++) {
        for (uint32_t slice = 0; slice < mebibytes; slice++) {
            const uint8_t* sliceData = data + (slice << 20);
            double t = TimeOurs(ours, sliceData, SliceLength);
            oursTime = t < oursTime ? t : oursTime;
            for (int p = 0; p < PeersPerRow; p++) {
                if (!peers[p].function)
                    continue;
                t = TimePeer(peers[p].function, sliceData, SliceLength);
                peer[p] = t < peer[p] ? t : peer[p];
            }
        }
    }
    double length = (double)mebibytes * SliceLength;
    oursTime *= mebibytes;
    *fastest = 1e30;
    printf("%-10s %10.1f", name, length / oursTime / 1e6);
    bool first = true;
    for (int p = 0; p < PeersPerRow; p++) {
        if (!peers[p].function)
            continue;
        peer[p] *= mebibytes;
        *fastest = peer[p] < *fastest ? peer[p] : *fastest;
        if (!first)
            printf("%-10s %10s", "", "");
        printf("   %-14s %10.1f %10.2f\n", peers[p].name, length / peer[p] / 1e6, peer[p] / oursTime);
        first = false;
    }
    if (first)
        printf("   %-14s\n", "(no library)");
    return oursTime;
}

#ifndef _WIN32
// b3sum, run on a file of the buffer's bytes from the page cache: the best of
// several runs, less the best run over an empty file (the program's start).
double TimeB3sum(const char* options, const char* file, const char* empty, int runs)
{
    double best = 1e30, start = 1e30;
    for (int r = 0; r < runs; r++) {
        std::string command = std::string("b3sum ") + options + " ";
        double t0 = Now();
        if (system((command + file + " >/dev/null").c_str()) != 0)
            return 0;
        double t1 = Now();
        if (system((command + empty + " >/dev/null").c_str()) != 0)
            return 0;
        double t2 = Now();
        best = t1 - t0 < best ? t1 - t0 : best;
        start = t2 - t1 < start ? t2 - t1 : start;
    }
    return best - start;
}

// BLAKE3 against b3sum: one thread each (ours on the slices as above), then
// ours over the whole buffer with its crew against b3sum's own threads.
void CompareWithB3sum(const uint8_t* data, uint32_t length, double oursOneThread, int repeats)
{
    char file[] = "/tmp/digest_bench.XXXXXX", empty[] = "/tmp/digest_bench_empty.XXXXXX";
    int descriptor = mkstemp(file), emptyDescriptor = mkstemp(empty);
    bool written = descriptor >= 0 && emptyDescriptor >= 0 && write(descriptor, data, length) == (ssize_t)length;
    if (descriptor >= 0)
        close(descriptor);
    if (emptyDescriptor >= 0)
        close(emptyDescriptor);
    int runs = 3 * repeats;
    double oneThread = written ? TimeB3sum("--num-threads 1", file, empty, runs) : 0;
    double threads = written ? TimeB3sum("", file, empty, runs) : 0;
    unlink(file);
    unlink(empty);
    if (oneThread <= 0 || threads <= 0) {
        printf("BLAKE3: b3sum could not be run on a file of the buffer\n");
        return;
    }
    double oursThreads = 1e30;
    for (int r = 0; r < runs; r++) {
        double t = TimeOurs(Blake3Digest, data, length);
        oursThreads = t < oursThreads ? t : oursThreads;
    }
    printf("BLAKE3, one thread: ours %.1f MB/s, b3sum --num-threads 1 on the file %.1f MB/s, ours/peer %.2f\n",
           length / oursOneThread / 1e6, length / oneThread / 1e6, oneThread / oursOneThread);
    printf("BLAKE3, all threads: ours %.1f MB/s (the whole buffer at once), b3sum on the file %.1f MB/s, "
           "ours/peer %.2f (the best of %d runs each; b3sum less its start, timed on an empty file)\n",
           length / oursThreads / 1e6, length / threads / 1e6, threads / oursThreads, runs);
}
#endif

// The fastest one stream of SHA-1 or SHA-256 can go with the SHA
// instructions: each block's four-step (SHA-1) or two-step (SHA-256)
// instructions depend each on the one before, then the chaining add. These
// chains alone, without the message schedule, over as many blocks as the
// buffer has, give the speed that no code using them can pass.
FAST_PATH("sha,sse4.1") double TimeSha1StepChain(size_t blocks)
{
    __m128i abcd = _mm_set1_epi32((int)Sink), words = _mm_set1_epi32(1);
    double start = Now();
    for (size_t b = 0; b < blocks; b++) {
        for (int group = 0; group < 20; group++)
            abcd = _mm_sha1rnds4_epu32(abcd, words, 0);
        abcd = _mm_add_epi32(abcd, words);
    }
    double seconds = Now() - start;
    Sink = Sink + (uint32_t)_mm_cvtsi128_si32(abcd);
    return seconds;
}

FAST_PATH("sha,sse4.1") double TimeSha256StepChain(size_t blocks)
{
    __m128i abef = _mm_set1_epi32((int)Sink), cdgh = abef, words = _mm_set1_epi32(1);
    double start = Now();
    for (size_t b = 0; b < blocks; b++) {
        for (int pair = 0; pair < 16; pair++) {
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
        }
        abef = _mm_add_epi32(abef, words);
    }
    double seconds = Now() - start;
    Sink = Sink + (uint32_t)_mm_cvtsi128_si32(_mm_xor_si128(abef, cdgh));
    return seconds;
}

void PrintShaStepBound(uint32_t length, int repeats)
{
    double sha1 = 1e30, sha256 = 1e30;
    for (int r = 0; r < repeats; r++) {
        for (uint32_t slice = 0; slice < length / SliceLength; slice++) {
            double t = TimeSha1StepChain(SliceLength / 64);
            sha1 = t < sha1 ? t : sha1;
            t = TimeSha256StepChain(SliceLength / 64);
            sha256 = t < sha256 ? t : sha256;
        }
    }
    printf("the SHA instructions' step chains alone, without a schedule (no one stream is faster): "
           "SHA-1 %.1f MB/s, SHA-256 %.1f MB/s\n", SliceLength / sha1 / 1e6, SliceLength / sha256 / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    uint32_t mebibytes = argc > 1 ? (uint32_t)atoi(argv[1]) : 64;
    int repeats = argc > 2 ? atoi(argv[2]) : 1;
    if (mebibytes < 1 || mebibytes > 2048 || repeats < 1) {
        fprintf(stderr, "usage: digest_bench [MiB 1..2048] [repeats]\n");
        return 2;
    }
    // libsodium chooses its own fast paths here.
    if (sodium_init() < 0) {
        fprintf(stderr, "digest_bench: libsodium did not start\n");
        return 1;
    }
    uint32_t length = mebibytes << 20;
    std::vector<uint8_t> buffer(length);
    uint32_t seed = 1;
    for (uint8_t& byte : buffer) {
        seed = seed * 1664525u + 1013904223u;
        byte = (uint8_t)(seed >> 24);
    }
    const uint8_t* data = buffer.data();

    printf("%s build, %u MiB buffer in 1 MiB slices, fastest slice of %d passes, times as if for the "
           "whole buffer; MB = 10^6 bytes; our paths use CPU features 0x%02X\n",
           sizeof(void*) == 4 ? "i686" : "x86-64", mebibytes, repeats, (unsigned)ChosenDigestPaths.features);
    printf("%-10s %10s   %-14s %10s %10s\n", "algorithm", "ours MB/s", "peer", "peer MB/s", "ours/peer");
    double oursTotal = 0, peersTotal = 0, lowestRatio = 1e30;
    for (int i = 0; i < DigestCount; i++) {
        double fastest;
        double ours = MeasureRow(DigestTable[i].name, DigestTable[i].function, Peers[i], data, mebibytes, repeats,
                                 &fastest);
        oursTotal += ours;
        peersTotal += fastest;
        lowestRatio = fastest / ours < lowestRatio ? fastest / ours : lowestRatio;
    }
    printf("all eleven ours: %.2f s; the fastest peer of each: %.2f s; peers' time / ours: %.2f; "
           "lowest ours/fastest peer: %.2f\n", oursTotal, peersTotal, peersTotal / oursTotal, lowestRatio);
    double blake3OneThread = 0;
    for (const FurtherRow& row : FurtherRows) {
        double fastest;
        double ours = MeasureRow(row.name, row.ours, row.peers, data, mebibytes, repeats, &fastest);
        if (row.ours == Blake3Digest)
            blake3OneThread = ours;
    }
#ifndef _WIN32
    CompareWithB3sum(data, length, blake3OneThread, repeats);
#else
    (void)blake3OneThread;
#endif
    if (DetectCpuFeatures() & CpuSha)
        PrintShaStepBound(length, repeats);
    return 0;
}
