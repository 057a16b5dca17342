// The verify window over checksum files written here byte by byte: the list
// read from a helper thread once the hashing has ended, then the window closed.
#include "dialog_fixture.h"
#include <commctrl.h>
#include "verify_window.h"

namespace {

const int kList = 1302, kSummary = 1303;

struct Shown {
    std::vector<std::string> rows;  // "name|algorithm|result", the name in UTF-8
    std::string summary;
};

class VerifyWindow : public DialogFixture {
protected:
    // Shows the verify window for the file, waits until it has checked everything, closes it.
    Shown Verify(const std::string& checksumFile) const
    {
        Shown shown;
        ModalAnswerer answerer(window, [&shown](HWND verify) {
            wchar_t summary[512] = L"";
            for (int attempt = 0; attempt < 600; attempt++) {
                GetDlgItemTextW(verify, kSummary, summary, 512);
                if (summary[0] != L'\0' && wcsncmp(summary, L"Checking", 8) != 0)
                    break;
                Sleep(50);
            }
            shown.summary = Utf8(summary);
            HWND list = GetDlgItem(verify, kList);
            int rows = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < rows; row++)
                shown.rows.push_back(Cell(list, row, 0) + "|" + Cell(list, row, 1) + "|" + Cell(list, row, 2));
            PostMessageW(verify, WM_COMMAND, IDCANCEL, 0);
        });
        std::wstring path(checksumFile.begin(), checksumFile.end());
        ShowVerifyWindow(window, path.c_str());
        EXPECT_TRUE(answerer.Answered()) << "no verify window";
        return shown;
    }
};

struct ListCase {
    const char* name;        // of the checksum file
    std::string content;
    std::vector<std::string> rows;
    const char* summary;
};

// The files: a.txt holds "abc", "donn\xE9es.txt" (an ANSI name) holds "123456789".
const ListCase kLists[] = {
    // A byte-order mark, CR LF line ends, a comment, and a forward slash into a folder.
    {"bom.md5",
     "\xEF\xBB\xBF# made on Windows\r\n900150983cd24fb0d6963f7d28e17f72  a.txt\r\n"
     "900150983CD24FB0D6963F7D28E17F72 *sub/a.txt\r\n",
     {"a.txt|MD5|OK", "sub/a.txt|MD5|OK"}, "2 listed: 2 OK, 0 FAILED, 0 missing"},
    // Names in the ANSI code page where they are no UTF-8.
    {"ansi.sha1", "f7c3bc1d808e04732adf679965ccc34ca7ae3441  donn\xE9" "es.txt\n",
     {"donn\xC3\xA9" "es.txt|SHA1|OK"}, "1 listed: 1 OK, 0 FAILED, 0 missing"},
    // BSD tags of any of the eleven, one file checked by several.
    {"tags.txt",
     "CRC16 (a.txt) = 9738\nADLER32 (a.txt) = 024d0127\nMD2 (a.txt) = da853b0d3f88d99b30283a69e6ded6bc\n",
     {"a.txt|CRC16|OK", "a.txt|Adler32|OK", "a.txt|MD2|FAILED"}, "3 listed: 2 OK, 1 FAILED, 0 missing"},
    // SFV, with a backslash; the CRC-32 of "abc" is 352441C2.
    {"check.sfv", "; comment\r\nsub\\a.txt 352441C2\r\nnone.txt 00000000\r\n",
     {"sub\\a.txt|CRC32|OK", "none.txt|CRC32|missing"}, "2 listed: 1 OK, 0 FAILED, 1 missing"},
    // Nothing but noise.
    {"noise.sha256", "not a line\nneither\n", {}, "No checksum lines in this file; 2 lines are improperly formatted"},
    // A file listed twice, the wrong hash first: each line its own verdict.
    {"twice.md5", "900150983cd24fb0d6963f7d28e17f73  a.txt\n900150983cd24fb0d6963f7d28e17f72  a.txt\n",
     {"a.txt|MD5|FAILED", "a.txt|MD5|OK"}, "2 listed: 1 OK, 1 FAILED, 0 missing"},
    // One blank first, then two before a name with a blank: the reading whose file exists.
    {"blanks.md5", "900150983cd24fb0d6963f7d28e17f72 a.txt\n900150983cd24fb0d6963f7d28e17f72  b file.txt\n",
     {"a.txt|MD5|OK", "b file.txt|MD5|OK"}, "2 listed: 2 OK, 0 FAILED, 0 missing"},
    {"blanks2.md5", "900150983cd24fb0d6963f7d28e17f72  a.txt\n900150983cd24fb0d6963f7d28e17f72 b file.txt\n",
     {"a.txt|MD5|OK", "b file.txt|MD5|OK"}, "2 listed: 2 OK, 0 FAILED, 0 missing"},
    // Nothing at all, a download chosen by mistake, and algorithms we lack.
    {"empty.md5", "", {}, "The checksum file is empty."},
    {"download.iso", std::string("\x7F" "ELF\x01\x01\x01\0\0\0\0", 12), {}, "No checksum lines: this file is no text."},
    {"list.sha3-512", std::string(128, 'a') + "  a.txt\n" + std::string(128, 'b') + "  b.txt\n", {},
     "Nothing to check; 2 lines in SHA3-512, which is not supported"},
    {"mixed.txt", "MD5 (a.txt) = 900150983cd24fb0d6963f7d28e17f72\nSHA3-512 (a.txt) = " + std::string(128, 'c') + "\n",
     {"a.txt|MD5|OK"}, "1 listed: 1 OK, 0 FAILED, 0 missing; 1 line in SHA3-512, which is not supported"},
    // The five further algorithms: a bare 128-digit hash is SHA-512's, tags say
    // BLAKE2b and BLAKE3. "abc"'s from FIPS 180-4, RFC 7693 and b3sum.
    {"SHA512SUMS",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e"
     "2a9ac94fa54ca49f  a.txt\n" + std::string(128, 'b') + "  b file.txt\n",
     {"a.txt|SHA-512|OK", "b file.txt|SHA-512|FAILED"}, "2 listed: 1 OK, 1 FAILED, 0 missing"},
    {"tags.b2",
     "BLAKE2b (a.txt) = ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc"
     "9518d38aa8dbf1925ab92386edd4009923\nBLAKE3 (a.txt) = 6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85\n",
     {"a.txt|BLAKE2b|OK", "a.txt|BLAKE3|OK"}, "2 listed: 2 OK, 0 FAILED, 0 missing"},
};

