// Our results against independent, well-kept libraries on random data of many
// lengths (native build only). SHA-0, which none of them carries, is checked
// against the standard's vectors and the block-boundary table instead.
#include <gtest/gtest.h>
#include <nettle/md2.h>
#include <nettle/md4.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <blake2.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <zlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "digest.h"
#include "digest_test_util.h"

namespace {

// Puts a peer's raw digest bytes into a DigestResult so both sides pass through DigestHex and the
// comparison is a plain string compare.
std::string HexOf(const uint8_t* bytes, uint32_t length)
{
    DigestResult result;
    result.bytes = bytes;
    return DigestHex(result, length);
}

// Checksums come back as a 32-bit value in the result's value field rather than a byte pointer, so
// zlib's return value takes the same path with a length of 4.
std::string ValueHex(uint32_t value, uint32_t length)
{
    DigestResult result;
    result.value = value;
    return DigestHex(result, length);
}

// Expands to one wrapper per nettle algorithm: init, a single update over the whole vector, then
// digest into a stack buffer of the full digest size.
#define NETTLE_PEER(name, prefix, digestSize)                                  \
    std::string name(const std::vector<uint8_t>& data)                   \
    {                                                                    \
        struct prefix##_ctx context;                                     \
        uint8_t digest[digestSize];                                      \
        prefix##_init(&context);                                         \
        prefix##_update(&context, data.size(), data.data());             \
        prefix##_digest(&context, digestSize, digest);                   \
        return HexOf(digest, digestSize);                                \
    }
NETTLE_PEER(NettleMd2, md2, MD2_DIGEST_SIZE)
NETTLE_PEER(NettleMd4, md4, MD4_DIGEST_SIZE)
NETTLE_PEER(NettleMd5, md5, MD5_DIGEST_SIZE)
NETTLE_PEER(NettleSha1, sha1, SHA1_DIGEST_SIZE)
NETTLE_PEER(NettleSha256, sha256, SHA256_DIGEST_SIZE)
NETTLE_PEER(NettleSha224, sha224, SHA224_DIGEST_SIZE)
NETTLE_PEER(NettleSha384, sha384, SHA384_DIGEST_SIZE)
NETTLE_PEER(NettleSha512, sha512, SHA512_DIGEST_SIZE)

std::string Openssl(const EVP_MD* type, const std::vector<uint8_t>& data)
{
    // EVP_MAX_MD_SIZE fits every type; EVP_Digest writes the real length into size (16 for MD5, 64
    // for SHA-512), and only that many bytes are formatted.
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, type, nullptr);
    return HexOf(digest, size);
}

std::string OpensslMd5(const std::vector<uint8_t>& data)    { return Openssl(EVP_md5(), data); }
std::string OpensslSha1(const std::vector<uint8_t>& data)   { return Openssl(EVP_sha1(), data); }
std::string OpensslSha256(const std::vector<uint8_t>& data) { return Openssl(EVP_sha256(), data); }
std::string OpensslSha224(const std::vector<uint8_t>& data) { return Openssl(EVP_sha224(), data); }
std::string OpensslSha384(const std::vector<uint8_t>& data) { return Openssl(EVP_sha384(), data); }
std::string OpensslSha512(const std::vector<uint8_t>& data) { return Openssl(EVP_sha512(), data); }
std::string OpensslBlake2b(const std::vector<uint8_t>& data) { return Openssl(EVP_blake2b512(), data); }

std::string SodiumBlake2b(const std::vector<uint8_t>& data)
{
    uint8_t digest[64];
    // No key and a 64-byte output make this unkeyed BLAKE2b-512; libsodium needs sodium_init
    // first, which each test that uses it asserts.
    crypto_generichash(digest, sizeof digest, data.data(), data.size(), nullptr, 0);
    return HexOf(digest, sizeof digest);
}

std::string Libb2Blake2b(const std::vector<uint8_t>& data)
{
    uint8_t digest[64];
    // libb2 takes output, input, key, output length, input length and key length in that order,
    // unlike libsodium's call above.
    blake2b(digest, data.data(), nullptr, sizeof digest, data.size(), 0);
    return HexOf(digest, sizeof digest);
}
std::string ZlibCrc32(const std::vector<uint8_t>& data)
{
    // A fresh zlib CRC-32 starts from 0, while Adler-32 starts from 1 below.
    return ValueHex(crc32(0, data.data(), data.size()), 4);
}
std::string ZlibAdler32(const std::vector<uint8_t>& data)
{
    return ValueHex(adler32(1, data.data(), data.size()), 4);
}

// length is how many bytes of our result DigestHex formats; theirs already returns formatted text,
// so the two hex strings compare directly.
struct PeerCase {
    const char* peer;
    DigestFunction ours;
    uint32_t length;
    std::string (*theirs)(const std::vector<uint8_t>&);
};

