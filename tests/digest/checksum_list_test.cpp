// Checksum-file lines as md5sum, sha256sum, their --tag forms and rhash write
// them, algorithm names and file names, and the saved report.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "checksum_list.h"
#include "digest_stream.h"
#include "digest_test_util.h"

namespace {

// Row numbers as the parser reports them in parsed.row. Only the rows these tests name get a
// constant: row 2 is reached by number in kNames and in DigestCommandName(2), and MD2 is never
// named here.
enum { Adler32 = 0, Crc16 = 1, Crc32 = 3, Crc32b = 4, Md4 = 6, Md5 = 7, Sha0 = 8, Sha1 = 9, Sha256 = 10 };

// Hex texts of 64, 32 and 40 digits, joined to literals by adjacent-literal concatenation to build
// lines. With no tag, list name or forced row, their lengths alone pick the algorithm.
#define SHA256_A "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"
#define MD5_A "0cc175b9c0f1b6a831c399e269772661"
#define SHA1_A "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"

// One parse case. forcedRow is the caller's chosen row, fileRow the algorithm the list's name
// would say, and sfv whether the list is read as SFV. row, hex and name are checked only when form
// is neither Skip nor Bad.
struct LineCase {
    const char* line;
    int forcedRow;
    int fileRow;             // the row the checksum file's name says, or None
    bool sfv;
    ChecksumLineForm form;
    int row;
    const char* hex;
    const char* name;
};

const ChecksumLineForm Core = ChecksumLineCoreutils, Bsd = ChecksumLineBsd, Sfv = ChecksumLineSfv,
                       Skip = ChecksumLineSkipped, Bad = ChecksumLineMalformed;
// None serves both as "nothing forced or named" in the inputs and as "no row expected" in the
// results.
const int None = NoDigestRow;

// Notable pairs in this table. A hash of the wrong length for the list's name keeps its own
// algorithm (MD5_A under fileRow Sha1 stays Md5), but a wrong length for a forced row is Bad. A
// BSD tag beats the list's name (SHA0 under fileRow Sha1). The same "deadbeef 1234ABCD" reads as
// SFV only when sfv is set, and otherwise as a one-blank coreutils line with an 8-digit hash.
// Three blanks leave the name " a", because two are taken as the separator.
const LineCase kLines[] = {
    // coreutils: two blanks, the binary mark, one blank or tab alone, leading blanks, CR LF
    {SHA256_A "  a", None, None, false, Core, Sha256, SHA256_A, "a"},
    {SHA256_A " *a b", None, None, false, Core, Sha256, SHA256_A, "a b"},
    {SHA256_A " a", None, None, false, Core, Sha256, SHA256_A, "a"},
    {SHA256_A "\ta", None, None, false, Core, Sha256, SHA256_A, "a"},
    {SHA256_A "\t a", None, None, false, Core, Sha256, SHA256_A, "a"},
    {SHA256_A "   a", None, None, false, Core, Sha256, SHA256_A, " a"},
    {"  " SHA256_A "  a\r", None, None, false, Core, Sha256, SHA256_A, "a"},
    {"CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB  ./a", None, None, false, Core, Sha256,
     "CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB", "./a"},
    // escaped names; an unescaped backslash is a plain character
    {"\\" SHA256_A "  we\\\\ird", None, None, false, Core, Sha256, SHA256_A, "we\\ird"},
    {"\\" SHA256_A "  new\\nline", None, None, false, Core, Sha256, SHA256_A, "new\nline"},
    {"\\" SHA256_A "  c\\rr", None, None, false, Core, Sha256, SHA256_A, "c\rr"},
    {SHA256_A "  we\\\\ird", None, None, false, Core, Sha256, SHA256_A, "we\\\\ird"},
    {"\\" SHA256_A "  bad\\x", None, None, false, Bad, None, "", ""},
    {"\\" SHA256_A "  end\\", None, None, false, Bad, None, "", ""},
    // the hash's length picks the algorithm, unless the caller or the file name says
    {MD5_A "  a", None, None, false, Core, Md5, MD5_A, "a"},
    {SHA1_A "  a", None, None, false, Core, Sha1, SHA1_A, "a"},
    {"e8b7be43  a", None, None, false, Core, Crc32, "e8b7be43", "a"},
    {"bb3d  a", None, None, false, Core, Crc16, "bb3d", "a"},
    {"e8b7be43  a", None, Adler32, false, Core, Adler32, "e8b7be43", "a"},
    {MD5_A "  a", None, Md4, false, Core, Md4, MD5_A, "a"},
    {MD5_A "  a", None, Sha1, false, Core, Md5, MD5_A, "a"},
    {SHA1_A "  a", Sha0, None, false, Core, Sha0, SHA1_A, "a"},
    {MD5_A "  a", Sha256, None, false, Bad, None, "", ""},
    {"abc  a", None, None, false, Bad, None, "", ""},
    {SHA256_A "0  a", None, None, false, Bad, None, "", ""},
    // BSD tags, as coreutils and rhash space them
    {"SHA256 (a) = " SHA256_A, None, None, false, Bsd, Sha256, SHA256_A, "a"},
    {"MD4   (a) = bde52cb31de33e46245e05fbdbd6fb24", None, None, false, Bsd, Md4,
     "bde52cb31de33e46245e05fbdbd6fb24", "a"},
    {"SHA256(a)= " SHA256_A, None, None, false, Bsd, Sha256, SHA256_A, "a"},
    {"SHA-256 (a) =" SHA256_A "\r", None, None, false, Bsd, Sha256, SHA256_A, "a"},
    {"MD5 (x) = y) = " MD5_A, None, None, false, Bsd, Md5, MD5_A, "x) = y"},
    {"\\SHA256 (new\\nline) = " SHA256_A, None, None, false, Bsd, Sha256, SHA256_A, "new\nline"},
    {"CRC32B (a) = e8b7be43", None, None, false, Bsd, Crc32b, "e8b7be43", "a"},
    {"SHA0 (a) = " SHA1_A, None, Sha1, false, Bsd, Sha0, SHA1_A, "a"},
    {"MD5 (a) = " SHA256_A, None, None, false, Bad, None, "", ""},
    {"MD5 (a) = " MD5_A, Sha256, None, false, Bad, None, "", ""},
    {"SHA512 (a) = " SHA256_A, None, None, false, Bad, None, "", ""},
    {"MD5 () = " MD5_A, None, None, false, Bad, None, "", ""},
    // SFV: the last field is the zlib CRC-32
    {"a E8B7BE43", None, None, false, Sfv, Crc32, "E8B7BE43", "a"},
    {"my file.bin   E8B7BE43 ", None, None, true, Sfv, Crc32, "E8B7BE43", "my file.bin"},
    {"deadbeef 1234ABCD", None, None, true, Sfv, Crc32, "1234ABCD", "deadbeef"},
    {"deadbeef 1234ABCD", None, None, false, Core, Crc32, "deadbeef", "1234ABCD"},
    {"a E8B7BE43", Crc32b, None, false, Sfv, Crc32b, "E8B7BE43", "a"},
    {"a E8B7BE4", None, None, true, Bad, None, "", ""},
    {"E8B7BE43", None, None, true, Bad, None, "", ""},
    // comments, blank and broken lines
    {"", None, None, false, Skip, None, "", ""},
    {"\r", None, None, false, Skip, None, "", ""},
    {"# " SHA256_A "  a", None, None, false, Skip, None, "", ""},
    {"; Generated by a tool", None, None, true, Skip, None, "", ""},
    {" ", None, None, false, Bad, None, "", ""},
    {"zz", None, None, false, Bad, None, "", ""},
    {"garbage line", None, None, false, Bad, None, "", ""},
    {SHA256_A, None, None, false, Bad, None, "", ""},
    {SHA256_A " ", None, None, false, Bad, None, "", ""},
    {SHA256_A "  ", None, None, false, Core, Sha256, SHA256_A, " "},
    {SHA256_A " *", None, None, false, Core, Sha256, SHA256_A, "*"},
    {SHA256_A "   ", None, None, false, Core, Sha256, SHA256_A, " "},
};

// Each case is parsed on its own with fresh settings, so the spacing decision never carries from
// one case to the next.
TEST(ParseChecksumLine, Forms)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        // Aggregate order is the forced row, then the file kind {algorithm, sfv, spacing}; spacing
        // starts undecided.
        ChecksumListSettings settings = {c.forcedRow, {AlgorithmOfRow(c.fileRow), c.sfv, SpacingUndecided}};
        ChecksumLine parsed;
        // The line is passed as a writable buffer with an explicit length, so bytes such as an
        // embedded NUL are seen by the parser.
        ParseChecksumLine(&line[0], line.size(), &settings, &parsed);
        EXPECT_EQ(c.form, parsed.form);
        // On a form mismatch the field checks are skipped, since they would only repeat the same
        // failure with noise.
        if (c.form != parsed.form)
            continue;
        if (c.form == Bad || c.form == Skip)
            continue;
        EXPECT_EQ(c.row, parsed.row);
        EXPECT_EQ(std::string(c.hex), std::string(parsed.hex, parsed.hexLength));
        EXPECT_EQ(std::string(c.name), std::string(parsed.name, parsed.nameLength));
    }
}

