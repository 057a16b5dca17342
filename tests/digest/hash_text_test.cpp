// Reading a copied hash and marking the eleven results against it.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "digest_test_util.h"
#include "hash_text.h"

namespace {

const char kMd5Abc[] = "900150983CD24FB0D6963F7D28E17F72";
const char kSha256Abc[] = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";

struct PastedCase {
    const char* text;
    const char* hash;  // "" when the text holds none
};

const PastedCase kPasted[] = {
    // Bare hashes in either case, with the groupings people copy.
    {"900150983cd24fb0d6963f7d28e17f72", kMd5Abc},
    {"900150983CD24FB0D6963F7D28E17F72", kMd5Abc},
    {"  900150983cd24fb0d6963f7d28e17f72\r\n", kMd5Abc},
    {"9001 5098 3cd2 4fb0 d696 3f7d 28e1 7f72", kMd5Abc},
    {"90:01:50:98:3c:d2:4f:b0:d6:96:3f:7d:28:e1:7f:72", kMd5Abc},
    {"90015098-3cd2-4fb0-d696-3f7d28e17f72", kMd5Abc},
    {"\tBA7816BF8F01CFEA414140DE5DAE2223\nB00361A396177A9CB410FF61F20015AD\n", kSha256Abc},
    {"0x024d0127", "024D0127"},
    {"0X024D0127", "024D0127"},
    {" 0x 024d 0127", "024D0127"},
    {"9738", "9738"},
    {"0", "0"},
    // Checksum lines: coreutils text and binary mode, escaped names, BSD tags.
    {"900150983cd24fb0d6963f7d28e17f72  abc.txt", kMd5Abc},
    {"900150983cd24fb0d6963f7d28e17f72 *abc.txt\n", kMd5Abc},
    {"900150983cd24fb0d6963f7d28e17f72  my file (1).txt", kMd5Abc},
    {"\\900150983cd24fb0d6963f7d28e17f72  dir\\\\abc.txt", kMd5Abc},
    {"MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f72", kMd5Abc},
    {"SHA256 (a) = b) = ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kSha256Abc},
    {"  MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f72  \r\n", kMd5Abc},
    // Not a hash.
    {"", ""},
    {"   \r\n", ""},
    {"0x", ""},
    {"hello world", ""},
    {"900150983cd24fb0d6963f7d28e17f7g", ""},
    {"900150983cd24fb0d6963f7d28e17f72 abc.txt", ""},   // one space: not a checksum line
    {"900150983cd24fb0d6963f7d28e17f72 *", ""},          // no name
    {"900150983cd24fb0d6963f7d28e17f72  a\n900150983cd24fb0d6963f7d28e17f72  b", ""},
    {"MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f7x", ""},
    {"MD5 abc.txt = 900150983cd24fb0d6963f7d28e17f72", ""},
    {"0x0x024d0127", ""},
    {"024d0x0127", ""},
    // Longer than any result: SHA-512 of "abc".
    {"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f", ""},
};

TEST(ReadPastedHash, Table)
{
    for (const PastedCase& c : kPasted) {
        char hex[LongestDigestHex + 1];
        memset(hex, '#', sizeof hex);
        size_t count = ReadPastedHash(c.text, strlen(c.text), hex);
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.hash, hex);
        EXPECT_EQ(strlen(c.hash), count);
    }
}

// The length given counts, not a NUL: a clipboard buffer may hold more after it.
TEST(ReadPastedHash, StopsAtLengthAndAtNul)
{
    const char text[] = "024d0127zz";
    char hex[LongestDigestHex + 1];
    EXPECT_EQ(8u, ReadPastedHash(text, 8, hex));
    EXPECT_STREQ("024D0127", hex);
    const char withNul[] = "024d0127\0zz";
    EXPECT_EQ(8u, ReadPastedHash(withNul, sizeof withNul - 1, hex));
    EXPECT_STREQ("024D0127", hex);
}

TEST(ReadPastedHash, TooLongATextIsNoHash)
{
    std::string line = std::string(kMd5Abc) + "  " + std::string(LongestPastedText, 'n');
    char hex[LongestDigestHex + 1];
    EXPECT_EQ(0u, ReadPastedHash(line.data(), line.size(), hex));
    line.resize(LongestPastedText);
    EXPECT_EQ(32u, ReadPastedHash(line.data(), line.size(), hex));
}

struct MarkCase {
    const char* name;
    const char* const* results;
    const char* hash;
    const char* marks;  // one letter per row: . unmarked, M matches, D differs
};

const MarkCase kMarks[] = {
    {"md5 matches", kAbcResults, kMd5Abc, ".......M..."},
    {"sha256 matches", kAbcResults, kSha256Abc, "..........M"},
    {"crc16 matches, short", kAbcResults, "9738", ".M........."},
    {"adler32 matches", kAbcResults, "024D0127", "M.........."},
    {"both crc32 match", kEmptyResults, "00000000", "...MM......"},
    {"lower case matches", kAbcResults, "900150983cd24fb0d6963f7d28e17f72", ".......M..."},
    {"32 digits, none equal: the three of that length", kAbcResults, "900150983CD24FB0D6963F7D28E17F73", ".....DDD..."},
    {"40 digits, none equal", kAbcResults, "A9993E364706816ABA3E25717850C26C9CD0D89E", "........DD."},
    {"64 digits, none equal", kAbcResults, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AE", "..........D"},
    {"63 digits: no result has them", kAbcResults, kSha256Abc + 1, "..........."},
    {"8 digits, none equal", kAbcResults, "12345678", "D..DD......"},
    {"4 digits, none equal: too short to accuse", kAbcResults, "1234", "..........."},
    {"7 digits, none equal", kAbcResults, "1234567", "..........."},
    {"a length no result has", kAbcResults, "0123456789", "..........."},
    {"no hash", kAbcResults, "", "..........."},
};

std::string Letters(const ResultMark marks[DigestCount])
{
    std::string letters;
    for (int row = 0; row < DigestCount; row++)
        letters += marks[row] == ResultMatches ? 'M' : marks[row] == ResultDiffers ? 'D' : '.';
    return letters;
}

TEST(MarkResults, Table)
{
    for (const MarkCase& c : kMarks) {
        ResultMark marks[DigestCount];
        MarkResults(c.hash, c.results, marks);
        EXPECT_EQ(c.marks, Letters(marks)) << c.name;
    }
}

// While a file hashes, MD2's box shows progress long after the others hold
// their results: each shown result is marked as soon as it is there, but a
// hash of a length that a row still running has is called wrong only once
// that row has its result too.
TEST(MarkResults, RowsStillRunning)
{
    struct PendingCase {
        const char* name;
        int pending;           // the row not shown whole
        const char* hash;
        const char* marks;
    };
    const PendingCase cases[] = {
        {"sha256 matches, md2 running", 5, kSha256Abc, "..........M"},
        {"md5 matches, md2 running", 5, kMd5Abc, ".......M..."},
        {"md2's own hash, md2 running", 5, "DA853B0D3F88D99B30283A69E6DED6BB", "..........."},
        {"32 digits, none equal, md2 running: it may match", 5, "900150983CD24FB0D6963F7D28E17F73", "..........."},
        {"64 digits, none equal, md2 running", 5, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AE",
         "..........D"},
        {"40 digits, none equal, md2 running", 5, "A9993E364706816ABA3E25717850C26C9CD0D89E", "........DD."},
        {"sha256 running, its own hash", 10, kSha256Abc, "..........."},
        {"adler32 running, crc32 matches", 0, "352441C2", "...M......."},
        {"adler32 running, 8 digits, none equal", 0, "12345678", "..........."},
    };
    const char* const notYet[] = {"", "42 %", "42 %, about 40 s left", "MD5", "D41D8CD98F00B204E9800998ECF8427",
                                  "DA853B0D3F88D99B30283A69E6DED6BX"};
    for (const PendingCase& c : cases) {
        for (const char* text : notYet) {
            const char* results[DigestCount];
            memcpy(results, kAbcResults, sizeof results);
            results[c.pending] = text;
            ResultMark marks[DigestCount];
            MarkResults(c.hash, results, marks);
            EXPECT_EQ(c.marks, Letters(marks)) << c.name << ", the running row showing \"" << text << "\"";
        }
    }
}

}  // namespace
