// Reading a copied hash and marking the eleven results against it.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "digest_stream.h"
#include "digest_test_util.h"
#include "hash_text.h"

namespace {

// The reader's output is compared with these pointers using strcmp, and it writes digits in upper
// case ("0x024d0127" is read as "024D0127"). So these kAbc entries must be in upper case too, and
// the MD5, SHA-1 and SHA-256 expectations follow whatever that shared table holds.
const char* const kMd5Abc = kAbc.hex[Md5Row];
const char* const kSha1Abc = kAbc.hex[Sha1Row];
const char* const kSha256Abc = kAbc.hex[Sha256Row];
// SHA-512 and SHA-384 of "abc", from the examples of FIPS 180-2.
const char kSha512Abc[] =
    "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
    "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
// It has 96 digits. No window row has that length, so texts carrying it are read as hashes but
// mark nothing.
const char kSha384Abc[] =
    "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7";
// One digit off.
const char kMd5Other[] = "900150983CD24FB0D6963F7D28E17F73";
// Like kMd5Other, this matches no result of "abc". Against kAbc it can earn D on a row, never M.
const char kSha256Other[] = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AE";

// Window labels, as the main window shows them.
const char* const kLabels[DigestCount] = {
    "Adler32", "CRC16", "CRC16CCITT", "CRC32", "CRC32b", "MD2", "MD4", "MD5", "SHA-0", "SHA-1", "SHA-256",
};

// Each case in kClipboard feeds text to ReadPastedHash. The other three fields are what the
// returned PastedHash and MarkResults against kAbc.hex must give.
struct ClipboardCase {
    // The text is passed with strlen, so a case here cannot carry an embedded NUL;
    // StopAtLengthAndAtNul covers that.
    const char* text;
    const char* hash;       // the digits read, "" when the text is no hash
    const char* name;       // the algorithm as the text names it, "" when it names none
    // The string has one character per row, in kLabels order. For example, ".......M..." puts M at
    // index 7, which is MD5's row.
    const char* marks;      // against the results of "abc": . unmarked, M matches, D differs
};

// Texts as people copy them, and the marks each gives the results of "abc".
const ClipboardCase kClipboard[] = {
    // The digits alone, in either case, with the groupings that tools and pages use.
    {"900150983cd24fb0d6963f7d28e17f72", kMd5Abc, "", ".......M..."},
    {"900150983CD24FB0D6963F7D28E17F72", kMd5Abc, "", ".......M..."},
    {"  900150983cd24fb0d6963f7d28e17f72\r\n", kMd5Abc, "", ".......M..."},
    {"9001 5098 3cd2 4fb0 d696 3f7d 28e1 7f72", kMd5Abc, "", ".......M..."},
    {"9001 5098 3cd2 4fb0\r\n d696 3f7d 28e1 7f72", kMd5Abc, "", ".......M..."},
    {"900150983cd24fb0 d6963f7d28e17f72", kMd5Abc, "", ".......M..."},
    {"90:01:50:98:3c:d2:4f:b0:d6:96:3f:7d:28:e1:7f:72", kMd5Abc, "", ".......M..."},
    {"90-01-50-98-3C-D2-4F-B0-D6-96-3F-7D-28-E1-7F-72", kMd5Abc, "", ".......M..."},
    {"\tBA7816BF8F01CFEA414140DE5DAE2223\nB00361A396177A9CB410FF61F20015AD\n", kSha256Abc, "", "..........M"},
    {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9c\nb410ff61f20015ad", kSha256Abc, "", "..........M"},
    {"0x024d0127", "024D0127", "", "M.........."},
    {"0X024D0127", "024D0127", "", "M.........."},
    {" 0x 024d 0127", "024D0127", "", "M.........."},
    {"35:24:41:c2", "352441C2", "", "...M......."},
    {"a9:99:3e:36:47:06:81:6a:ba:3e:25:71:78:50:c2:6c:9c:d0:d8:9d", kSha1Abc, "", ".........M."},
    {"9738", "9738", "", ".M........."},
    {"0", "0", "", "..........."},
    {"900150983cd24fb0d6963f7d28e17f73", kMd5Other, "", ".....DDD..."},
    {"12345678", "12345678", "", "D..DD......"},
    {"1234", "1234", "", "..........."},
    // Quoted, or followed by punctuation.
    {"\"900150983cd24fb0d6963f7d28e17f72\"", kMd5Abc, "", ".......M..."},
    {"'900150983cd24fb0d6963f7d28e17f72'", kMd5Abc, "", ".......M..."},
    {"`900150983cd24fb0d6963f7d28e17f72`", kMd5Abc, "", ".......M..."},
    {"900150983cd24fb0d6963f7d28e17f72.", kMd5Abc, "", ".......M..."},
    {"\"900150983cd24fb0d6963f7d28e17f72\",", kMd5Abc, "", ".......M..."},
    {"\"900150983cd24fb0d6963f7d28e17f72.\"", kMd5Abc, "", ".......M..."},
    // A label: only the named algorithm's box is compared, whatever the length.
    {"sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kSha256Abc, "sha256", "..........M"},
    {"sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae", kSha256Other, "sha256", "..........D"},
    {"SHA256: BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", kSha256Abc, "SHA256", "..........M"},
    {"SHA-256: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kSha256Abc, "SHA-256", "..........M"},
    {"sha-256:  \"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\".", kSha256Abc, "sha-256", "..........M"},
    {"MD5 checksum: 900150983cd24fb0d6963f7d28e17f72", kMd5Abc, "MD5", ".......M..."},
    {"MD5 Hash: 900150983cd24fb0d6963f7d28e17f73", kMd5Other, "MD5", ".......D..."},
    {"SHA-1: a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d", kSha1Abc, "SHA-1", ".........M."},
    {"sha0: a9993e364706816aba3e25717850c26c9cd0d89d", kSha1Abc, "sha0", "........D.."},
    {"CRC32: 352441C2", "352441C2", "CRC32", "...M......."},
    {"CRC32: 648CBB73", "648CBB73", "CRC32", "...D......."},
    {"crc32b = 0x648cbb73", "648CBB73", "crc32b", "....M......"},
    {"Adler-32: 024d0127", "024D0127", "Adler-32", "M.........."},
    {"CRC16: 1234", "1234", "CRC16", ".D........."},
    {"checksum = \"900150983cd24fb0d6963f7d28e17f72\"", kMd5Abc, "", ".......M..."},
    {"Hash: 900150983cd24fb0d6963f7d28e17f73", kMd5Other, "", ".....DDD..."},
    {"MD5 900150983cd24fb0d6963f7d28e17f72", kMd5Abc, "MD5", ".......M..."},
    // A label on one line, the hash on the next.
    {"SHA-1:\r\na9993e364706816aba3e25717850c26c9cd0d89d\r\n", kSha1Abc, "SHA-1", ".........M."},
    {"SHA256 checksum\nba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae", kSha256Other, "SHA256",
     "..........D"},
    {"MD5\n\n  900150983cd24fb0d6963f7d28e17f72  \n", kMd5Abc, "MD5", ".......M..."},
    {"Checksum:\n900150983cd24fb0d6963f7d28e17f72", kMd5Abc, "", ".......M..."},
    // Algorithms the window lacks, and hashes of the wrong length for their name.
    {"sha512:ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     kSha512Abc, "sha512", "..........."},
    {"SHA-384: cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
     kSha384Abc, "SHA-384", "..........."},
    {"BLAKE2b: 900150983cd24fb0d6963f7d28e17f72", kMd5Abc, "BLAKE2b", "..........."},
    {"SHA3-256: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kSha256Abc, "SHA3-256",
     "..........."},
    {"MD5: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kSha256Abc, "MD5", "..........."},
    {"sha256:900150983cd24fb0d6963f7d28e17f72", kMd5Abc, "sha256", "..........."},
    // Checksum lines: coreutils text and binary mode, escaped names, a name after a tab, BSD tags.
    {"900150983cd24fb0d6963f7d28e17f72  abc.txt", kMd5Abc, "", ".......M..."},
    {"900150983cd24fb0d6963f7d28e17f72 *abc.txt\n", kMd5Abc, "", ".......M..."},
    {"900150983cd24fb0d6963f7d28e17f72  my file (1).txt", kMd5Abc, "", ".......M..."},
    {"900150983cd24fb0d6963f7d28e17f72  cafe", kMd5Abc, "", ".......M..."},
    {"\\900150983cd24fb0d6963f7d28e17f72  dir\\\\abc.txt", kMd5Abc, "", ".......M..."},
    {"900150983cd24fb0d6963f7d28e17f72\tabc.txt", kMd5Abc, "", ".......M..."},
    {"MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f72", kMd5Abc, "MD5", ".......M..."},
    {"MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f73", kMd5Other, "MD5", ".......D..."},
    {"SHA256 (a) = b) = ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kSha256Abc, "SHA256",
     "..........M"},
    {"  MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f72  \r\n", kMd5Abc, "MD5", ".......M..."},
    {"SHA512 (abc.txt) = ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     kSha512Abc, "SHA512", "..........."},
    // CertUtil -hashfile, as it prints today and as older versions printed it.
    {"SHA256 hash of C:\\Users\\me\\Downloads\\abc.txt:\r\n"
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\r\n"
     "CertUtil: -hashfile command completed successfully.\r\n",
     kSha256Abc, "SHA256", "..........M"},
    {"MD5 hash of file abc.txt:\r\n"
     "90 01 50 98 3c d2 4f b0 d6 96 3f 7d 28 e1 7f 72\r\n"
     "CertUtil: -hashfile command completed successfully.\r\n",
     kMd5Abc, "MD5", ".......M..."},
    {"SHA1 hash of abc.txt:\r\n"
     "a9993e364706816aba3e25717850c26c9cd0d89e\r\n"
     "CertUtil: -hashfile command completed successfully.\r\n",
     "A9993E364706816ABA3E25717850C26C9CD0D89E", "SHA1", ".........D."},
    {"MD2 hash of abc.txt:\r\nda853b0d3f88d99b30283a69e6ded6bb\r\n", "DA853B0D3F88D99B30283A69E6DED6BB", "MD2",
     ".....M....."},
    {"SHA512 hash of abc.txt:\r\n"
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f\r\n"
     "CertUtil: -hashfile command completed successfully.\r\n",
     kSha512Abc, "SHA512", "..........."},
    // PowerShell's Get-FileHash, as a list (Format-List) and as its own table.
    {"\r\n\r\nAlgorithm : SHA256\r\n"
     "Hash      : BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\r\n"
     "Path      : C:\\Users\\me\\abc.txt\r\n\r\n\r\n\r\n",
     kSha256Abc, "SHA256", "..........M"},
    {"Algorithm : MD5\r\n"
     "Hash      : 900150983CD24FB0D6963F7D28E17F73\r\n"
     "Path      : C:\\Users\\me\\Documents\\A folder with a rather long name\\and another one below\r\n"
     "            it\\abc.txt\r\n",
     kMd5Other, "MD5", ".......D..."},
    {"\r\nAlgorithm       Hash                                                                   Path\r\n"
     "---------       ----                                                                   ----\r\n"
     "SHA256          BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD       C:\\Users\\me\\abc.txt\r\n"
     "\r\n\r\n",
     kSha256Abc, "SHA256", "..........M"},
    {"SHA1            A9993E364706816ABA3E25717850C26C9CD0D89D                               C:\\Users\\me\\abc.txt",
     kSha1Abc, "SHA1", ".........M."},
    // Not one hash: dates, times, UUIDs, addresses, sentences, several hashes, cut hashes.
    {"", "", "", "..........."},
    {"   \r\n", "", "", "..........."},
    {"0x", "", "", "..........."},
    {"hello world", "", "", "..........."},
    {"123e4567-e89b-12d3-a456-426614174000", "", "", "..........."},
    {"{123e4567-e89b-12d3-a456-426614174000}", "", "", "..........."},
    {"90015098-3cd2-4fb0-d696-3f7d28e17f72", "", "", "..........."},
    {"2024-01-02", "", "", "..........."},
    {"02/01/2024", "", "", "..........."},
    {"2024 01 02", "", "", "..........."},
    {"2024-01-02T10:20:30Z", "", "", "..........."},
    {"12:30", "", "", "..........."},
    {"12:30:45", "", "", "..........."},
    {"10:20:30.123", "", "", "..........."},
    {"2001:0db8:85a3:0000:0000:8a2e:0370:7334", "", "", "..........."},
    {"2001:db8::ff00:42:8329", "", "", "..........."},
    {"fe80::1", "", "", "..........."},
    {"192.168.1.1", "", "", "..........."},
    {"001a.2b3c.4d5e", "", "", "..........."},
    {"00:1A:2B:3C:4D:5E", "", "", "..........."},
    {"00-1a-2b-3c-4d-5e", "", "", "..........."},
    {"00:1A:2B:FF:FE:3C:4D:5E", "", "", "..........."},
    {"Call 0123 456 789 after 10.", "", "", "..........."},
    {"1 234 567", "", "", "..........."},
    {"12 34", "", "", "..........."},
    {"Version 2.4.1 was released on 2024-01-02.", "", "", "..........."},
    {"The MD5 is 900150983cd24fb0d6963f7d28e17f72.", "", "", "..........."},
    {"Date: 2024-01-02", "", "", "..........."},
    {"Total: 12345678", "", "", "..........."},
    {"MD5: 9001 50983cd24fb0d6963f7d28e17f72", "", "", "..........."},
    {"900150983cd24fb0d6963f7d28e17f7g", "", "", "..........."},
    {"900150983cd24fb0d6963f7d28e17f72 abc.txt", "", "", "..........."},   // one space: not a checksum line
    {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad cafe", "", "", "..........."},
    {"9001 5098 3cd2 4fb0 d696 3f7d 28e1 7f7", "", "", "..........."},
    {"900150983cd24fb0d6963f7d28e17f72 *", "", "", "..........."},          // no name
    {"900150983cd24fb0d6963f7d28e17f72  a\n900150983cd24fb0d6963f7d28e17f72  b", "", "", "..........."},
    {"MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f7x", "", "", "..........."},
    {"MD5 abc.txt = 900150983cd24fb0d6963f7d28e17f72", "", "", "..........."},
    {"0x0x024d0127", "", "", "..........."},
    {"024d0x0127", "", "", "..........."},
    {"90:01:50:98:3c:d2:4f:b0 d6:96:3f:7d:28:e1:7f:72", "", "", "..........."},
    {"9001-5098-3cd2-4fb0-d696-3f7d-28e1-7f72", "", "", "..........."},
    {"SHA256 hash of abc.txt:\r\nba7816bf8f01cfea\r\n414140de5dae2223b00361a396177a9cb410ff61f20015ad\r\n", "", "",
     "..........."},
    {"SHA256          BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB4...  C:\\Users\\me\\abc.txt", "", "",
     "..........."},
    {"Algorithm       Hash                              Path\r\n"
     "---------       ----                              ----\r\n"
     "MD5             900150983CD24FB0D6963F7D28E17F72  C:\\a.txt\r\n"
     "MD5             900150983CD24FB0D6963F7D28E17F72  C:\\b.txt\r\n",
     "", "", "..........."},
    {"Algorithm : MD5\r\nHash      : 900150983CD24FB0D6963F7D28E17F72\r\nHash      : 900150983CD24FB0D6963F7D28E17F72\r\n",
     "", "", "..........."},
    // Longer than any hash: 129 digits.
    {"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f0",
     "", "", "..........."},
    // Longer than any result, but a hash.
    {"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     kSha512Abc, "", "..........."},
};

// Turns the marks into a DigestCount-long string so a whole row set compares in one EXPECT. Any
// mark other than ResultMatches or ResultDiffers becomes '.'.
std::string Letters(const ResultMark marks[DigestCount])
{
    std::string letters;
    for (int row = 0; row < DigestCount; row++)
        letters += marks[row] == ResultMatches ? 'M' : marks[row] == ResultDiffers ? 'D' : '.';
    return letters;
}

// Passes the string's own size, so bytes after a NUL still reach the reader. The bool result is
// dropped, and callers judge the fields instead.
PastedHash Read(const std::string& text)
{
    PastedHash hash;
    // With '#' in every byte, an empty hex or name can only pass a check if ReadPastedHash itself
    // wrote the terminator, even when it reads nothing.
    memset(&hash, '#', sizeof hash);
    ReadPastedHash(text.data(), text.size(), &hash);
    return hash;
}

// results holds the string each window row shows. MarkResults judges the pasted hash against every
// one of them.
std::string MarksAgainst(const char* const results[DigestCount], const PastedHash& hash)
{
    ResultMark marks[DigestCount];
    MarkResults(hash, results, marks);
    return Letters(marks);
}

// For every clipboard text this checks the return value, the digits, their count, the label, and
// the marks against the results of "abc".
TEST(ClipboardTexts, ReadAndMarked)
{
    for (const ClipboardCase& c : kClipboard) {
        // A failure then names the text that caused it.
        SCOPED_TRACE(c.text);
        PastedHash hash;
        // Prefilled as in Read, because this test needs the bool that Read throws away.
        memset(&hash, '#', sizeof hash);
        bool read = ReadPastedHash(c.text, strlen(c.text), &hash);
        // True is expected exactly when digits were read. "0" is read as hash "0" yet marks
        // nothing, because no result is one digit long.
        EXPECT_EQ(c.hash[0] != '\0', read);
        EXPECT_STREQ(c.hash, hash.hex);
        // The length must agree with the digits: "024D0127" gives 8.
        EXPECT_EQ(strlen(c.hash), hash.length);
        EXPECT_STREQ(c.name, hash.name);
        // Texts that yield no hash are marked too. An empty hash must leave every row unmarked.
        EXPECT_EQ(c.marks, MarksAgainst(kAbc.hex, hash));
    }
}

// A named algorithm is found in the library's table, and the window compares
// the box of its row.
TEST(ClipboardTexts, NamedAlgorithmsFindTheirRows)
{
    // row is the window row the label leads to, or NoDigestRow when the text names no algorithm.
    const struct {
        const char* text;
        int row;
    } cases[] = {
        {"MD5: 900150983cd24fb0d6963f7d28e17f72", 7},
        {"SHA-256: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", 10},
        {"Crc16ccitt: 514a", 2},
        {"900150983cd24fb0d6963f7d28e17f72", NoDigestRow},
    };
    for (const auto& c : cases) {
        PastedHash hash = Read(c.text);
        // hash.algorithm indexes ChecksumAlgorithms, and its row field picks the box. NoAlgorithm
        // maps to NoDigestRow. "Crc16ccitt: 514a" gives row 2, kLabels[2] "CRC16CCITT", whatever
        // the letter case.
        EXPECT_EQ(c.row, hash.algorithm == NoAlgorithm ? int(NoDigestRow) : int(ChecksumAlgorithms[hash.algorithm].row))
            << c.text;
    }
}

// The length given counts, not a NUL: a clipboard buffer may hold more after it.
TEST(ClipboardTexts, StopAtLengthAndAtNul)
{
    // Only the first 8 bytes are given. The "zz" beyond them must not spoil the hash, as a
    // trailing non-digit does in "...7f7g".
    const char text[] = "024d0127zz";
    EXPECT_STREQ("024D0127", Read(std::string(text, 8)).hex);
    // The minus one drops only the literal's own terminator, so the reader sees the inner NUL and
    // "zz". It must stop at the NUL and still read eight digits.
    const char withNul[] = "024d0127\0zz";
    EXPECT_STREQ("024D0127", Read(std::string(withNul, sizeof withNul - 1)).hex);
}

TEST(ClipboardTexts, TooLongATextIsNoHash)
{
    // A valid MD5 checksum line followed by LongestPastedText name characters is longer than
    // LongestPastedText. Nothing is read from it, not even the leading hash.
    std::string line = std::string(kMd5Abc) + "  " + std::string(LongestPastedText, 'n');
    EXPECT_EQ(0u, Read(line).length);
    // Cut to exactly LongestPastedText bytes, the line is still a hash and its name, so a text of
    // that size is accepted and its 32 digits read.
    line.resize(LongestPastedText);
    EXPECT_EQ(32u, Read(line).length);
}

// hash is pasted text run through Read, not bare digits, so a case may carry a label such as
// "CRC32b: 00000000".
struct MarkCase {
    const char* name;
    const char* const* results;
    const char* hash;
    const char* marks;
};

// These cases show the marking rules. A hash equal to nothing marks D on every row of its length:
// 8 digits gives D on Adler32, CRC32 and CRC32b, and 40 digits on SHA-0 and SHA-1. Below 8 digits
// no unnamed hash is marked D ("1234", "1234567"), and a length no row has marks nothing. A label
// narrows the comparison to its row, even for a short hash: "CRC16CCITT: 1234" marks D.
const MarkCase kMarks[] = {
    {"md5 matches", kAbc.hex, kMd5Abc, ".......M..."},
    {"sha256 matches", kAbc.hex, kSha256Abc, "..........M"},
    {"crc16 matches, short", kAbc.hex, "9738", ".M........."},
    {"adler32 matches", kAbc.hex, "024D0127", "M.........."},
    {"both crc32 match", kEmpty.hex, "00000000", "...MM......"},
    {"lower case matches", kAbc.hex, "900150983cd24fb0d6963f7d28e17f72", ".......M..."},
    {"32 digits, none equal: the three of that length", kAbc.hex, kMd5Other, ".....DDD..."},
    {"40 digits, none equal", kAbc.hex, "A9993E364706816ABA3E25717850C26C9CD0D89E", "........DD."},
    {"64 digits, none equal", kAbc.hex, kSha256Other, "..........D"},
    {"63 digits: no result has them", kAbc.hex, kSha256Abc + 1, "..........."},
    {"8 digits, none equal", kAbc.hex, "12345678", "D..DD......"},
    {"4 digits, none equal: too short to accuse", kAbc.hex, "1234", "..........."},
    {"7 digits, none equal", kAbc.hex, "1234567", "..........."},
    {"a length no result has", kAbc.hex, "0123456789", "..........."},
    {"named and equal, among equal ones", kEmpty.hex, "CRC32b: 00000000", "....M......"},
    {"named, short and different", kEmpty.hex, "CRC16CCITT: 1234", "..D........"},
    {"no hash", kAbc.hex, "", "..........."},
};

TEST(MarkResults, Table)
{
    // The case's name is streamed with any failure to identify it.
    for (const MarkCase& c : kMarks)
        EXPECT_EQ(c.marks, MarksAgainst(c.results, Read(c.hash))) << c.name;
}

// While a file hashes, MD2's box shows progress long after the others hold
// their results: each shown result is marked as soon as it is there, but a
// hash of a length that a row still running has is called wrong only once
// that row has its result too.
TEST(MarkResults, RowsStillRunning)
{
    // pending is the index of the row whose box shows each notYet text instead of its result. With
    // kLabels, 5 is MD2, 10 is SHA-256 and 0 is Adler32.
    struct PendingCase {
        const char* name;
        int pending;           // the row not shown whole
        const char* pasted;
        const char* marks;
    };
    // A row with its result is marked M at once. A D for a length is held back while the running
    // row has that length. So 32 digits equal to nothing marks nothing while MD2 runs, but 64 or
    // 40 digits still get D. A named hash is held back only when it names the running row.
    const PendingCase cases[] = {
        {"sha256 matches, md2 running", 5, kSha256Abc, "..........M"},
        {"md5 matches, md2 running", 5, kMd5Abc, ".......M..."},
        {"named md5 matches, md2 running", 5, "MD5: 900150983CD24FB0D6963F7D28E17F72", ".......M..."},
        {"md2's own hash, md2 running", 5, "DA853B0D3F88D99B30283A69E6DED6BB", "..........."},
        {"named md2, md2 running", 5, "MD2: DA853B0D3F88D99B30283A69E6DED6BB", "..........."},
        {"32 digits, none equal, md2 running: it may match", 5, "900150983CD24FB0D6963F7D28E17F73", "..........."},
        {"64 digits, none equal, md2 running", 5, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AE",
         "..........D"},
        {"named sha256 differs, md2 running", 5,
         "sha256:BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AE", "..........D"},
        {"40 digits, none equal, md2 running", 5, "A9993E364706816ABA3E25717850C26C9CD0D89E", "........DD."},
        {"sha256 running, its own hash", 10, kSha256Abc, "..........."},
        {"adler32 running, crc32 matches", 0, "352441C2", "...M......."},
        {"adler32 running, 8 digits, none equal", 0, "12345678", "..........."},
    };
    // These are what a running row may show: nothing, progress text, a word, 31 digits, and 32
    // characters ending in a non-hex letter. None may count as that row's result, whether to match
    // or to rule out.
    const char* const notYet[] = {"", "42%", "42%, about 40 s left", "MD5", "D41D8CD98F00B204E9800998ECF8427",
                                  "DA853B0D3F88D99B30283A69E6DED6BX"};
    for (const PendingCase& c : cases) {
        for (const char* text : notYet) {
            const char* results[DigestCount];
            // The DigestCount pointers are copied so the change below touches only this local
            // array, not the shared kAbc.hex.
            memcpy(results, kAbc.hex, sizeof results);
            results[c.pending] = text;
            // The marks must be identical whichever notYet text the running row shows.
            EXPECT_EQ(c.marks, MarksAgainst(results, Read(c.pasted)))
                << c.name << ", the running row showing \"" << text << "\"";
        }
    }
}

// The pasted text, the results it is judged against, and the sentence DescribeMarks must write
// with kLabels.
struct WordsCase {
    const char* text;
    const char* const* results;
    const char* words;
};

// Matches are listed by label, and all equal rows are named ("CRC32 and CRC32b"). An unmatched
// unnamed hash is described by its digit count. A named one is reported as differing, as unknown
// to the window, or as having the wrong length for its name. Cases with no marks and nothing
// notable give an empty sentence.
const WordsCase kWords[] = {
    {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kAbc.hex,
     "Clipboard hash matches SHA-256"},
    {"00000000", kEmpty.hex, "Clipboard hash matches CRC32 and CRC32b"},
    {"900150983cd24fb0d6963f7d28e17f73", kAbc.hex, "Clipboard hash matches none of the 32-digit results"},
    {"a9993e364706816aba3e25717850c26c9cd0d89e", kAbc.hex, "Clipboard hash matches none of the 40-digit results"},
    {"sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae", kAbc.hex,
     "Clipboard hash does not match SHA-256"},
    {"SHA512 (a) = " "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     kAbc.hex, "Clipboard hash is SHA-512, which this window does not compute"},
    {"SHA3-256: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kAbc.hex,
     "Clipboard hash is SHA3-256, which this window does not compute"},
    {"Algorithm : MACTripleDES\r\nHash      : 0123456789ABCDEF\r\nPath      : C:\\a.txt\r\n", kAbc.hex,
     "Clipboard hash is MACTripleDES, which this window does not compute"},
    {"MD5: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", kAbc.hex,
     "Clipboard hash says MD5 but has 64 digits, not 32"},
    {"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     kAbc.hex, "Clipboard hash has 128 digits, more than any result here"},
    // Nothing worth a word: no hash, a short one that matches nothing, a length no result has.
    {"2024-01-02", kAbc.hex, ""},
    {"1234", kAbc.hex, ""},
    {"00:1A:2B:3C:4D:5E", kAbc.hex, ""},
};

TEST(DescribeMarks, Table)
{
    for (const WordsCase& c : kWords) {
        PastedHash hash = Read(c.text);
        ResultMark marks[DigestCount];
        MarkResults(hash, c.results, marks);
        // 200 bytes is room for the longest expected sentence here.
        char words[200];
        // Prefilled so the terminator checked by STREQ must come from DescribeMarks.
        memset(words, '#', sizeof words);
        // The return is the sentence's length without the terminator; it is checked against strlen
        // of the expected words.
        size_t length = DescribeMarks(hash, marks, kLabels, words, sizeof words);
        EXPECT_STREQ(c.words, words) << c.text;
        EXPECT_EQ(strlen(c.words), length) << c.text;
    }
}

// Nothing is said about results that are not all shown yet.
TEST(DescribeMarks, NothingWhileResultsAreProgress)
{
    // Row 5, MD2, shows progress. A 32-digit hash equal to no result then earns no marks, as in
    // RowsStillRunning, so nothing is said.
    const char* results[DigestCount];
    memcpy(results, kAbc.hex, sizeof results);
    results[5] = "37%";
    PastedHash hash = Read(kMd5Other);
    ResultMark marks[DigestCount];
    MarkResults(hash, results, marks);
    // Not prefilled: the empty string checked below holds only if DescribeMarks writes the
    // terminator at index 0.
    char words[200];
    EXPECT_EQ(0u, DescribeMarks(hash, marks, kLabels, words, sizeof words));
    EXPECT_STREQ("", words);
}

// A small buffer cuts the words and still ends them.
TEST(DescribeMarks, CutToItsBuffer)
{
    // This SHA-256 match would read "Clipboard hash matches SHA-256". A 16-byte buffer holds its
    // first 15 characters and the NUL, and the return counts only what was written.
    PastedHash hash = Read(kSha256Abc);
    ResultMark marks[DigestCount];
    MarkResults(hash, kAbc.hex, marks);
    char words[16];
    memset(words, '#', sizeof words);
    EXPECT_EQ(15u, DescribeMarks(hash, marks, kLabels, words, sizeof words));
    EXPECT_STREQ("Clipboard hash ", words);
}

}  // namespace