// The length passed counts the '\0', so the parser sees a name "a", NUL, "b" and must reject the
// whole line.
TEST(ParseChecksumLine, NulInNameIsMalformed)
{
    // The NUL is appended as a char to a std::string; kept inside one literal, it would cut the
    // line short at "a".
    std::string line = std::string(MD5_A "  a") + '\0' + "b";
    ChecksumListSettings settings = {NoDigestRow, {NoAlgorithm, false, SpacingUndecided}};
    ChecksumLine parsed;
    ParseChecksumLine(&line[0], line.size(), &settings, &parsed);
    EXPECT_EQ(ChecksumLineMalformed, parsed.form);
}

// The first coreutils line decides between "HASH  NAME" / "HASH *NAME" and
// "HASH NAME"; later lines of the other kind read as coreutils reads them.
TEST(ParseChecksumLine, FirstLineDecidesTheSpacing)
{
    // One step of a list. The settings object lives across all steps of a list, so the first
    // line's decision reaches the later ones.
    struct Step {
        const char* line;
        ChecksumLineForm form;
        const char* name;
    };
    // After a two-blank first line, a one-blank line is Bad, " *b" is the binary mark, a tab
    // followed by a blank still reads, and an SFV-shaped line is untouched.
    const Step withMark[] = {
        {MD5_A "  a", Core, "a"}, {MD5_A " a", Bad, ""}, {MD5_A " *b", Core, "b"}, {MD5_A "\t a", Core, "a"},
        {"a E8B7BE43", Sfv, "a"},
    };
    // After a one-blank first line, the second blank and the '*' belong to the name: "  a" gives "
    // a", and " *a" gives "*a".
    const Step singleBlank[] = {
        {MD5_A " a", Core, "a"}, {MD5_A "  a", Core, " a"}, {MD5_A " *a", Core, "*a"}, {MD5_A "\ta", Core, "a"},
    };
    const Step* lists[] = {withMark, singleBlank};
    const size_t counts[] = {sizeof withMark / sizeof *withMark, sizeof singleBlank / sizeof *singleBlank};
    const ChecksumSpacing decided[] = {SpacingWithMark, SpacingSingleBlank};
    // The settings are reset for each list, so the two decisions stay independent.
    for (int list = 0; list < 2; list++) {
        ChecksumListSettings settings = {NoDigestRow, {NoAlgorithm, false, SpacingUndecided}};
        for (size_t i = 0; i < counts[list]; i++) {
            const Step& step = lists[list][i];
            SCOPED_TRACE(step.line);
            std::string line = step.line;
            ChecksumLine parsed;
            ParseChecksumLine(&line[0], line.size(), &settings, &parsed);
            EXPECT_EQ(step.form, parsed.form);
            if (step.form != Bad) {
                EXPECT_EQ(step.name, std::string(parsed.name, parsed.nameLength));
            }
            // This is checked after every step, including the first, so the decision is made on
            // line one and never changes afterwards.
            EXPECT_EQ(decided[list], settings.kind.spacing);
        }
    }
}

