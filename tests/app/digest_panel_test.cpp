// The eleven result boxes, filled from the Input text and from files.
#include "dialog_fixture.h"
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>
#include "digest_stream.h"
#include "file_job.h"
#include "known_answers.h"
#include "resource_ids.h"

namespace {

using DigestPanel = DialogFixture;

// The known answers stand in report order, so a swapped box shows even if the
// digest table itself were wrong.
TEST_F(DigestPanel, TypedTextShowsItsResults)
{
    Type("abc");
    EXPECT_EQ(KnownTexts(kAbc), Results());
    // Clearing the box shows the results of empty input rather than clearing them.
    Type("");
    EXPECT_EQ(KnownTexts(kEmpty), Results());
}

TEST_F(DigestPanel, ChecksumsOfTheCheckString)
{
    Type("123456789");
    std::vector<std::string> results = Results();
    int row = 0;
    for (const KnownAnswer& answer : kKnownAnswers)
        if (KnownInput(answer) == "123456789") {
            EXPECT_EQ(answer.hex, results[row]) << answer.label << " in box " << kResultBoxes[row];
            row++;
        }
    EXPECT_EQ(5, row);
}

// The Input box holds more than the shared buffer: only the first 511 characters count.
TEST_F(DigestPanel, LongTextIsHashedOverItsFirst511Characters)
{
    std::string text;
    for (int i = 0; i < 700; i++)
        text += char('a' + i % 26);
    Type(text);
    EXPECT_EQ(text, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults(text.substr(0, 511)), Results());
}

// Non-ASCII text is hashed as its bytes in the ANSI code page.
TEST_F(DigestPanel, NonAsciiTextIsHashedInTheAnsiCodePage)
{
    const wchar_t* text = L"Gr\u00FC\u00DFe, \u00E9t\u00E9 \u00A7 \u00BD";
    SetDlgItemTextW(window, IDC_INPUT, text);
    char ansi[64];
    int length = WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, NULL, NULL) - 1;
    ASSERT_GT(length, 0);
    ASSERT_NE(std::string(ansi).find('\xFC'), std::string::npos) << "code page " << GetACP() << " is not Latin";
    EXPECT_EQ(ExpectedResults(std::string(ansi, length)), Results());
}

TEST_F(DigestPanel, EmptyFileShowsItsPathAndTheEmptyResults)
{
    Type("abc");
    std::string path = WriteFile("empty.bin", "");
    Drop({path});
    EXPECT_EQ(path, Text(IDC_INPUT));
    EXPECT_EQ(KnownTexts(kEmpty), Results());
}

TEST_F(DigestPanel, FileContentNotPathIsHashed)
{
    std::string content;
    for (int i = 0; i < 100000; i++)
        content += char(i * 7 + i / 256);
    std::string path = WriteFile("content.bin", content);
    Drop({path});
    EXPECT_EQ(path, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults(content), Results());
}

// Files that cannot be opened or read leave the Input box and all eleven
// results as they were, and a balloon names the file and gives the system's reason.
class UnreadableFile : public DialogFixture {
protected:
    void ExpectDropChangesNothing(const std::string& path, DWORD error, const char* title)
    {
        Type("kept");
        std::vector<std::string> before = Results();
        Drop({path});
        EXPECT_EQ("kept", Text(IDC_INPUT));
        EXPECT_EQ(before, Results());
        Balloon balloon = ShownBalloon();
        ASSERT_TRUE(balloon.shown) << "no balloon for " << path;
        EXPECT_EQ(title, balloon.title);
        EXPECT_EQ(TTI_ERROR, balloon.icon);
        std::wstring reason = SystemReason(error);
        ASSERT_FALSE(reason.empty()) << "no system text for error " << error;
        std::wstring widePath(path.begin(), path.end());
        EXPECT_EQ(widePath + L"\n" + reason, balloon.text) << Utf8(balloon.text);
        // The next edit takes the balloon away.
        Type("next");
        EXPECT_FALSE(ShownBalloon().shown);
    }
};

const char kRefused[] = "This file cannot be hashed";

TEST_F(UnreadableFile, MissingFile)
{
    ExpectDropChangesNothing(PathOf("no such file.txt"), ERROR_FILE_NOT_FOUND, kRefused);
}

// A dropped folder opens the list window of its files (list_window_test.cpp).

