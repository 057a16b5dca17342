// Past 4 GiB the byte total no longer fits in 32 bits, and the length that the
// padding carries must still be right: each streamed digest against a peer
// fed the same 1 MiB chunk the same number of times (native build only).
// MD2 carries no length and the checksums none either; SHA-0, which no peer
// carries, pads through the same code as SHA-1, SHA-384 as SHA-512. BLAKE2b's
// counter is a byte count of its own; BLAKE3 counts chunks, and its counter's
// upper word is first used past 4 TiB.
#include <gtest/gtest.h>
#include <nettle/md4.h>
#include <openssl/evp.h>
#include <string>
#include <vector>
#include "digest_stream.h"
#include "digest_test_util.h"

namespace {

const uint32_t kChunk = 1 << 20;
const uint32_t kChunks = 4096;  // 4 GiB
const uint32_t kTail = 77;

std::string StreamOverLongInput(uint32_t row, const std::vector<uint8_t>& chunk)
{
    DigestStream stream;
    StartDigestStream(&stream, row);
    for (uint32_t i = 0; i < kChunks; i++)
        FeedDigestStream(&stream, chunk.data(), kChunk);
    FeedDigestStream(&stream, chunk.data(), kTail);
    EXPECT_EQ((uint64_t)kChunks * kChunk + kTail, stream.total);
    return DigestHex(FinishDigestStream(&stream), DigestTable[row].resultLength);
}

std::string HexOf(const uint8_t* bytes, uint32_t length)
{
    DigestResult result;
    result.bytes = bytes;
    return DigestHex(result, length);
}

std::string NettleMd4OverLongInput(const std::vector<uint8_t>& chunk)
{
    md4_ctx context;
    md4_init(&context);
    for (uint32_t i = 0; i < kChunks; i++)
        md4_update(&context, kChunk, chunk.data());
    md4_update(&context, kTail, chunk.data());
    uint8_t digest[MD4_DIGEST_SIZE];
    md4_digest(&context, MD4_DIGEST_SIZE, digest);
    return HexOf(digest, MD4_DIGEST_SIZE);
}

std::string OpensslOverLongInput(const EVP_MD* type, const std::vector<uint8_t>& chunk)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, type, nullptr);
    for (uint32_t i = 0; i < kChunks; i++)
        EVP_DigestUpdate(context, chunk.data(), kChunk);
    EVP_DigestUpdate(context, chunk.data(), kTail);
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    return HexOf(digest, size);
}

TEST(LongStream, LengthBeyond4GiBAgainstPeers)
{
    std::vector<uint8_t> chunk = NoiseBytes(kChunk, 77);
    EXPECT_EQ(NettleMd4OverLongInput(chunk), StreamOverLongInput(Md4Row, chunk)) << "MD4 against nettle";
    EXPECT_EQ(OpensslOverLongInput(EVP_md5(), chunk), StreamOverLongInput(Md5Row, chunk)) << "MD5 against libcrypto";
    EXPECT_EQ(OpensslOverLongInput(EVP_sha1(), chunk), StreamOverLongInput(Sha1Row, chunk)) << "SHA-1 against libcrypto";
    EXPECT_EQ(OpensslOverLongInput(EVP_sha256(), chunk), StreamOverLongInput(Sha256Row, chunk))
        << "SHA-256 against libcrypto";
    EXPECT_EQ(OpensslOverLongInput(EVP_sha512(), chunk), StreamOverLongInput(Sha512Row, chunk))
        << "SHA-512 against libcrypto";
    EXPECT_EQ(OpensslOverLongInput(EVP_blake2b512(), chunk), StreamOverLongInput(Blake2bRow, chunk))
        << "BLAKE2b against libcrypto";
}

}  // namespace