TEST_F(VerifyWindow, ChecksumFiles)
{
    WriteFile("a.txt", "abc");
    WriteFile("b file.txt", "abc");
    CreateDirectoryA(PathOf("sub").c_str(), NULL);
    WriteFile("sub\\a.txt", "abc");
    WriteFile("donn\xE9" "es.txt", "123456789");
    for (const ListCase& list : kLists) {
        Shown shown = Verify(WriteFile(list.name, list.content));
        EXPECT_EQ(list.rows, shown.rows) << list.name;
        EXPECT_EQ(list.summary, shown.summary) << list.name;
    }
}

// Each column is wide enough for the longest text it can hold, at the
// window's scale: a list view keeps 12 pixels at 96 DPI (8 dialog units) on
// the sides of a cell's text, and the three columns fit the list beside a
// scroll bar.
TEST_F(VerifyWindow, ColumnsHoldTheirLongestTexts)
{
    const std::vector<std::vector<const wchar_t*>> longest = {
        {L"Name"},
        {L"Algorithm", L"CRC16CCITT", L"RIPEMD-160", L"SHA3-512"},
        {L"Result", L"OK (the text, not the file)", L"FAILED open or read", L"not opened: network name",
         L"99%, about 999 min left"},
    };
    WriteFile("a.txt", "abc");
    std::string list = WriteFile("a.md5", "900150983cd24fb0d6963f7d28e17f72  a.txt\n");
    std::vector<std::string> problems;
    ModalAnswerer answerer(window, [&](HWND verify) {
        HWND view = GetDlgItem(verify, kList);
        RECT padding = {0, 0, 8, 0}, inside;
        MapDialogRect(verify, &padding);
        GetClientRect(view, &inside);
        int total = 0;
        for (int column = 0; column < 3; column++) {
            int width = int(SendMessageW(view, LVM_GETCOLUMNWIDTH, column, 0));
            total += width;
            for (const wchar_t* text : longest[column]) {
                int needed = int(SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
                if (width < needed + padding.right)
                    problems.push_back("column " + std::to_string(column) + " is " + std::to_string(width) +
                                       " px, \"" + Utf8(text) + "\" needs " + std::to_string(needed) + " + " +
                                       std::to_string(padding.right));
            }
        }
        if (total > inside.right - GetSystemMetrics(SM_CXVSCROLL))
            problems.push_back("the columns take " + std::to_string(total) + " px of " + std::to_string(inside.right));
        PostMessageW(verify, WM_COMMAND, IDCANCEL, 0);
    });
    std::wstring path(list.begin(), list.end());
    ShowVerifyWindow(window, path.c_str());
    ASSERT_TRUE(answerer.Answered()) << "no verify window";
    EXPECT_EQ(std::vector<std::string>(), problems);
}

// A large file checked by a SHA-256 line and an MD2 line: the SHA-256 line
// has its verdict while the MD2 line still waits for MD2, which reads the
// file a second time at its own pace.
TEST_F(VerifyWindow, FastLinesAreCheckedBeforeMd2Ends)
{
    std::string content(40 << 20, '\0');  // past the job's ring of chunks
    for (size_t i = 0; i < content.size(); i++)
        content[i] = char((i * 2654435761u) >> 9);
    WriteFile("large.bin", content);
    std::vector<std::string> expected = ExpectedResults(content);
    std::string list = "MD2 (large.bin) = " + expected[5] + "\nSHA256 (large.bin) = " + expected[10] + "\n";
    std::string seenWhileMd2Ran, verdicts;
    ModalAnswerer answerer(window, [&](HWND verify) {
        HWND rows = GetDlgItem(verify, kList);
        PollUntil([&] {
            std::string md2 = Cell(rows, 0, 2), sha256 = Cell(rows, 1, 2);
            if (sha256 == "OK" && md2 != "OK")
                seenWhileMd2Ran = "SHA-256 " + sha256 + ", MD2 " + (md2.empty() ? "\"\"" : md2);
            return !seenWhileMd2Ran.empty() || md2 == "OK";
        }, 60);
        std::string summary;
        EXPECT_TRUE(PollUntil([&] {
            wchar_t text[512] = L"";
            GetDlgItemTextW(verify, kSummary, text, 512);
            summary = Utf8(text);
            return !summary.empty() && summary.rfind("Checking", 0) != 0;
        }, 60)) << "the check did not end, the summary still \"" << summary << "\"";
        verdicts = Cell(rows, 0, 2) + " " + Cell(rows, 1, 2);
        PostMessageW(verify, WM_COMMAND, IDCANCEL, 0);
    });
    std::string path = WriteFile("large.txt", list);
    ShowVerifyWindow(window, std::wstring(path.begin(), path.end()).c_str());
    EXPECT_TRUE(answerer.Answered()) << "no verify window";
    EXPECT_FALSE(seenWhileMd2Ran.empty()) << "the SHA-256 line had no verdict before MD2's";
    EXPECT_EQ("OK OK", verdicts);
}

// A large file's MD2 line says about how long is left, as the main window's
// MD2 box does: for 1 GiB some tens of seconds at MD2's pace, more than a few
// seconds on any processor, well under an hour however busy the machine.
TEST_F(VerifyWindow, Md2LineSaysAboutHowLongIsLeft)
{
    std::string large = MakeSparseFile(PathOf("large.bin"), LONGLONG(1) << 30);
    std::string list = WriteFile("large.md2", "MD2 (large.bin) = " + std::string(32, '0') + "\n");
    std::string seen;
    int left = -1;
    ModalAnswerer answerer(window, [&](HWND verify) {
        HWND rows = GetDlgItem(verify, kList);
        PollUntil([&] { return (left = Md2SecondsLeft(seen = Cell(rows, 0, 2))) >= 0; }, 60);
        PostMessageW(verify, WM_COMMAND, IDCANCEL, 0);
    });
    ShowVerifyWindow(window, std::wstring(list.begin(), list.end()).c_str());
    EXPECT_TRUE(answerer.Answered()) << "no verify window";
    EXPECT_GE(left, 5) << "\"" << seen << "\"";
    EXPECT_LE(left, 3600) << "\"" << seen << "\"";
    DeleteFileA(large.c_str());
}

}  // namespace
