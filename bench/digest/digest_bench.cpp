// Speed of the eleven functions over one large buffer, each beside the peer
// library function for the same algorithm measured in the same run, so the
// ratios hold however busy the machine is. Usage: digest_bench [MiB] [repeats]
#include <nettle/md2.h>
#include <nettle/md4.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <zlib.h>
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "digest.h"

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

void ZlibAdler32(const uint8_t* data, uint32_t length) { Sink = Sink + adler32(1, data, length); }
void ZlibCrc32(const uint8_t* data, uint32_t length)   { Sink = Sink + crc32(0, data, length); }

// The peer of each row of the digest table, where there is one.
struct Peer {
    const char* name;
    PeerFunction function;
};

const Peer Peers[DigestCount] = {
    {"zlib adler32", ZlibAdler32}, {nullptr, nullptr}, {nullptr, nullptr}, {"zlib crc32", ZlibCrc32},
    {nullptr, nullptr}, {"nettle md2", NettleMd2}, {"nettle md4", NettleMd4}, {"nettle md5", NettleMd5},
    {nullptr, nullptr}, {"nettle sha1", NettleSha1}, {"nettle sha256", NettleSha256},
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

}  // namespace

int main(int argc, char** argv)
{
    uint32_t mebibytes = argc > 1 ? (uint32_t)atoi(argv[1]) : 64;
    int repeats = argc > 2 ? atoi(argv[2]) : 1;
    if (mebibytes < 1 || mebibytes > 2048 || repeats < 1) {
        fprintf(stderr, "usage: digest_bench [MiB 1..2048] [repeats]\n");
        return 2;
    }
    uint32_t length = mebibytes << 20;
    std::vector<uint8_t> buffer(length);
    uint32_t seed = 1;
    for (uint8_t& byte : buffer) {
        seed = seed * 1664525u + 1013904223u;
        byte = (uint8_t)(seed >> 24);
    }
    const uint8_t* data = buffer.data();

    printf("%s build, %u MiB buffer, best of %d; MB = 10^6 bytes\n",
           sizeof(void*) == 4 ? "i686" : "x86-64", mebibytes, repeats);
    printf("%-10s %10s   %-14s %10s %10s\n", "algorithm", "ours MB/s", "peer", "peer MB/s", "ours/peer");
    double oursTotal = 0, peersTotal = 0;
    for (int i = 0; i < DigestCount; i++) {
        // Ours and the peer alternate, so a slow patch of the machine hits both.
        double ours = 1e30, peer = 1e30;
        for (int r = 0; r < repeats; r++) {
            double t = TimeOurs(DigestTable[i].function, data, length);
            ours = t < ours ? t : ours;
            if (Peers[i].function) {
                t = TimePeer(Peers[i].function, data, length);
                peer = t < peer ? t : peer;
            }
        }
        oursTotal += ours;
        printf("%-10s %10.1f", DigestTable[i].name, length / ours / 1e6);
        if (Peers[i].function) {
            peersTotal += peer;
            printf("   %-14s %10.1f %10.2f\n", Peers[i].name, length / peer / 1e6, peer / ours);
        } else {
            printf("   %-14s\n", "-");
        }
    }
    printf("all eleven ours: %.2f s; the seven peers: %.2f s; peers' time / ours: %.2f\n",
           oursTotal, peersTotal, peersTotal / oursTotal);
    return 0;
}