// Most algorithms face two or three peers, so a single peer's disagreement is visible against the
// others.
const PeerCase kPeers[] = {
    {"nettle MD2", Md2Digest, 16, NettleMd2},
    {"nettle MD4", Md4Digest, 16, NettleMd4},
    {"nettle MD5", Md5Digest, 16, NettleMd5},
    {"nettle SHA-1", Sha1Digest, 20, NettleSha1},
    {"nettle SHA-256", Sha256Digest, 32, NettleSha256},
    {"libcrypto MD5", Md5Digest, 16, OpensslMd5},
    {"libcrypto SHA-1", Sha1Digest, 20, OpensslSha1},
    {"libcrypto SHA-256", Sha256Digest, 32, OpensslSha256},
    {"nettle SHA-224", Sha224Digest, 28, NettleSha224},
    {"nettle SHA-384", Sha384Digest, 48, NettleSha384},
    {"nettle SHA-512", Sha512Digest, 64, NettleSha512},
    {"libcrypto SHA-224", Sha224Digest, 28, OpensslSha224},
    {"libcrypto SHA-384", Sha384Digest, 48, OpensslSha384},
    {"libcrypto SHA-512", Sha512Digest, 64, OpensslSha512},
    {"libsodium BLAKE2b", Blake2bDigest, 64, SodiumBlake2b},
    {"libb2 BLAKE2b", Blake2bDigest, 64, Libb2Blake2b},
    {"libcrypto BLAKE2b", Blake2bDigest, 64, OpensslBlake2b},
    {"zlib crc32", Crc32Checksum, 4, ZlibCrc32},
    {"zlib adler32", Adler32Checksum, 4, ZlibAdler32},
};

// failures is shared across calls; every mismatch is counted, but only the first ten are reported,
// keeping a broken algorithm from flooding the log.
void ExpectSameAsPeers(const std::vector<uint8_t>& data, size_t& failures)
{
    for (const PeerCase& p : kPeers) {
        std::string ours = DigestHex(p.ours(data.data(), (uint32_t)data.size()), p.length);
        std::string theirs = p.theirs(data);
        if (ours != theirs && ++failures <= 10)
            ADD_FAILURE() << p.peer << " on " << data.size() << " bytes: ours " << ours << ", theirs " << theirs;
    }
}

// Every length up to three blocks and a bit (two of SHA-512's), so each fill
// level and each tail shape.
TEST(DigestPeers, EveryShortLength)
{
    // The table's libsodium entry is called on every length, so initialisation must succeed before
    // any of them.
    ASSERT_GE(sodium_init(), 0);
    size_t failures = 0;
    // Seeding with the length gives each of the 301 inputs different content.
    for (uint32_t length = 0; length <= 300; length++)
        ExpectSameAsPeers(NoiseBytes(length, length), failures);
    EXPECT_EQ(0u, failures);
}

TEST(DigestPeers, RandomLongerLengths)
{
    ASSERT_GE(sodium_init(), 0);
    size_t failures = 0;
    uint32_t seed = 12345;
    for (int i = 0; i < 40; i++) {
        // With this step, (seed >> 8) % 300000 puts every length between 301 and 300300, starting
        // where EveryShortLength stops.
        seed = seed * 1103515245u + 12345u;
        uint32_t length = 301 + (seed >> 8) % 300000;
        ExpectSameAsPeers(NoiseBytes(length, seed), failures);
    }
    EXPECT_EQ(0u, failures);
}

// Past 2^29 bytes the bit length no longer fits in 32 bits: the high word of
// the length field must carry it. MD2 carries no length and is too slow here.
TEST(DigestPeers, BitLengthBeyond32Bits)
{
    // 2^29 + 77 bytes is 2^32 + 616 bits, so the length field's high word must hold 1 and its low
    // word 616.
    std::vector<uint8_t> data = NoiseBytes((1u << 29) + 77, 4);
    // The size is below 2^32, so the cast to uint32_t keeps the full length.
    EXPECT_EQ(NettleMd4(data), DigestHex(Md4Digest(data.data(), (uint32_t)data.size()), 16));
    EXPECT_EQ(NettleMd5(data), DigestHex(Md5Digest(data.data(), (uint32_t)data.size()), 16));
    EXPECT_EQ(NettleSha1(data), DigestHex(Sha1Digest(data.data(), (uint32_t)data.size()), 20));
    EXPECT_EQ(NettleSha256(data), DigestHex(Sha256Digest(data.data(), (uint32_t)data.size()), 32));
    EXPECT_EQ(NettleSha512(data), DigestHex(Sha512Digest(data.data(), (uint32_t)data.size()), 64));
}

}  // namespace
