// The streaming form: the checksums chain their cores; the message digests
// gather partial blocks in the record and compress whole blocks straight from
// the caller's bytes through the shared block functions.
#include "digest_stream.h"
#include <string.h>
#include "blocks.h"
#include "compress_blocks.h"

// Same shape as the Core functions. Passing the previous result as start chains the pieces.
typedef uint32_t (*ChecksumCore)(const uint8_t* data, uint32_t length, uint32_t start);
// Compresses a whole number of blocks; the stream gives access to whichever state fields the row
// uses.
typedef void (*StreamCompress)(DigestStream* stream, const uint8_t* data, size_t blocks);

static void CompressMd2(DigestStream* s, const uint8_t* data, size_t blocks)
{
    // MD2's state lives in md2Work and md2Checksum, not in chain.
    Md2CompressBlocks(s->md2Work, s->md2Checksum, data, blocks);
}
static void CompressMd4(DigestStream* s, const uint8_t* data, size_t blocks) { Md4CompressBlocks(s->chain, data, blocks); }
static void CompressMd5(DigestStream* s, const uint8_t* data, size_t blocks) { Md5CompressBlocks(s->chain, data, blocks); }
static void CompressSha1(DigestStream* s, const uint8_t* data, size_t blocks) { Sha1CompressBlocks(s->chain, data, blocks); }
static void CompressSha0(DigestStream* s, const uint8_t* data, size_t blocks)
{
    // The 16-word schedule ring is passed as 64 bytes of scratch.
    Sha0CompressBlocks(s->chain, data, blocks, (uint8_t*)s->schedule);
}
static void CompressSha256(DigestStream* s, const uint8_t* data, size_t blocks)
{
    // SHA-256 and SHA-224 share this function; they differ only in initial values.
    Sha256CompressBlocks(s->chain, data, blocks, s->schedule, s->work);
}
static void CompressSha512(DigestStream* s, const uint8_t* data, size_t blocks)
{
    Sha512CompressBlocks(s->chain64, data, blocks);
}

// BLAKE2b and BLAKE3 gather, pad and end in records of their own.
struct OwnStream {
    // Called after the stream has been zeroed. feed never sees length 0, because FeedDigestStream
    // returns early.
    void (*start)(DigestStream* stream);
    void (*feed)(DigestStream* stream, const uint8_t* data, uint32_t length);
    void (*finish)(DigestStream* stream);
};

static void StartBlake2bRow(DigestStream* s) { StartBlake2b(&s->blake2b); }
static void FeedBlake2bRow(DigestStream* s, const uint8_t* data, uint32_t length) { FeedBlake2b(&s->blake2b, data, length); }
static void FinishBlake2bRow(DigestStream* s) { FinishBlake2b(&s->blake2b, s->digest); }
// ShareDigestStream can set blake3.crew after this.
static void StartBlake3Row(DigestStream* s) { StartBlake3(&s->blake3, nullptr); }
static void FeedBlake3Row(DigestStream* s, const uint8_t* data, uint32_t length) { FeedBlake3(&s->blake3, data, length); }
static void FinishBlake3Row(DigestStream* s) { FinishBlake3(&s->blake3, s->digest); }

static const OwnStream Blake2bStream = {StartBlake2bRow, FeedBlake2bRow, FinishBlake2bRow};
static const OwnStream Blake3Stream = {StartBlake3Row, FeedBlake3Row, FinishBlake3Row};

// How each row streams: a checksum through its core, a message digest
// through its block function, start values (32- or 64-bit words) and the
// family it ends by (MD2, which carries no length, ends its own way), or
// through a record of its own.
struct StreamKind {
    ChecksumCore core;
    uint32_t start;
    StreamCompress compress;
    uint32_t blockSize;
    const uint32_t* initial;
    const uint64_t* initial64;
    uint32_t words;          // chaining values, and words of the digest
    const BlockFamily* family;
    const OwnStream* own;
};