TEST_F(UnreadableFile, FileOpenForWritingElsewhere)
{
    std::string path = WriteFile("locked.txt", "locked");
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    ExpectDropChangesNothing(path, ERROR_SHARING_VIOLATION, kRefused);
    CloseHandle(writer);
    // Once the writer is gone the same file is read.
    Drop({path});
    EXPECT_EQ(ExpectedResults("locked"), Results());
}

// A file that opens but cannot be read: the process's own memory file, whose
// first page is never mapped.
TEST_F(UnreadableFile, ReadError)
{
    const char* path = "Z:\\proc\\self\\mem";
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char byte;
    DWORD read = 0;
    ASSERT_FALSE(ReadFile(file, &byte, 1, &read, NULL));
    DWORD error = GetLastError();
    CloseHandle(file);
    ExpectDropChangesNothing(path, error, kRefused);
}

bool IsProgress(const std::string& text, int row)
{
    return row == 5 ? Md2SecondsLeft(text) >= -1 : IsPercent(text);
}

// Files larger than what is hashed before the drop returns: a file of 4 GiB
// and more, whose low 32 bits say 3 bytes, and one larger than any block a
// 32-bit process could allocate. Each shows progress while it runs (it would
// take minutes), and the next edit drops it for good.
class LargeFile : public DialogFixture {
protected:
    void TearDown() override
    {
        DialogFixture::TearDown();  // the window stops the job and waits for its threads
        for (const std::string& path : made)
            DeleteFileA(path.c_str());
    }

    std::string Make(const char* name, LONGLONG size)
    {
        made.push_back(MakeSparseFile(PathOf(name), size));
        return made.back();
    }

    // Dropped, with the path and a percentage in every box once the drop returns.
    void StartHashing(const std::string& path)
    {
        Drop({path});
        EXPECT_EQ(path, Text(IDC_INPUT));
        for (const std::string& text : Results())
            EXPECT_TRUE(IsPercent(text)) << "\"" << text << "\"";
    }

    bool ShowsProgress() const
    {
        std::vector<std::string> results = Results();
        for (int row = 0; row < 11; row++)
            if (!IsProgress(results[row], row))
                return false;
        return true;
    }

    // The generation the running job's messages carry.
    static WPARAM RunningGeneration()
    {
        for (WPARAM generation = 0; generation < 1000000; generation++)
            if (IsCurrentFileJob(generation))
                return generation;
        ADD_FAILURE() << "no job runs";
        return 0;
    }

    // What a dropped job may still have on its way: progress, a result and its
    // end with a read error, each as the job posts them with its own
    // generation. All queued messages are then handled; the boxes must show
    // what they showed, and no balloon may tell of the error.
    void ExpectLateMessagesDropped(WPARAM generation) const
    {
        PumpUntil([] { return true; }, 0);  // what the window had queued itself
        std::vector<std::string> shown = Results();
        Balloon balloon = ShownBalloon();
        PostMessageA(window, WM_APP_FILE_PROGRESS, generation, MAKELPARAM(Sha256Row, 50));
        FileResult* result = static_cast<FileResult*>(malloc(sizeof(FileResult)));
        result->row = Md5Row;
        strcpy(result->hex, "0123456789ABCDEF0123456789ABCDEF");
        PostMessageA(window, WM_APP_FILE_RESULT, generation, reinterpret_cast<LPARAM>(result));
        PostMessageA(window, WM_APP_FILE_ENDED, generation, ERROR_READ_FAULT);
        PumpUntil([] { return true; }, 0);
        EXPECT_EQ(shown, Results());
        EXPECT_EQ(balloon.showings, ShownBalloon().showings) << ShownBalloon().text;
    }

    bool SomeRowHasMoved() const
    {
        for (const std::string& text : Results())
            if (IsPercent(text) && text != "0%")
                return true;
        return false;
    }

    std::vector<std::string> made;
};

TEST_F(LargeFile, ShowsProgressUntilAnEditDropsIt)
{
    const LONGLONG sizes[] = {(LONGLONG(1) << 32) + 3, 0xFFFFFF00};
    for (LONGLONG size : sizes) {
        SCOPED_TRACE(size);
        StartHashing(Make(size > 0xFFFFFFFF ? "huge.bin" : "large.bin", size));
        EXPECT_TRUE(PumpUntil([&] { return SomeRowHasMoved(); }, 30)) << "no progress: " << Results()[0];
        EXPECT_TRUE(ShowsProgress()) << testing::PrintToString(Results());
        WPARAM dropped = RunningGeneration();
        Type("abc");
        EXPECT_EQ(KnownTexts(kAbc), Results());
        // Whatever the dropped job still had on its way is not shown.
        ExpectLateMessagesDropped(dropped);
    }
}

