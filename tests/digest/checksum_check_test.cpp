// The checker between a list and the caller's hashing: every line's verdict
// against its own expected hash, each file hashed once per batch however many
// lines name it, the lines that are no entries, the two readings of the
// blanks, and saved reports. The "files" are results made up here: the
// checker compares texts, so they need not be real digests.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "checksum_check.h"
#include "memory_source.h"

namespace {

enum { Md2 = 5, Md5 = 7, Sha1 = 9, Sha256 = 10 };

const std::string kMd5A(32, 'a'), kMd5B(32, 'b'), kShaA(64, 'a'), kShaB(64, 'b'), kSha1A(40, 'a');

struct FakeFile {
    std::map<int, std::string> results;   // by row
    TargetOutcome outcome = TargetHashed;
    uint32_t error = 0;
};

struct Verdict {
    uint64_t lineNumber;
    LineVerdict verdict;
    std::string name;
    bool asText;
    bool operator==(const Verdict& other) const
    {
        return lineNumber == other.lineNumber && verdict == other.verdict && name == other.name &&
               asText == other.asText;
    }
};

std::ostream& operator<<(std::ostream& out, const Verdict& v)
{
    return out << "{line " << v.lineNumber << ", verdict " << v.verdict << ", \"" << v.name << "\""
               << (v.asText ? ", as text" : "") << "}";
}

const LineVerdict Ok = VerdictOk, Failed = VerdictFailed, Missing = VerdictMissing, Unreadable = VerdictUnreadable,
                  Refused = VerdictRefused, Improper = VerdictImproper, Unsupported = VerdictUnsupported;

class Checker : public ::testing::Test {
protected:
    std::map<std::string, FakeFile> files;
    std::vector<Verdict> verdicts;
    std::vector<std::string> events;      // "listed N" and "checked N", as they came
    std::vector<std::string> hashed;      // targets in the order they were handed out
    std::vector<uint64_t> md2Entries;     // of each target, where MD2's progress shows
    std::vector<int> rowOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};   // the order results come in
    CheckSummary summary = {};
    ChecksumSpacing spacingAfter = SpacingUndecided;

    static void OnListed(void* context, const CheckedLine* line)
    {
        static_cast<Checker*>(context)->events.push_back("listed " + std::to_string(line->lineNumber));
    }

    static void OnChecked(void* context, const CheckedLine* line)
    {
        static_cast<Checker*>(context)->events.push_back("checked " + std::to_string(line->lineNumber));
        static_cast<Checker*>(context)->verdicts.push_back(
            {line->lineNumber, line->verdict, std::string(line->name, line->nameLength), line->asText});
    }

    static bool Exists(void* context, const char* name, size_t length)
    {
        const auto& known = static_cast<Checker*>(context)->files;
        auto found = known.find(std::string(name, length));
        return found != known.end() && found->second.outcome == TargetHashed;
    }

    // Checks `list` named `listName`, hashing each target from `files`: a
    // target that is no file there is missing. A text target's results are
    // those of files["text:" + its bytes].
    void Check(const std::string& list, bool pickExisting = false, bool inOrder = true,
               const char* listName = "", int forcedRow = NoDigestRow)
    {
        MemorySource source;
        source.bytes = list;
        ChecksumCheckSettings settings = {};
        settings.read = ReadMemory;
        settings.source = &source;
        settings.listName = listName;
        settings.forcedRow = forcedRow;
        settings.pickExistingReading = pickExisting;
        settings.inOrder = inOrder;
        settings.fileExists = Exists;
        settings.listed = OnListed;
        settings.checked = OnChecked;
        settings.context = this;
        ChecksumCheck* check = StartChecksumCheck(&settings);
        ASSERT_NE(nullptr, check);
        const CheckTarget* targets;
        uint32_t first, count;
        while (NextCheckTargets(check, &targets, &first, &count)) {
            for (uint32_t i = 0; i < count; i++) {
                std::string name(targets[i].name, targets[i].nameLength);
                if (targets[i].text)
                    name = "text:" + name;
                hashed.push_back(name);
                md2Entries.push_back(TargetEntryOfRow(check, first + i, Md2));
                auto found = files.find(name);
                if (found == files.end()) {
                    TargetEnded(check, first + i, TargetMissing, 2);
                    continue;
                }
                for (int row : rowOrder)
                    if (targets[i].rows & (1u << row) && found->second.outcome == TargetHashed)
                        TargetRowHashed(check, first + i, row, found->second.results.at(row).c_str());
                TargetEnded(check, first + i, found->second.outcome, found->second.error);
            }
        }
        summary = *ChecksumCheckSummary(check);
        spacingAfter = EndChecksumCheck(check);
    }
};