// The rows must follow the DigestRow order. Checksums set only core and start. MD2 has no family
// and ends through FinishMd2. The BLAKE rows set only own.
static const StreamKind StreamKinds[AlgorithmCount] = {
    {Adler32Core, Adler32Start, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Crc16Core, Crc16Start, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Crc16CcittCore, Crc16CcittStart, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Crc32Core, Crc32Start, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Crc32bCore, Crc32bStart, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {nullptr, 0, CompressMd2, Md2BlockSize, nullptr, nullptr, 0, nullptr, nullptr},
    {nullptr, 0, CompressMd4, BlockSize, MdInitial, nullptr, 4, &MdFamily, nullptr},
    {nullptr, 0, CompressMd5, BlockSize, MdInitial, nullptr, 4, &MdFamily, nullptr},
    {nullptr, 0, CompressSha0, BlockSize, ShaInitial, nullptr, 5, &ShaFamily, nullptr},
    {nullptr, 0, CompressSha1, BlockSize, ShaInitial, nullptr, 5, &ShaFamily, nullptr},
    {nullptr, 0, CompressSha256, BlockSize, Sha256Initial, nullptr, 8, &ShaFamily, nullptr},
    {nullptr, 0, CompressSha256, BlockSize, Sha224Initial, nullptr, 8, &ShaFamily, nullptr},
    {nullptr, 0, CompressSha512, Sha512BlockSize, nullptr, Sha384Initial, 8, &Sha512Family, nullptr},
    {nullptr, 0, CompressSha512, Sha512BlockSize, nullptr, Sha512Initial, 8, &Sha512Family, nullptr},
    {nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, &Blake2bStream},
    {nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, &Blake3Stream},
};

void StartDigestStream(DigestStream* stream, uint32_t row)
{
    const StreamKind& kind = StreamKinds[row];
    // Zeroes fill, total and the BLAKE union before any start value is written.
    memset(stream, 0, sizeof *stream);
    stream->row = row;
    // A checksum's start value. For block digests this is 0 and is overwritten by the copy just
    // below.
    stream->chain[0] = kind.start;
    if (kind.initial)
        memcpy(stream->chain, kind.initial, kind.words * sizeof(uint32_t));
    if (kind.initial64)
        memcpy(stream->chain64, kind.initial64, kind.words * sizeof(uint64_t));
    if (kind.own)
        kind.own->start(stream);
}

void FeedDigestStream(DigestStream* stream, const uint8_t* data, uint32_t length)
{
    const StreamKind& kind = StreamKinds[stream->row];
    // Leaves the stream unchanged and never reads data, so a null pointer with length 0 is
    // allowed.
    if (length == 0)
        return;
    stream->total += length;
    if (kind.core) {
        // For example, feeding "ab" and then "c" passes the value for "ab" as the start for "c".
        stream->chain[0] = kind.core(data, length, stream->chain[0]);
        return;
    }
    if (kind.own) {
        kind.own->feed(stream, data, length);
        return;
    }
    uint32_t size = kind.blockSize;
    // Tops up the partial block first. If it is still short, the call returns, keeping fill below
    // one block. For example, with size 64, fill 60 and length 10: 4 bytes fill the block, it is
    // compressed, and 6 bytes remain.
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
    // Whole blocks are compressed straight from the caller's bytes, with no copy.
    uint32_t blocks = length / size;
    if (blocks > 0) {
        kind.compress(stream, data, blocks);
        data += blocks * size;
        length -= blocks * size;
    }
    // The remainder, shorter than a block, starts the next partial block at offset 0.
    if (length > 0)
        memcpy(stream->block, data, length);
    stream->fill = length;
}

// The digest is the state once the end is compressed.
static void FinishMd2(DigestStream* stream)
{
    Md2FinishBlocks(stream->md2Work, stream->md2Checksum, stream->block, stream->fill);
    // The first Md2BlockSize bytes of X are the state, which is now the digest.
    memcpy(stream->digest, stream->md2Work, Md2BlockSize);
}

// The padded end is compressed from the block buffer, which has room for two
// blocks; then the chaining values in the family's byte order are the digest.
static void FinishBlocks(DigestStream* stream, const StreamKind& kind)
{
    // end is the padded length in bytes, one or two blocks. The 256-byte buffer holds two SHA-512
    // blocks.
    uint32_t end = PadTail(stream->block, stream->fill, stream->total, *kind.family);
    kind.compress(stream, stream->block, end / kind.blockSize);
    // initial64 marks the rows whose chain is 64-bit.
    if (kind.initial64)
        StoreChain(stream->digest, stream->chain64, kind.words, kind.family->bigEndian);
    else
        StoreChain(stream->digest, stream->chain, kind.words, kind.family->bigEndian);
}

// A checksum's running value is already final. Digests store all the words, so SHA-224 and SHA-384
// results are the first resultLength bytes.
DigestResult FinishDigestStream(DigestStream* stream)
{
    const StreamKind& kind = StreamKinds[stream->row];
    DigestResult result;
    if (kind.core) {
        result.value = stream->chain[0];
        return result;
    }
    if (kind.own)
        kind.own->finish(stream);
    else if (stream->row == Md2Row)
        FinishMd2(stream);
    else
        FinishBlocks(stream, kind);
    return DigestPointer(stream->digest);
}

void ShareDigestStream(DigestStream* stream, Blake3Crew* crew)
{
    // Every other row ignores the crew.
    if (stream->row == Blake3Row)
        stream->blake3.crew = crew;
}
