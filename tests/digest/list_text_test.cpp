// Checksum lists as streams: the encodings and line ends people's tools write,
// lines past the longest, binary files and endless devices, read a few bytes
// at a time as a pipe gives them or in whole chunks.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "list_text.h"
#include "memory_source.h"

namespace {

// This records one pass over a list: its lines, the result that ended it, the line number and
// encoding at that point.
struct Read {
    std::vector<std::string> lines;   // "<too long>" for a line past the longest
    ListLineResult end;
    uint64_t endLine;
    ListEncoding encoding;
};

// StartListText binds the source through the ReadMemory callback. NextListLine is then called
// until it returns neither a line nor a too-long line.
Read ReadAll(MemorySource& source, ListText& text)
{
    StartListText(&text, ReadMemory, &source);
    Read read;
    for (;;) {
        char* line;
        size_t length = 0;
        // Each line is copied with the length returned, so nothing depends on a terminator after
        // it.
        ListLineResult result = NextListLine(&text, &line, &length);
        if (result == ListLineRead)
            read.lines.push_back(std::string(line, length));
        else if (result == ListLineTooLong)
            read.lines.push_back("<too long>");
        else {
            // Any other result ends the pass. lineNumber and encoding are taken at that moment,
            // which is what the binary and encoding checks rely on.
            read.end = result;
            read.endLine = text.lineNumber;
            read.encoding = text.encoding;
            return read;
        }
    }
}

// Every test below reuses it, and each one calls StartListText, directly or through ReadAll,
// before reading.
ListText Text;   // 200 KiB: too large for a test's stack

struct ListCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    ListLineResult end;
    ListEncoding encoding;
};

// These two-byte prefixes pick the encoding. Without one, UTF-16 text reads as bytes and its NULs
// make it binary.
const std::string kUtf16leMark("\xFF\xFE", 2), kUtf16beMark("\xFE\xFF", 2);

// Cases holding NULs are built as std::string with an explicit length, because a plain literal
// would end at the first NUL. CR, LF and CR LF all end lines: "a\r\r\nb" gives "a", "" and "b".
const ListCase kLists[] = {
    {"LF", "a\nb\n", {"a", "b"}, ListEnded, ListBytes},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}, ListEnded, ListBytes},
    {"CR", "a\rb\r", {"a", "b"}, ListEnded, ListBytes},
    {"no end on the last line", "a\nb", {"a", "b"}, ListEnded, ListBytes},
    {"empty lines", "a\n\n\r\n\rb", {"a", "", "", "", "b"}, ListEnded, ListBytes},
    {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}, ListEnded, ListBytes},
    // b3sum leaves a CR in a name as it is: in a list of LF ends it is the line's.
    {"a CR inside a line of LF ends", "h  x\ry\nh  \rz\r\n\rk\n", {"h  x\ry", "h  \rz", "", "k"}, ListEnded,
     ListBytes},
    {"nothing", "", {}, ListEnded, ListBytes},
    {"ANSI bytes pass as they are", "donn\xE9" "es\n", {"donn\xE9" "es"}, ListEnded, ListBytes},
    {"UTF-8 with its mark", "\xEF\xBB\xBF" "a\r\n\xC3\xA9\r\n", {"a", "\xC3\xA9"}, ListEnded, ListUtf8WithMark},
    {"a mark alone", "\xEF\xBB\xBF", {}, ListEnded, ListUtf8WithMark},
    {"UTF-16LE, CR LF", kUtf16leMark + std::string("a\0\r\0\n\0b\0\r\0\n\0", 12), {"a", "b"}, ListEnded,
     ListUtf16le},
    {"UTF-16LE, LF", kUtf16leMark + std::string("a\0\n\0b\0", 6), {"a", "b"}, ListEnded, ListUtf16le},
    {"UTF-16BE, CR LF", kUtf16beMark + std::string("\0a\0\r\0\n\0b", 8), {"a", "b"}, ListEnded, ListUtf16be},
    {"UTF-16BE, LF", kUtf16beMark + std::string("\0a\0\n\0b\0\n", 8), {"a", "b"}, ListEnded, ListUtf16be},
    // e acute, U+65E5, U+1F600 as a surrogate pair
    {"UTF-16LE beyond ASCII", kUtf16leMark + std::string("\xE9\0\xE5\x65\x3D\xD8\x00\xDE", 8),
     {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"}, ListEnded, ListUtf16le},
    {"a lone surrogate and an odd byte", kUtf16leMark + std::string("\x3D\xD8" "a\0" "b", 5),
     {"\xEF\xBF\xBD" "a\xEF\xBF\xBD"}, ListEnded, ListUtf16le},
    // A NUL ends the reading: no text holds one.
    {"a NUL", std::string("a\nb\0c\nd\n", 8), {"a"}, ListBinary, ListBytes},
    {"UTF-16 without its mark", std::string("a\0b\0", 4), {}, ListBinary, ListBytes},
    {"a NUL character in UTF-16", kUtf16leMark + std::string("a\0\n\0\0\0", 6), {"a"}, ListBinary, ListUtf16le},
};

// Each list is read in 1-byte, 3-byte and 1 MiB pieces. The lines must not depend on where a read
// splits a CR LF pair, a byte order mark or a UTF-16 unit.
TEST(ListText, EncodingsAndLineEndsWhateverTheReadsGive)
{
    for (const ListCase& c : kLists) {
        for (size_t perRead : {size_t(1), size_t(3), size_t(1) << 20}) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(perRead));
            MemorySource source;
            source.bytes = c.bytes;
            source.perRead = perRead;
            Read read = ReadAll(source, Text);
            EXPECT_EQ(c.lines, read.lines);
            EXPECT_EQ(c.end, read.end);
            EXPECT_EQ(c.encoding, read.encoding);
            // A binary end counts the line holding the NUL. In "a NUL", one line is returned, and
            // lineNumber is 2.
            if (c.end == ListBinary) {
                EXPECT_EQ(c.lines.size() + 1, read.endLine);
            }
        }
    }
}