std::string Line(const std::string& hash, const std::string& name) { return hash + "  " + name + "\n"; }

// A file listed three times with one algorithm, the wrong hash in each place
// in turn: only that line fails, and the file is read once.
TEST_F(Checker, DuplicatesWithOneWrongLineInEachPosition)
{
    files["a"].results[Md5] = kMd5A;
    for (int wrong = 0; wrong < 3; wrong++) {
        SCOPED_TRACE(wrong);
        verdicts.clear();
        hashed.clear();
        std::string list;
        std::vector<Verdict> expected;
        for (int i = 0; i < 3; i++) {
            list += Line(i == wrong ? kMd5B : kMd5A, "a");
            expected.push_back({uint64_t(i + 1), i == wrong ? Failed : Ok, "a", false});
        }
        Check(list);
        EXPECT_EQ(expected, verdicts);
        EXPECT_EQ(std::vector<std::string>{"a"}, hashed);
        EXPECT_EQ(2u, summary.verdicts[VerdictOk]);
        EXPECT_EQ(1u, summary.verdicts[VerdictFailed]);
    }
}

// One file under two algorithms, the lines apart, is read once for both.
TEST_F(Checker, OneFileUnderTwoAlgorithms)
{
    files["a"].results = {{Md5, kMd5A}, {Sha256, kShaA}};
    files["b"].results = {{Md5, kMd5B}};
    Check(Line(kShaA, "a") + Line(kMd5B, "b") + "MD5 (a) = " + kMd5B + "\n" + Line(kMd5A, "a"));
    EXPECT_EQ((std::vector<Verdict>{{1, Ok, "a", false}, {2, Ok, "b", false}, {3, Failed, "a", false},
                                    {4, Ok, "a", false}}),
              verdicts);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), hashed);
}

TEST_F(Checker, FilesThatCannotBeHashedAndLinesThatAreNoEntries)
{
    files["a"].results[Md5] = kMd5A;
    files["locked"].outcome = TargetUnreadable;
    files["locked"].error = 32;
    files["\\\\host\\share\\x"].outcome = TargetRefused;
    std::string list = "# comment\n" + Line(kMd5A, "a") + "not a checksum line\n" + "SHA3-512 (a) = " +
                       std::string(128, 'c') + "\n" + Line(kMd5A, "gone") + Line(kMd5A, "locked") +
                       std::string(LongestListLine + 1, 'x') + "\n" + Line(kMd5A, "\\\\host\\share\\x") +
                       "BLAKE2s (a) = " + std::string(64, 'd') + "\nSHA3-512 (b) = " + std::string(128, 'e');
    for (bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder);
        verdicts.clear();
        Check(list, false, inOrder);
        std::vector<Verdict> expected = {{2, Ok, "a", false}, {3, Improper, "", false}, {4, Unsupported, "a", false},
                                         {5, Missing, "gone", false}, {6, Unreadable, "locked", false},
                                         {7, Improper, "", false}, {8, Refused, "\\\\host\\share\\x", false},
                                         {9, Unsupported, "a", false}, {10, Unsupported, "b", false}};
        if (!inOrder)
            std::sort(verdicts.begin(), verdicts.end(),
                      [](const Verdict& a, const Verdict& b) { return a.lineNumber < b.lineNumber; });
        EXPECT_EQ(expected, verdicts);
        EXPECT_EQ(10u, summary.lines);
        EXPECT_EQ(4u, summary.entries);
        EXPECT_EQ(2u, summary.verdicts[VerdictImproper]);
        EXPECT_EQ(1u, summary.tooLong);
        EXPECT_EQ(2u, summary.unsupported[FindChecksumAlgorithm("sha3-512", 8)]);
        EXPECT_EQ(1u, summary.unsupported[FindChecksumAlgorithm("blake2s", 7)]);
        EXPECT_EQ(3u, summary.verdicts[VerdictUnsupported]);
        EXPECT_EQ(ListEnded, summary.end);
    }
}