// Made-up hashes of 128, 96 (64 + 32) and 56 (32 + 24) digits. Only their lengths matter to the
// parser.
#define SHA512_A SHA256_A SHA256_A
#define SHA384_A SHA256_A MD5_A
#define SHA224_A MD5_A "0123456789abcdef01234567"

// Lines of the five algorithms past the main window's eleven: read from their
// tags, their lists' names and, for the SHA-2 lengths, the hash's length (a
// bare 128-digit hash is SHA-512's, a bare 64-digit one SHA-256's).
struct FurtherCase {
    const char* line;
    // The forced row, as a caller's -a would set it; it wins over listName, as the SHA512SUMS /
    // Blake2bRow case shows.
    int forcedRow;
    // Turned into a file kind through ChecksumFileKindFromName, as a real list's path would be.
    const char* listName;
    ChecksumLineForm form;
    int row;
};

// A bare 128-digit hash is SHA-512 unless the list's name says BLAKE2b ("b2sums", ".b2"). A bare
// 64-digit one is SHA-256 unless the name or the forced row says BLAKE3. Any tag or forced row
// that disagrees with the hash length makes the line Bad, and 129 digits fit nothing.
const FurtherCase kFurther[] = {
    {"SHA512 (a) = " SHA512_A, None, "", Bsd, Sha512Row},
    {SHA512_A "  a", None, "", Core, Sha512Row},
    {SHA384_A "  a", None, "", Core, Sha384Row},
    {SHA224_A "  a", None, "", Core, Sha224Row},
    {"SHA384 (a) = " SHA384_A, None, "", Bsd, Sha384Row},
    {"SHA2-512(a)= " SHA512_A, None, "", Bsd, Sha512Row},
    {"BLAKE2b (a) = " SHA512_A, None, "", Bsd, Blake2bRow},
    {SHA512_A "  a", None, "b2sums", Core, Blake2bRow},
    {SHA512_A " *a", None, "x.iso.b2", Core, Blake2bRow},
    {SHA512_A "  a", None, "CHECKSUM.SHA512", Core, Sha512Row},
    {"BLAKE3 (a) = " SHA256_A, None, "", Bsd, Blake3Row},
    {SHA256_A "  a", None, "x.blake3", Core, Blake3Row},
    {SHA256_A "  a", None, "B3SUMS", Core, Blake3Row},
    {SHA256_A "  a", None, "", Core, Sha256},
    {SHA256_A "  a", Blake3Row, "", Core, Blake3Row},
    {SHA512_A "  a", Blake2bRow, "SHA512SUMS", Core, Blake2bRow},
    // A tag or -a that the hash does not fit: broken, as coreutils' tools find it.
    {"BLAKE2b (a) = " SHA256_A, None, "", Bad, NoDigestRow},
    {"SHA512 (a) = " SHA512_A, Sha256, "", Bad, NoDigestRow},
    {SHA512_A "  a", Sha256, "", Bad, NoDigestRow},
    {SHA256_A SHA256_A "0  a", None, "", Bad, NoDigestRow},
};

// Unlike the Forms test, the row is compared even for Bad lines, which must report NoDigestRow.
TEST(ParseChecksumLine, AlgorithmsPastTheEleven)
{
    for (const FurtherCase& c : kFurther) {
        SCOPED_TRACE(std::string(c.line) + " in " + c.listName);
        std::string line = c.line;
        ChecksumListSettings settings = {c.forcedRow, ChecksumFileKindFromName(c.listName)};
        ChecksumLine parsed;
        ParseChecksumLine(&line[0], line.size(), &settings, &parsed);
        EXPECT_EQ(c.form, parsed.form);
        EXPECT_EQ(c.row, parsed.row);
        if (c.form != Bad) {
            EXPECT_EQ("a", std::string(parsed.name, parsed.nameLength));
        }
    }
}

