// The streaming form: the checksums chain their cores; the message digests
// gather partial blocks in the record and compress whole blocks straight from
// the caller's bytes through the shared block functions.
#include "digest_stream.h"
#include <string.h>
#include "blocks.h"
#include "compress_blocks.h"

typedef uint32_t (*ChecksumCore)(const uint8_t* data, uint32_t length, uint32_t start);
typedef void (*StreamCompress)(DigestStream* stream, const uint8_t* data, size_t blocks);

static void CompressMd2(DigestStream* s, const uint8_t* data, size_t blocks)
{
    Md2CompressBlocks(s->md2Work, s->md2Checksum, data, blocks);
}
static void CompressMd4(DigestStream* s, const uint8_t* data, size_t blocks) { Md4CompressBlocks(s->chain, data, blocks); }
static void CompressMd5(DigestStream* s, const uint8_t* data, size_t blocks) { Md5CompressBlocks(s->chain, data, blocks); }
static void CompressSha1(DigestStream* s, const uint8_t* data, size_t blocks) { Sha1CompressBlocks(s->chain, data, blocks); }
static void CompressSha0(DigestStream* s, const uint8_t* data, size_t blocks)
{
    Sha0CompressBlocks(s->chain, data, blocks, (uint8_t*)s->schedule);
}
static void CompressSha256(DigestStream* s, const uint8_t* data, size_t blocks)
{
    Sha256CompressBlocks(s->chain, data, blocks, s->schedule, s->work);
}

// How each row streams: a checksum through its core, a message digest
// through its block function, start values and the family it ends by (MD2,
// which carries no length, ends its own way).
struct StreamKind {
    ChecksumCore core;
    uint32_t start;
    StreamCompress compress;
    uint32_t blockSize;
    const uint32_t* initial;
    uint32_t words;          // chaining values, and words of the digest
    const BlockFamily* family;
};

static const StreamKind StreamKinds[DigestCount] = {
    {Adler32Core, Adler32Start, nullptr, 0, nullptr, 0, nullptr},
    {Crc16Core, Crc16Start, nullptr, 0, nullptr, 0, nullptr},
    {Crc16CcittCore, Crc16CcittStart, nullptr, 0, nullptr, 0, nullptr},
    {Crc32Core, Crc32Start, nullptr, 0, nullptr, 0, nullptr},
    {Crc32bCore, Crc32bStart, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, 0, CompressMd2, Md2BlockSize, nullptr, 0, nullptr},
    {nullptr, 0, CompressMd4, BlockSize, MdInitial, 4, &MdFamily},
    {nullptr, 0, CompressMd5, BlockSize, MdInitial, 4, &MdFamily},
    {nullptr, 0, CompressSha0, BlockSize, ShaInitial, 5, &ShaFamily},
    {nullptr, 0, CompressSha1, BlockSize, ShaInitial, 5, &ShaFamily},
    {nullptr, 0, CompressSha256, BlockSize, Sha256Initial, 8, &ShaFamily},
};

void StartDigestStream(DigestStream* stream, uint32_t row)
{
    const StreamKind& kind = StreamKinds[row];
    memset(stream, 0, sizeof *stream);
    stream->row = row;
    stream->chain[0] = kind.start;
    if (kind.initial)
        memcpy(stream->chain, kind.initial, kind.words * sizeof(uint32_t));
}

void FeedDigestStream(DigestStream* stream, const uint8_t* data, uint32_t length)
{
    const StreamKind& kind = StreamKinds[stream->row];
    if (length == 0)
        return;
    stream->total += length;
    if (kind.core) {
        stream->chain[0] = kind.core(data, length, stream->chain[0]);
        return;
    }
    uint32_t size = kind.blockSize;
    if (stream->fill > 0) {
        uint32_t room = size - stream->fill;
        uint32_t n = length < room ? length : room;
        memcpy(stream->block + stream->fill, data, n);
        stream->fill += n;
        data += n;
        length -= n;
        if (stream->fill < size)
            return;
        kind.compress(stream, stream->block, 1);
        stream->fill = 0;
    }
    uint32_t blocks = length / size;
    if (blocks > 0) {
        kind.compress(stream, data, blocks);
        data += blocks * size;
        length -= blocks * size;
    }
    if (length > 0)
        memcpy(stream->block, data, length);
    stream->fill = length;
}

// The digest is the state once the end is compressed.
static void FinishMd2(DigestStream* stream)
{
    Md2FinishBlocks(stream->md2Work, stream->md2Checksum, stream->block, stream->fill);
    memcpy(stream->digest, stream->md2Work, Md2BlockSize);
}

// The padded end is compressed from the block buffer, which has room for two
// blocks; then the chaining values in the family's byte order are the digest.
static void FinishBlocks(DigestStream* stream, const StreamKind& kind)
{
    uint32_t end = PadTail(stream->block, stream->fill, stream->total, *kind.family);
    kind.compress(stream, stream->block, end / kind.blockSize);
    StoreChain(stream->digest, stream->chain, kind.words, kind.family->bigEndian);
}

DigestResult FinishDigestStream(DigestStream* stream)
{
    const StreamKind& kind = StreamKinds[stream->row];
    DigestResult result;
    if (kind.core) {
        result.value = stream->chain[0];
        return result;
    }
    if (stream->row == Md2Row)
        FinishMd2(stream);
    else
        FinishBlocks(stream, kind);
    return DigestPointer(stream->digest);
}