// Out of order, a line gets its verdict as soon as its algorithm has a
// result: the fast MD5 line before the MD2 line above it.
TEST_F(Checker, EachVerdictAsSoonAsItsAlgorithmIsDone)
{
    files["a"].results = {{Md2, kMd5A}, {Md5, kMd5A}};
    rowOrder = {Md5, Md2};
    std::string list = "MD2 (a) = " + kMd5A + "\n" + Line(kMd5A, "a");
    Check(list, false, false);
    EXPECT_EQ((std::vector<Verdict>{{2, Ok, "a", false}, {1, Ok, "a", false}}), verdicts);
    // Every line with an entry is told as soon as it is read, before any verdict.
    EXPECT_EQ((std::vector<std::string>{"listed 1", "listed 2", "checked 2", "checked 1"}), events);
    verdicts.clear();
    Check(list, false, true);
    EXPECT_EQ((std::vector<Verdict>{{1, Ok, "a", false}, {2, Ok, "a", false}}), verdicts);
    // MD2's progress shows on its own line: the first, then the second.
    Check(Line(kMd5A, "a") + "MD2 (a) = " + kMd5A + "\n" + Line(kMd5B, "b"));
    EXPECT_EQ((std::vector<uint64_t>{0, 0, 1, 2}), md2Entries);
}

// Memory is fixed: a list longer than a batch is read batch by batch, and a
// file named in each is read once per batch.
TEST_F(Checker, LongListsGoBatchByBatch)
{
    files["a"].results[Md5] = kMd5A;
    const size_t count = 2 * CheckBatchLines + 5;
    std::string list;
    for (size_t i = 0; i < count; i++)
        list += Line(i == count - 1 ? kMd5B : kMd5A, "a");
    Check(list);
    ASSERT_EQ(count, verdicts.size());
    EXPECT_EQ(3u, hashed.size());
    for (size_t i = 0; i < count; i++) {
        EXPECT_EQ(i + 1, verdicts[i].lineNumber);
        EXPECT_EQ(i == count - 1 ? Failed : Ok, verdicts[i].verdict) << i;
    }
}

// coreutils decides from the first line whether one blank or two stand
// between hash and name; the window takes the reading whose file exists.
TEST_F(Checker, TheReadingWhoseFileExists)
{
    files["a"].results[Md5] = kMd5A;
    files["b file.txt"].results[Md5] = kMd5B;
    std::string oneBlankFirst = kMd5A + " a\n" + kMd5B + "  b file.txt\n";
    std::string twoBlanksFirst = kMd5A + "  a\n" + kMd5B + " b file.txt\n";
    Check(oneBlankFirst, true);
    Check(twoBlanksFirst, true);
    EXPECT_EQ((std::vector<Verdict>{{1, Ok, "a", false}, {2, Ok, "b file.txt", false},
                                    {1, Ok, "a", false}, {2, Ok, "b file.txt", false}}),
              verdicts);
    verdicts.clear();
    Check(oneBlankFirst);
    Check(twoBlanksFirst);
    EXPECT_EQ((std::vector<Verdict>{{1, Ok, "a", false}, {2, Missing, " b file.txt", false},
                                    {1, Ok, "a", false}, {2, Improper, "", false}}),
              verdicts);
    EXPECT_EQ(SpacingWithMark, spacingAfter);
}

TEST_F(Checker, ListsWithNothingToCheck)
{
    Check("");
    EXPECT_TRUE(summary.empty);
    EXPECT_EQ(0u, summary.lines);
    Check("\xEF\xBB\xBF");
    EXPECT_TRUE(summary.empty);
    Check("# comment\n\n");
    EXPECT_FALSE(summary.empty);
    EXPECT_EQ(2u, summary.lines);
    EXPECT_EQ(0u, summary.entries);
    Check(std::string("\x7F" "ELF\0\0\0", 7));
    EXPECT_EQ(ListBinary, summary.end);
    EXPECT_EQ(1u, summary.endLine);
    EXPECT_TRUE(verdicts.empty());
}