// Lines in algorithms we do not have: well formed, counted apart, and named.
struct UnsupportedCase {
    const char* line;
    const char* listName;
    // The spelling shown in a verdict, which may differ from the tag: "RIPEMD160" is shown as
    // "RIPEMD-160".
    const char* shown;       // the algorithm as a verdict names it
};

// Both a BSD tag and a list's name can name an algorithm outside the digest table. A bare 64-digit
// hash in "x.sha3-256" is therefore unsupported rather than SHA-256.
const UnsupportedCase kUnsupported[] = {
    {"SHA3-256 (a) = " SHA256_A, "", "SHA3-256"},
    {"SHA3-512 (a) = " SHA512_A, "", "SHA3-512"},
    {"BLAKE2s (a) = " SHA256_A, "", "BLAKE2s"},
    {"RIPEMD160 (a) = " SHA1_A, "", "RIPEMD-160"},
    {SHA256_A "  a", "x.sha3-256", "SHA3-256"},
    {SHA256_A "  a", "SM3SUMS", "SM3"},
};

// An unsupported line still yields its algorithm and name, so a caller can report it by name and
// count it by algorithm, yet it has no row to hash.
TEST(ParseChecksumLine, AlgorithmsWeDoNotHave)
{
    for (const UnsupportedCase& c : kUnsupported) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        ChecksumListSettings settings = {NoDigestRow, ChecksumFileKindFromName(c.listName)};
        ChecksumLine parsed;
        ParseChecksumLine(&line[0], line.size(), &settings, &parsed);
        EXPECT_EQ(ChecksumLineUnsupported, parsed.form);
        // ASSERT stops the case here, so ChecksumAlgorithms is never indexed with NoAlgorithm on
        // the next line.
        ASSERT_NE(NoAlgorithm, parsed.algorithm);
        EXPECT_STREQ(c.shown, ChecksumAlgorithms[parsed.algorithm].shown);
        EXPECT_EQ(NoDigestRow, parsed.row);
        EXPECT_EQ("a", std::string(parsed.name, parsed.nameLength));
    }
}

// A coreutils line with one blank or two between hash and name reads two
// ways; the reading the spacing rule does not take is kept for a caller that
// looks for the file.
struct ReadingCase {
    ChecksumSpacing spacing;
    const char* line;
    ChecksumLineForm form;
    const char* name;        // "" for a malformed line
    // nullptr means the parse must leave otherName null. Only lines whose blanks allow two
    // readings get one.
    const char* other;       // nullptr: no other reading
};

// The other reading is whichever of the two the spacing rule rejected. Undecided two blanks give
// "b file.txt" with the other " b file.txt". Under WithMark a one-blank line is Bad, but "a.txt"
// is still offered. Escaped lines have both readings unescaped. A one-blank line or a BSD line has
// no other reading.
const ReadingCase kReadings[] = {
    {SpacingUndecided, MD5_A "  b file.txt", Core, "b file.txt", " b file.txt"},
    {SpacingWithMark, MD5_A " *a", Core, "a", "*a"},
    {SpacingSingleBlank, MD5_A "  b", Core, " b", "b"},
    {SpacingWithMark, MD5_A " a.txt", Bad, "", "a.txt"},
    {SpacingUndecided, MD5_A " a", Core, "a", nullptr},
    {SpacingUndecided, "\\" MD5_A "  a\\\\b", Core, "a\\b", " a\\b"},
    {SpacingSingleBlank, "\\" MD5_A "  a\\nb", Core, " a\nb", "a\nb"},
    {SpacingUndecided, "MD5 (a) = " MD5_A, Bsd, "a", nullptr},
};

TEST(ParseChecksumLine, OtherReadingOfTheBlanks)
{
    for (const ReadingCase& c : kReadings) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        ChecksumListSettings settings = {NoDigestRow, {NoAlgorithm, false, c.spacing}};
        ChecksumLine parsed;
        ParseChecksumLine(&line[0], line.size(), &settings, &parsed);
        EXPECT_EQ(c.form, parsed.form);
        if (c.form != Bad) {
            EXPECT_EQ(c.name, std::string(parsed.name, parsed.nameLength));
        }
        // Both sides must agree on null before the other name is read through its pointer.
        ASSERT_EQ(c.other == nullptr, parsed.otherName == nullptr);
        if (c.other != nullptr) {
            EXPECT_EQ(c.other, std::string(parsed.otherName, parsed.otherNameLength));
        }
    }
}

// Every algorithm entry must be found by its tag and by its shown spelling. For entries with a
// row, the table's name must also find it, the hex length must match DigestHexLength, and
// AlgorithmOfRow must lead back to it. For the first DigestCount rows, the shown spelling must
// equal the table's name.
TEST(ChecksumAlgorithms, EveryTagAndSpellingFindsItsOwn)
{
    for (int algorithm = 0; algorithm < ChecksumAlgorithmCount; algorithm++) {
        const ChecksumAlgorithm& entry = ChecksumAlgorithms[algorithm];
        SCOPED_TRACE(entry.tag);
        EXPECT_EQ(algorithm, FindChecksumAlgorithm(entry.tag, strlen(entry.tag)));
        EXPECT_EQ(algorithm, FindChecksumAlgorithm(entry.shown, strlen(entry.shown)));
        if (entry.row != NoDigestRow) {
            // The eleven are shown by their report labels; every row's table name finds it.
            if (entry.row < DigestCount) {
                EXPECT_STREQ(DigestTable[entry.row].name, entry.shown);
            }
            EXPECT_EQ(algorithm, FindChecksumAlgorithm(DigestTable[entry.row].name, strlen(DigestTable[entry.row].name)));
            EXPECT_EQ(DigestHexLength(entry.row), entry.hexLength);
            EXPECT_EQ(algorithm, AlgorithmOfRow(entry.row));
        }
    }
    // One algorithm per length for a bare hash.
    for (int a = 0; a < ChecksumAlgorithmCount; a++)
        for (int b = a + 1; b < ChecksumAlgorithmCount; b++)
            EXPECT_FALSE(ChecksumAlgorithms[a].bareLength && ChecksumAlgorithms[b].bareLength &&
                         ChecksumAlgorithms[a].hexLength == ChecksumAlgorithms[b].hexLength)
                << ChecksumAlgorithms[a].tag << " " << ChecksumAlgorithms[b].tag;
}