TEST_F(LargeFile, ResultsArriveRowByRowAndMatch)
{
    std::string content(5 << 20, '\0');
    for (size_t i = 0; i < content.size(); i++)
        content[i] = char((i * 2654435761u) >> 13);
    std::string path = WriteFile("five.bin", content);
    StartHashing(path);
    EXPECT_TRUE(PumpUntil([&] { return ResultsAreHex(); }, 60)) << Results()[5];
    EXPECT_EQ(path, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults(content), Results());
}

// Each box shows its result once its algorithm is done: the ten beside MD2
// at reading speed, MD2's long after, its box showing progress meanwhile.
TEST_F(LargeFile, OthersShowTheirResultsWhileMd2Runs)
{
    std::string content(40 << 20, '\0');  // past the job's ring of chunks
    for (size_t i = 0; i < content.size(); i++)
        content[i] = char((i * 2654435761u) >> 11);
    std::vector<std::string> expected = ExpectedResults(content);
    StartHashing(WriteFile("forty.bin", content));
    std::vector<std::string> seen;
    ASSERT_TRUE(PumpUntil([&] {
        seen = Results();
        return seen[10] == expected[10] || ResultsAreHex();
    }, 60)) << "SHA-256: " << seen[10];
    for (int row = 0; row < 11; row++) {
        if (row != 5) {
            EXPECT_TRUE(seen[row] == expected[row] || IsPercent(seen[row])) << row << ": " << seen[row];
        }
    }
    EXPECT_TRUE(IsProgress(seen[5], 5)) << "MD2, as SHA-256's result came: " << seen[5];
    EXPECT_TRUE(PumpUntil([&] { return ResultsAreHex(); }, 120)) << Results()[5];
    EXPECT_EQ(expected, Results());
}

// MD2's box says about how long is left once it has gone on for a while: for
// 1 GiB some tens of seconds at MD2's pace (some 20 MB/s on one core), more
// than a few seconds on any processor, well under an hour however busy the machine.
TEST_F(LargeFile, Md2SaysAboutHowLongIsLeft)
{
    StartHashing(Make("large.bin", LONGLONG(1) << 30));
    int left = -1;
    EXPECT_TRUE(PumpUntil([&] {
        left = Md2SecondsLeft(Results()[5]);
        return left >= 0;
    }, 60)) << Results()[5];
    EXPECT_GE(left, 5) << Results()[5];
    EXPECT_LE(left, 3600) << Results()[5];
}

TEST_F(LargeFile, AnotherFileReplacesARunningOne)
{
    StartHashing(Make("huge.bin", (LONGLONG(1) << 32) + 3));
    WPARAM replaced = RunningGeneration();
    std::string small = WriteFile("small.txt", "small file");
    Drop({small});
    EXPECT_EQ(small, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults("small file"), Results());
    ExpectLateMessagesDropped(replaced);
    // And a large one replaces a large one.
    StartHashing(Make("large.bin", 0xFFFFFF00));
    StartHashing(made[0]);
    EXPECT_TRUE(PumpUntil([&] { return SomeRowHasMoved(); }, 30));
    EXPECT_EQ(made[0], Text(IDC_INPUT));
}

// A refusal leaves everything as it was: also a file still hashing.
TEST_F(LargeFile, RefusedFileLeavesARunningOneRunning)
{
    std::string huge = Make("huge.bin", (LONGLONG(1) << 32) + 3);
    StartHashing(huge);
    Drop({PathOf("missing.bin")});
    EXPECT_TRUE(ShownBalloon().shown);
    EXPECT_EQ(huge, Text(IDC_INPUT));
    EXPECT_TRUE(PumpUntil([&] { return SomeRowHasMoved(); }, 30)) << Results()[0];
}

// Save does not write progress into the report; it says why.
TEST_F(LargeFile, SaveWhileHashingWritesNothing)
{
    StartHashing(Make("huge.bin", (LONGLONG(1) << 32) + 3));
    Click(IDC_SAVE);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("saved.txt"));
    Balloon balloon = ShownBalloon();
    EXPECT_TRUE(balloon.shown);
    EXPECT_EQ("Still hashing", balloon.title);
    EXPECT_EQ(TTI_WARNING, balloon.icon);
}

}  // namespace