// A UTF-16LE list as PowerShell writes it, read like its UTF-8 twin.
TEST_F(Checker, Utf16ListsReadLikeUtf8)
{
    files["a"].results[Md5] = kMd5A;
    std::string utf8 = Line(kMd5A, "a") + "MD5 (a) = " + kMd5B + "\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8)
        utf16 += std::string(1, c) + '\0';
    Check(utf16);
    EXPECT_EQ((std::vector<Verdict>{{1, Ok, "a", false}, {2, Failed, "a", false}}), verdicts);
    EXPECT_EQ(ListUtf16le, summary.encoding);
}

std::string Report(const std::string& input, const std::string& md5)
{
    const char* labels[DigestCount] = {"Adler32", "CRC16", "CRC16CCITT", "CRC32", "CRC32b", "MD2",
                                       "MD4", "MD5", "SHA0", "SHA1", "SHA256"};
    std::string rule(95, '='), text = rule + "\r\nInput: " + input + "\r\n" + rule + "\r\n";
    for (int row = 0; row < DigestCount; row++) {
        std::string label = std::string(labels[row]) + std::string(10 - strlen(labels[row]), ' ') + ": ";
        text += label + (row == Md5 ? md5 : std::string(DigestHexLength(row), '0')) + "\r\n";
    }
    return text + rule + "\r\nGenerated by Morvane's Hash Calculator";
}

// A report checks its Input text first; when the text does not match and the
// Input names a file, the file; the verdict says when a path-like Input's
// text matched rather than its file.
TEST_F(Checker, SavedReports)
{
    struct Case {
        const char* what;
        std::string input;
        bool fileExists;
        std::string textMd5, fileMd5, listedMd5;
        std::vector<std::string> hashed;
        LineVerdict verdict;
        bool asText;
    };
    const std::string utf16("C\0:\0\n\0\r\0", 8);
    const Case cases[] = {
        {"typed text", "abc", false, kMd5A, "", kMd5A, {"text:abc"}, Ok, false},
        {"typed text, changed", "abc", false, kMd5A, "", kMd5B, {"text:abc"}, Failed, false},
        {"a file's path", "C:\\a.iso", true, kMd5B, kMd5A, kMd5A, {"text:C:\\a.iso", "C:\\a.iso"}, Ok, false},
        {"a file that changed", "C:\\a.iso", true, kMd5B, kMd5B, kMd5A, {"text:C:\\a.iso", "C:\\a.iso"}, Failed,
         false},
        {"typed text that names a file", "C:\\a.iso", true, kMd5A, kMd5B, kMd5A, {"text:C:\\a.iso"}, Ok, true},
        {"UTF-16LE text with CR and LF", utf16, false, kMd5A, "", kMd5A, {"text:" + utf16}, Ok, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.clear();
        verdicts.clear();
        hashed.clear();
        for (int row = 0; row < DigestCount; row++)
            files["text:" + c.input].results[row] = row == Md5 ? c.textMd5 : std::string(DigestHexLength(row), '0');
        if (c.fileExists) {
            files[c.input].results = files["text:" + c.input].results;
            files[c.input].results[Md5] = c.fileMd5;
        }
        Check(Report(c.input, c.listedMd5));
        EXPECT_EQ(c.hashed, hashed);
        ASSERT_EQ(size_t(DigestCount), verdicts.size());
        for (int row = 0; row < DigestCount; row++) {
            LineVerdict expected = row == Md5 ? c.verdict : Ok;
            EXPECT_EQ((Verdict{uint64_t(4 + row), expected, c.input, expected == Ok && c.asText}), verdicts[row]);
        }
        EXPECT_TRUE(summary.report);
    }
    // With -a, one line; a broken report is one improper line.
    verdicts.clear();
    files["text:abc"].results[Md5] = kMd5A;
    Check(Report("abc", kMd5A), false, true, "", Md5);
    EXPECT_EQ((std::vector<Verdict>{{11, Ok, "abc", false}}), verdicts);
    verdicts.clear();
    std::string broken = Report("abc", kMd5A);
    broken.replace(broken.find("CRC16 "), 6, "CRC15 ");
    Check(broken);
    EXPECT_EQ((std::vector<Verdict>{{5, Improper, "", false}}), verdicts);
}

}  // namespace