struct NameCase {
    const char* name;
    int row;
};

// Case, '-' and '_' do not matter ("sha_256", "CRC16-CCITT"), but extra characters do ("md5x",
// "sha2561"). "sha" alone, an empty name and "-" find nothing. "b2" finds BLAKE2b. Algorithms
// without a row, such as sha3-256, return None.
const NameCase kNames[] = {
    {"md5", Md5}, {"MD5", Md5}, {"SHA-256", Sha256}, {"sha_256", Sha256}, {"Adler-32", Adler32},
    {"crc32b", Crc32b}, {"CRC32B", Crc32b}, {"crc16ccitt", 2}, {"CRC16-CCITT", 2}, {"sha-0", Sha0},
    {"sha", None}, {"md5x", None}, {"", None}, {"-", None}, {"sha2561", None}, {"crc16ccittx", None},
    {"sha512", Sha512Row}, {"SHA2-256", Sha256}, {"blake3", Blake3Row}, {"b2", Blake2bRow}, {"SHA-384", Sha384Row},
    {"sha3-256", None}, {"blake2s", None}, {"sha2-224", Sha224Row},
};

TEST(FindDigestRow, Spellings)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row, FindDigestRow(c.name, strlen(c.name)));
    }
}

// Each of the AlgorithmCount rows must be found by all three of its names: command, tag and table
// name.
TEST(FindDigestRow, EveryRowByItsNames)
{
    // Hex digits of each result, in DigestTable order.
    const size_t hexLengths[AlgorithmCount] = {8, 4, 4, 8, 8, 32, 32, 32, 40, 40, 64, 56, 96, 128, 128, 64};
    for (int row = 0; row < AlgorithmCount; row++) {
        const char* names[] = {DigestCommandName(row), DigestTagName(row), DigestTable[row].name};
        for (const char* name : names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(row, FindDigestRow(name, strlen(name)));
        }
        EXPECT_EQ(hexLengths[row], DigestHexLength(row)) << row;
    }
    // Tags are written as in BSD lines ("SHA256", "BLAKE2b"), while command names are lowercase
    // ("crc16ccitt", "blake2b").
    EXPECT_STREQ("SHA256", DigestTagName(Sha256));
    EXPECT_STREQ("MD5", DigestTagName(Md5));
    EXPECT_STREQ("SHA1", DigestTagName(Sha1));
    EXPECT_STREQ("crc16ccitt", DigestCommandName(2));
    EXPECT_STREQ("SHA512", DigestTagName(Sha512Row));
    EXPECT_STREQ("BLAKE2b", DigestTagName(Blake2bRow));
    EXPECT_STREQ("BLAKE3", DigestTagName(Blake3Row));
    EXPECT_STREQ("blake2b", DigestCommandName(Blake2bRow));
}

struct FileNameCase {
    const char* path;
    // "" stands for NoAlgorithm, which the test maps to an empty string before comparing.
    const char* tag;         // of the algorithm the name says, or "" for none
    bool sfv;
};

// Only the last path part and its last extension count. "dir.md5/SHA256SUMS" says SHA256, and
// "x.md5.txt" says nothing. Backslash paths work, a "...SUMS" name counts like an extension, and
// ".sfv" sets the SFV flag with CRC32.
const FileNameCase kFileNames[] = {
    {"x.md5", "MD5", false}, {"dl/x.iso.SHA256", "SHA256", false}, {"dir.md5/SHA256SUMS", "SHA256", false},
    {"MD5SUMS", "MD5", false}, {"sha1sums", "SHA1", false}, {"C:\\dl\\file.sha1", "SHA1", false},
    {"a.SFV", "CRC32", true}, {"x.crc32b", "CRC32B", false}, {"x.adler32", "ADLER32", false},
    {"notes.txt", "", false}, {"sums", "", false}, {"checksums", "", false}, {"x.md5.txt", "", false},
    {"SHA512SUMS", "SHA512", false}, {"x.iso.sha384", "SHA384", false}, {"b2sums", "BLAKE2b", false},
    {"x.b2", "BLAKE2b", false}, {"x.blake3", "BLAKE3", false}, {"CHECKSUM.SHA512", "SHA512", false},
    {"B3SUMS", "BLAKE3", false}, {"x.sha224", "SHA224", false},
    // Algorithms we do not have are named too, so their lines can be counted apart.
    {"x.sha3-256", "SHA3-256", false},
};