TEST(ListText, LinesPastTheLongestAreSkippedNotKept)
{
    // A line of exactly LongestListLine is kept. One character more is reported as too long. An
    // unended line ten times the limit is too long as well, and the list still ends normally.
    std::string longest(LongestListLine, 'x');
    MemorySource source;
    source.bytes = longest + "\n" + longest + "y\r\nok\n" + std::string(10 * LongestListLine, 'z');
    Read read = ReadAll(source, Text);
    EXPECT_EQ((std::vector<std::string>{longest, "<too long>", "ok", "<too long>"}), read.lines);
    EXPECT_EQ(ListEnded, read.end);
    // A 50 MB line goes by in reads of one chunk each.
    MemorySource huge;
    // The 50 MiB line must not be gathered. largestRead staying at or below ListChunkSize shows it
    // was skipped chunk by chunk.
    huge.bytes = std::string(50 << 20, 'h') + "\nafter";
    read = ReadAll(huge, Text);
    EXPECT_EQ((std::vector<std::string>{"<too long>", "after"}), read.lines);
    EXPECT_LE(huge.largestRead, size_t(ListChunkSize));
}

TEST(ListText, AnEndlessDeviceOfZerosEndsAtOnce)
{
    MemorySource zeros;
    zeros.bytes = std::string(1, '\0');
    zeros.endless = true;
    Read read = ReadAll(zeros, Text);
    EXPECT_EQ(ListBinary, read.end);
    EXPECT_EQ(1u, read.endLine);
    EXPECT_LE(zeros.reads, 2u);
}

TEST(ListText, AFailedReadEndsTheListWithItsCode)
{
    MemorySource source;
    source.bytes = "a\nb\ncut here";
    // The failure is set inside the third line. Only the two complete lines come out, and
    // Text.error keeps the source's code.
    source.failAt = 6;
    source.code = 5;
    Read read = ReadAll(source, Text);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), read.lines);
    EXPECT_EQ(ListReadFailed, read.end);
    EXPECT_EQ(5u, Text.error);
}

TEST(ListText, PeekAndWholeList)
{
    MemorySource source;
    // The source feeds UTF-16LE one byte at a time. Peeking shows converted text ("ab"), not the
    // raw units.
    source.bytes = kUtf16leMark + std::string("a\0b\0\n\0c\0", 8);
    source.perRead = 1;
    StartListText(&Text, ReadMemory, &source);
    const char* start;
    size_t length;
    PeekListStart(&Text, 2, &start, &length);
    ASSERT_GE(length, 2u);
    EXPECT_EQ("ab", std::string(start, 2));
    char whole[16];
    // The whole list comes back converted, "ab\nc", within the 16-byte buffer.
    ASSERT_TRUE(ReadWholeList(&Text, whole, sizeof whole, &length));
    EXPECT_EQ("ab\nc", std::string(whole, length));

    // The source object is reused, so its offset is rewound before the 100-byte list. That list
    // cannot fit in 16 bytes, so ReadWholeList returns false.
    source.offset = 0;
    source.bytes = std::string(100, 'x');
    StartListText(&Text, ReadMemory, &source);
    EXPECT_FALSE(ReadWholeList(&Text, whole, sizeof whole, &length));
}

// The return is the number of bytes written to out. A trailing odd byte still produces output, as
// the last case's four bytes show.
TEST(Utf16leToUtf8, TypedTextOfAReport)
{
    char out[32];
    EXPECT_EQ("ab", std::string(out, Utf16leToUtf8("a\0b\0", 4, out)));
    EXPECT_EQ("\xC4\x8A\xE0\xA8\x8A", std::string(out, Utf16leToUtf8("\x0A\x01\x0A\x0A", 4, out)));
    EXPECT_EQ("\xF0\x9F\x98\x80", std::string(out, Utf16leToUtf8("\x3D\xD8\x00\xDE", 4, out)));
    EXPECT_EQ("a\xEF\xBF\xBD", std::string(out, Utf16leToUtf8("a\0\x3D", 3, out)));
}

}  // namespace