TEST(ChecksumFileKindFromName, ExtensionsAndSumsFiles)
{
    for (const FileNameCase& c : kFileNames) {
        SCOPED_TRACE(c.path);
        ChecksumFileKind kind = ChecksumFileKindFromName(c.path);
        EXPECT_EQ(std::string(c.tag), kind.algorithm == NoAlgorithm ? "" : ChecksumAlgorithms[kind.algorithm].tag);
        EXPECT_EQ(c.sfv, kind.sfv);
        // A name never decides the spacing; only a list's first coreutils line does.
        EXPECT_EQ(SpacingUndecided, kind.spacing);
    }
}

// Where several rows share a length, the bare length picks one: 8 digits give Crc32, not Adler32
// or Crc32b, and 4 digits give Crc16. Lengths such as 31, 33 or 130 give NoDigestRow.
TEST(DigestRowFromHexLength, CommonAlgorithms)
{
    EXPECT_EQ(Crc16, DigestRowFromHexLength(4));
    EXPECT_EQ(Crc32, DigestRowFromHexLength(8));
    EXPECT_EQ(Md5, DigestRowFromHexLength(32));
    EXPECT_EQ(Sha1, DigestRowFromHexLength(40));
    EXPECT_EQ(Sha256, DigestRowFromHexLength(64));
    EXPECT_EQ(Sha224Row, DigestRowFromHexLength(56));
    EXPECT_EQ(Sha384Row, DigestRowFromHexLength(96));
    EXPECT_EQ(Sha512Row, DigestRowFromHexLength(128));
    for (size_t length : {0, 2, 16, 31, 33, 127, 130})
        EXPECT_EQ(NoDigestRow, DigestRowFromHexLength(length));
}

// Letters compare without regard to case, and only the given count of digits is compared: "ab"
// against "AC" over 1 digit is true.
TEST(SameHexDigits, EitherCase)
{
    EXPECT_TRUE(SameHexDigits("abcdef09", "ABCDEF09", 8));
    EXPECT_FALSE(SameHexDigits("abcdef09", "ABCDEF08", 8));
    EXPECT_TRUE(SameHexDigits("ab", "AC", 1));
}

// The report for the Input text "abc", as the window saves it.
const char* const kLabels[DigestCount] = {
    "Adler32   : ", "CRC16     : ", "CRC16CCITT: ", "CRC32     : ", "CRC32b    : ", "MD2       : ",
    "MD4       : ", "MD5       : ", "SHA0      : ", "SHA1      : ", "SHA256    : ",
};

// The report has a 95-character rule, the Input line, a rule, one labelled row per report row
// holding kAbc's hex, and a closing rule. Its last line has no line end.
std::string ReportLines(const std::string& input, const char* lineEnd)
{
    std::string rule(95, '=');
    std::string text = rule + lineEnd + "Input: " + input + lineEnd + rule + lineEnd;
    for (int row = 0; row < DigestCount; row++)
        text += std::string(kLabels[row]) + kAbc.hex[row] + lineEnd;
    return text + rule + lineEnd + "Generated by Morvane's Hash Calculator";
}

TEST(ParseSavedReport, WindowReport)
{
    std::string text = ReportLines("abc", "\r\n");
    // 767 bytes: 206 for the rules and the Input line, 154 for labels and CR LF on eleven rows,
    // 272 hex digits, 97 for the closing rule, and 38 for the final line.
    ASSERT_EQ(767u, text.size());
    ASSERT_TRUE(StartsLikeSavedReport(text.data(), text.size()));
    SavedReport report;
    // The parser returns 0 on success and, on failure, the 1-based line that broke (see
    // BrokenLayoutNamesItsLine).
    ASSERT_EQ(0, ParseSavedReport(text.data(), text.size(), &report));
    EXPECT_EQ("abc", std::string(report.input, report.inputLength));
    for (int row = 0; row < DigestCount; row++)
        EXPECT_EQ(kAbc.hex[row], std::string(report.hex[row], DigestHexLength(row))) << row;
}

TEST(ParseSavedReport, LineEndsAndPathInput)
{
    const char* variants[] = {"\n", "\r\n"};
    for (const char* lineEnd : variants) {
        // A trailing line end after the final line is accepted with either ending, and an Input
        // holding blanks and backslashes comes back whole.
        std::string text = ReportLines("C:\\dl\\a b.iso", lineEnd) + lineEnd;
        SavedReport report;
        ASSERT_EQ(0, ParseSavedReport(text.data(), text.size(), &report));
        EXPECT_EQ("C:\\dl\\a b.iso", std::string(report.input, report.inputLength));
        // Row 10 is Sha256, whose result has 64 digits.
        EXPECT_EQ(kAbc.hex[10], std::string(report.hex[10], 64));
    }
}

// The report holds typed text as the very bytes that were hashed: in UTF-16LE
// they may hold 0x0A and 0x0D, and any text may end in a CR or look like the
// report's own lines.
TEST(ParseSavedReport, InputOfAnyBytes)
{
    // Each input holds CR or LF bytes, or copies the report's own rule and row layout. The test
    // passes only if the Input's end is not taken from the first line break after "Input: ".
    const std::string inputs[] = {
        std::string("\x0A\x01\x0A\x0A", 4),                   // U+010A U+0A0A in UTF-16LE
        std::string("\x0D\x0D\x41\x00", 4),                   // U+0D0D "A"
        std::string("a\0b\0\r\0\n\0", 8),                   // "ab", CR, LF in UTF-16LE
        "ends with CR\r",
        "two\r\nlines",
        "\r\n" + std::string(95, '=') + "\r\nAdler32   : 024D0127",
        std::string(1533, '\n'),
    };
    for (const std::string& input : inputs) {
        // Only the first 40 bytes are printed; one input is 1533 bytes long.
        SCOPED_TRACE(::testing::PrintToString(input.substr(0, 40)));
        std::string text = ReportLines(input, "\r\n");
        SavedReport report;
        ASSERT_EQ(0, ParseSavedReport(text.data(), text.size(), &report));
        EXPECT_EQ(input, std::string(report.input, report.inputLength));
        for (int row = 0; row < DigestCount; row++)
            EXPECT_EQ(kAbc.hex[row], std::string(report.hex[row], DigestHexLength(row))) << row;
    }
}

TEST(ReportInputIsUtf16le, ByItsControlBytes)
{
    EXPECT_TRUE(ReportInputIsUtf16le("a\0b\0", 4));
    EXPECT_TRUE(ReportInputIsUtf16le("\xE5\x65\x0A\x00", 4));
    EXPECT_TRUE(ReportInputIsUtf16le("\x0A\x01\x0A\x0A", 4));   // U+010A U+0A0A
    EXPECT_FALSE(ReportInputIsUtf16le("abcd", 4));
    EXPECT_FALSE(ReportInputIsUtf16le("caf\xC3\xA9\x20", 6));
    // An odd byte count cannot be UTF-16LE, whatever the bytes hold.
    EXPECT_FALSE(ReportInputIsUtf16le("a\0b", 3));
    // Japanese in UTF-16LE holds no control byte: it is taken for 8-bit text.
    EXPECT_FALSE(ReportInputIsUtf16le("\xE5\x65\x2C\x67", 4));
}

struct BrokenReport {
    const char* find;
    const char* replace;
    int line;
};

// A missing blank, a short or non-hex result, the wrong label in a row's place, a changed final
// line, or anything after the final line is each reported at its own line.
const BrokenReport kBroken[] = {
    {"Input: ", "Input:", 2},
    {"CRC16     : 9738", "CRC16    : 9738", 5},
    {"CRC16     : 9738", "CRC16     : 973", 5},
    {"MD2       : DA85", "MD2       : XA85", 9},
    {"SHA256    : ", "SHA1      : ", 14},
    {"Generated by", "Made by", 16},
    {"Calculator", "Calculator\r\nmore", 17},
};

TEST(ParseSavedReport, BrokenLayoutNamesItsLine)
{
    for (const BrokenReport& c : kBroken) {
        SCOPED_TRACE(c.replace);
        std::string text = ReportLines("abc", "\r\n");
        size_t at = text.find(c.find);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, strlen(c.find), c.replace);
        SavedReport report;
        EXPECT_EQ(c.line, ParseSavedReport(text.data(), text.size(), &report));
    }
    std::string cut = ReportLines("abc", "\r\n");
    cut.resize(cut.find("SHA0"));
    SavedReport report;
    EXPECT_EQ(12, ParseSavedReport(cut.data(), cut.size(), &report));
    std::string rule(95, '=');
    // A report must open with exactly 95 '=' and a line end: 94 are too few, a 96th '=' fails, and
    // a coreutils line is not taken for a report.
    EXPECT_FALSE(StartsLikeSavedReport(rule.data(), 94));
    EXPECT_FALSE(StartsLikeSavedReport((rule + "=").data(), 96));
    EXPECT_TRUE(StartsLikeSavedReport((rule + "\n").data(), 96));
    EXPECT_FALSE(StartsLikeSavedReport(SHA256_A "  a", 67));
}

}  // namespace

namespace {

struct WrittenCase {
    ChecksumLineStyle style;
    int row;
    const char* name;
    // LineBinaryMark and LineUppercase, OR-ed; 0 writes lowercase with no mark.
    unsigned flags;
    const char* line;        // as sha256sum, sha256sum --tag, cksfv and rhash write it
};

// The result is passed in uppercase; the table shows it written lowercase unless LineUppercase is
// set, except in SFV lines.
const char kUpperSha256A[] = "CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB";

// A backslash, LF or CR in a name makes the line start with "\" and escapes them as "\\", "\n" and
// "\r", in both coreutils and BSD lines. An SFV line keeps uppercase and cannot escape, so it
// yields length 0 for line breaks, leading or trailing blanks, a leading ';' or '#', a backslash,
// or an empty name.
const WrittenCase kWritten[] = {
    {StyleCoreutils, Sha256, "a", 0, SHA256_A "  a"},
    {StyleCoreutils, Sha256, "sub/a b.txt", LineBinaryMark, SHA256_A " *sub/a b.txt"},
    {StyleCoreutils, Sha256, "a", LineUppercase, "CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB  a"},
    {StyleCoreutils, Sha256, "we\\ird", 0, "\\" SHA256_A "  we\\\\ird"},
    {StyleCoreutils, Sha256, "new\nline\r", 0, "\\" SHA256_A "  new\\nline\\r"},
    {StyleBsd, Sha256, "a (1).txt", 0, "SHA256 (a (1).txt) = " SHA256_A},
    {StyleBsd, Sha256, "a\\b", 0, "\\SHA256 (a\\\\b) = " SHA256_A},
    {StyleBsd, Sha256, "a", LineUppercase, "SHA256 (a) = CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB"},
    {StyleSfv, Sha256, "dir/a b.txt", 0, "dir/a b.txt CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB"},
    // Names an SFV line cannot hold.
    {StyleSfv, Sha256, "new\nline", 0, ""},
    {StyleSfv, Sha256, "cr\r", 0, ""},
    {StyleSfv, Sha256, " lead", 0, ""},
    {StyleSfv, Sha256, "trail ", 0, ""},
    {StyleSfv, Sha256, ";semi", 0, ""},
    {StyleSfv, Sha256, "#hash", 0, ""},
    {StyleSfv, Sha256, "\\back", 0, ""},
    {StyleSfv, Sha256, "", 0, ""},
};

TEST(FormatChecksumLine, AsTheToolsWriteThem)
{
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        // The buffer is sized by ChecksumLineCapacity for this name's length, and the length
        // returned must fit in it.
        std::vector<char> line(ChecksumLineCapacity(name.size()));
        size_t length = FormatChecksumLine(c.style, c.row, kUpperSha256A, name.data(), name.size(), c.flags,
                                           line.data());
        ASSERT_LE(length, line.size());
        EXPECT_EQ(std::string(line.data(), length), c.line);
    }
}

// Every row alone, and several, written in the style its file's default name
// asks for and read back by the parser under that name: the same row, hash
// and name, whatever the name holds.
TEST(FormatChecksumLine, ReadBackUnderTheFilesOwnName)
{
    const char* const kAwkwardNames[] = {"a", "sub/dir/file name.iso", "we\\ird", "new\nline", "car\rriage",
                                  "\xE6\x97\xA5\xE6\x9C\xAC.txt", "*star", " lead and trail ", "a (1) = b"};
    const uint32_t kSeveral = (1u << Md5) | (1u << Sha256) | (1u << Crc32b);
    for (int row = 0; row < DigestCount; row++) {
        for (uint32_t rows : {1u << row, kSeveral | (1u << row)}) {
            std::string fileName = std::string("list.") + ChecksumFileExtension(rows);
            ChecksumLineStyle style = ChecksumStyleForFile(fileName.c_str(), rows);
            for (const char* name : kAwkwardNames) {
                SCOPED_TRACE(fileName + " " + DigestTable[row].name + " " + name);
                // The hex has the row's own length, with one digit differing from the rest.
                std::string hex(DigestHexLength(row), 'A');
                hex[1] = '7';
                std::vector<char> line(ChecksumLineCapacity(strlen(name)));
                size_t length = FormatChecksumLine(style, row, hex.c_str(), name, strlen(name), 0, line.data());
                // Only SFV can refuse a name, and it signals this with length 0; the refused names
                // are checked in kWritten.
                if (style == StyleSfv && length == 0)
                    continue;  // names SFV cannot hold; the table above has them
                // The parser gets the file kind from the same name the writer chose the style by,
                // so the name's algorithm and SFV flag apply on the way back.
                ChecksumListSettings settings = {NoDigestRow, ChecksumFileKindFromName(fileName.c_str())};
                ChecksumLine parsed;
                ParseChecksumLine(line.data(), length, &settings, &parsed);
                EXPECT_NE(parsed.form, ChecksumLineMalformed) << std::string(line.data(), length);
                EXPECT_EQ(parsed.row, row);
                // Compared ignoring case, since an SFV line is written in uppercase.
                EXPECT_TRUE(parsed.hexLength == hex.size() && SameHexDigits(parsed.hex, hex.c_str(), hex.size()));
                EXPECT_EQ(std::string(parsed.name, parsed.nameLength), name);
            }
        }
    }
}

// A coreutils or SFV line carries no algorithm, so those styles are chosen only when the name says
// exactly the one row written (x.crc32 with CRC32 is coreutils, x.sfv with CRC32 is SFV).
// Otherwise the BSD tags name each line's algorithm.
TEST(ChecksumStyleForFile, TheNameMustSayTheOneAlgorithm)
{
    struct Case {
        const char* fileName;
        uint32_t rows;
        ChecksumLineStyle style;
    };
    const Case kCases[] = {
        {"x.sha256", 1u << Sha256, StyleCoreutils}, {"SHA256SUMS", 1u << Sha256, StyleCoreutils},
        {"x.md5", 1u << Md5, StyleCoreutils}, {"x.sfv", 1u << Crc32, StyleSfv},
        {"x.crc32", 1u << Crc32, StyleCoreutils}, {"x.adler32", 1u << Adler32, StyleCoreutils},
        // A name that says nothing, or another algorithm, or more than one algorithm: the lines say theirs.
        {"x.txt", 1u << Sha256, StyleBsd}, {"x.md5", 1u << Sha256, StyleBsd}, {"x.sfv", 1u << Md5, StyleBsd},
        {"x.sha256", (1u << Sha256) | (1u << Md5), StyleBsd}, {"x.sfv", (1u << Crc32) | (1u << Md5), StyleBsd},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(ChecksumStyleForFile(c.fileName, c.rows), c.style);
    }
}

TEST(ChecksumFileExtension, NamesTheAlgorithm)
{
    // A single row gets its own extension, except that CRC32 gets "sfv". Several rows get "txt",
    // which names no algorithm.
    EXPECT_STREQ(ChecksumFileExtension(1u << Sha256), "sha256");
    EXPECT_STREQ(ChecksumFileExtension(1u << Md5), "md5");
    EXPECT_STREQ(ChecksumFileExtension(1u << Crc32), "sfv");
    EXPECT_STREQ(ChecksumFileExtension(1u << Crc32b), "crc32b");
    EXPECT_STREQ(ChecksumFileExtension((1u << Md5) | (1u << Sha1)), "txt");
}

}  // namespace
