// The list window in the test program: files dropped on the real main dialog,
// the rows read from a helper thread once the hashing has ended, the copy and
// save commands sent as a click would, then the window closed.
#include "dialog_fixture.h"
#include <commctrl.h>
#include <shlobj.h>

namespace {

const int kList = 1402, kSummary = 1403, kSave = 1405, kCopyHash = 1410, kCopyList = 1411;
const int kMd2Item = 1420 + 5, kSha512Item = 1420 + 13;  // the algorithm menu's items of MD2's and SHA-512's rows

// SHA-256 of the FIPS 180 examples: "abc", the empty message and the 56-byte one.
const char kAbc[] = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
const char kEmpty[] = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
const char kLong[] = "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1";
const char kLongMessage[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

struct Shown {
    std::vector<std::string> rows;  // "name|size|result", the name in UTF-8
    std::string summary;
    std::string afterSave;          // the summary once Save was pressed
    std::wstring hashCopied, listCopied;
};

std::string Summary(HWND list)
{
    wchar_t summary[512] = L"";
    GetDlgItemTextW(list, kSummary, summary, 512);
    return Utf8(summary);
}

// The summary once the hashing has ended, within half a minute.
std::string FinalSummary(HWND list)
{
    std::string summary;
    EXPECT_TRUE(PollUntil([&] { return !(summary = Summary(list)).empty() && summary.rfind("Hashing", 0) != 0; }, 30))
        << "the hashing did not end, the summary still \"" << summary << "\"";
    return summary;
}

std::string Lower(const char* hex)
{
    std::string text = hex;
    for (char& c : text)
        c = char(tolower(static_cast<unsigned char>(c)));
    return text;
}

class ListWindow : public DialogFixture {
protected:
    // Drops the paths on the main dialog and reads the list window it opens:
    // its rows once hashed, the first row's hash and the whole list copied,
    // and what Save says; then closes it.
    Shown DropAndRead(const std::vector<std::wstring>& paths) const
    {
        Shown shown;
        ModalAnswerer answerer(window, [&shown](HWND list) {
            shown.summary = FinalSummary(list);
            HWND view = GetDlgItem(list, kList);
            int rows = int(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < rows; row++)
                shown.rows.push_back(Cell(view, row, 0) + "|" + Cell(view, row, 1) + "|" + Cell(view, row, 2));
            LVITEMW selected = {};
            selected.stateMask = selected.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
            SendMessageW(list, WM_COMMAND, kCopyHash, 0);
            shown.hashCopied = ClipboardText();
            SendMessageW(list, WM_COMMAND, kCopyList, 0);
            shown.listCopied = ClipboardText();
            // Only a list with a file that could not be read answers Save without a dialog.
            if (shown.summary.find("could not be read") != std::string::npos) {
                SendMessageW(list, WM_COMMAND, kSave, 0);
                shown.afterSave = Summary(list);
            }
            PostMessageW(list, WM_COMMAND, IDCANCEL, 0);
        });
        DropWide(paths);
        EXPECT_TRUE(answerer.Answered()) << "no list window";
        return shown;
    }

    std::wstring Write(const std::wstring& name, const std::string& content) const
    {
        std::wstring path = WideFolder() + L"\\" + name;
        SHCreateDirectoryExW(NULL, path.substr(0, path.rfind(L'\\')).c_str(), NULL);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        ::WriteFile(file, content.data(), DWORD(content.size()), &written, NULL);
        CloseHandle(file);
        return path;
    }
};

// Three files, one with a Japanese name, dropped in any order: a row each in
// the order of their names, sized, with the standard's SHA-256 of each; a
// row's hash and the whole list copy as checksum lines.
TEST_F(ListWindow, ThreeDroppedFilesGiveTheirRows)
{
    std::wstring japanese = L"\u30c7\u30fc\u30bf.txt";
    std::vector<std::wstring> paths = {Write(japanese, kLongMessage), Write(L"abc.txt", "abc"),
                                       Write(L"empty.txt", "")};
    Shown shown = DropAndRead(paths);
    std::string japaneseUtf8 = Utf8(japanese);
    std::vector<std::string> expected = {std::string("abc.txt|3 bytes|") + kAbc,
                                         std::string("empty.txt|0 bytes|") + kEmpty,
                                         japaneseUtf8 + "|56 bytes|" + kLong};
    EXPECT_EQ(expected, shown.rows);
    EXPECT_EQ("3 files, 59 bytes: 3 hashed", shown.summary);
    EXPECT_EQ(std::wstring(L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"), shown.hashCopied);
    std::string lines = Lower(kAbc) + "  abc.txt\n" + Lower(kEmpty) + "  empty.txt\n" + Lower(kLong) + "  " +
                        japaneseUtf8 + "\n";
    EXPECT_EQ(lines, Utf8(shown.listCopied));
}

// A dropped folder is walked in the order of its names, a subfolder's files
// where its name stands; a file another program holds shows the system's
// reason in its row, the others are hashed all the same, and Save says why
// it writes nothing.
TEST_F(ListWindow, FolderWithAFileThatCannotBeRead)
{
    Write(L"tree\\b.txt", "abc");
    Write(L"tree\\A\\z.txt", "");
    Write(L"tree\\a b.txt", "abc");
    std::wstring held = Write(L"tree\\held.txt", "abc");
    HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Shown shown = DropAndRead({WideFolder() + L"\\tree"});
    CloseHandle(holder);
    std::vector<std::string> expected = {
        std::string("tree\\A\\z.txt|0 bytes|") + kEmpty, std::string("tree\\a b.txt|3 bytes|") + kAbc,
        std::string("tree\\b.txt|3 bytes|") + kAbc,
        "tree\\held.txt|3 bytes|could not be read: " + Utf8(SystemReason(ERROR_SHARING_VIOLATION))};
    EXPECT_EQ(expected, shown.rows);
    EXPECT_EQ("4 files, 9 bytes: 3 hashed, 1 could not be read (the reason is in its row)", shown.summary);
    EXPECT_EQ(shown.summary + ". Not saved: some files could not be read (the reason is in their rows)",
              shown.afterSave);
}

// While a file is still hashed, Save writes nothing and says why; MD2,
// chosen for this list and taken away again, keeps a 1 GiB file at work long
// enough. Closing then ends the list at once.
TEST_F(ListWindow, SaveWhileHashingIsRefused)
{
    std::string large = MakeSparseFile(PathOf("large.bin"), LONGLONG(1) << 30);
    std::wstring small = Write(L"small.txt", "abc");
    std::string said;
    DWORD closedIn = 0;
    ModalAnswerer answerer(window, [&](HWND list) {
        SendMessageW(list, WM_COMMAND, kMd2Item, 0);
        std::string summary;
        EXPECT_TRUE(PollUntil([&] { return (summary = Summary(list)).rfind("Hashing", 0) == 0; }, 10))
            << "the summary never said it was hashing, last \"" << summary << "\"";
        SendMessageW(list, WM_COMMAND, kSave, 0);
        said = Summary(list);
        SendMessageW(list, WM_COMMAND, kMd2Item, 0);
        DWORD start = GetTickCount();
        SendMessageW(list, WM_COMMAND, IDCANCEL, 0);
        closedIn = GetTickCount() - start;
    });
    DropWide({std::wstring(large.begin(), large.end()), small});
    ASSERT_TRUE(answerer.Answered()) << "no list window";
    EXPECT_EQ(0u, said.find("Hashing: ")) << said;
    EXPECT_NE(std::string::npos, said.find(". Not saved: the files are still being hashed; save once they are done"))
        << said;
    // A generous bound: MD2 alone would take tens of seconds over 1 GiB.
    EXPECT_LT(closedIn, 5000u);
}

// The further algorithms are offered too: with SHA-512 chosen beside SHA-256,
// each row has both results (the standard's values of "abc"), and the list
// copies as BSD lines, which name each line's algorithm.
TEST_F(ListWindow, SeveralAlgorithmsCopyAsBsdLines)
{
    const char sha512[] = "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                          "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
    std::vector<std::wstring> paths = {Write(L"abc.txt", "abc"), Write(L"abc copy.txt", "abc")};
    std::vector<std::string> rows;
    std::wstring copied;
    ModalAnswerer answerer(window, [&](HWND list) {
        SendMessageW(list, WM_COMMAND, kSha512Item, 0);
        FinalSummary(list);
        HWND view = GetDlgItem(list, kList);
        for (int row = 0; row < int(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0)); row++)
            rows.push_back(Cell(view, row, 0) + "|" + Cell(view, row, 2) + "|" + Cell(view, row, 3));
        SendMessageW(list, WM_COMMAND, kCopyList, 0);
        copied = ClipboardText();
        SendMessageW(list, WM_COMMAND, kSha512Item, 0);  // the session's choice as it was
        PostMessageW(list, WM_COMMAND, IDCANCEL, 0);
    });
    DropWide(paths);
    ASSERT_TRUE(answerer.Answered()) << "no list window";
    std::string both = std::string(kAbc) + "|" + sha512;
    EXPECT_EQ((std::vector<std::string>{"abc copy.txt|" + both, "abc.txt|" + both}), rows);
    std::string lines;
    for (const char* name : {"abc copy.txt", "abc.txt"})
        lines += std::string("SHA256 (") + name + ") = " + Lower(kAbc) + "\nSHA512 (" + name + ") = " + Lower(sha512) +
                 "\n";
    EXPECT_EQ(lines, Utf8(copied));
}

}  // namespace

namespace {

// Paths the list cannot hold open no window: a balloon says why.
TEST_F(ListWindow, PathTooLongForAnyListIsRefused)
{
    std::wstring tooLong = WideFolder() + L"\\" + std::wstring(33000, L'x');
    DropWide({Write(L"abc.txt", "abc"), tooLong});
    Balloon balloon = ShownBalloon();
    EXPECT_TRUE(balloon.shown);
    std::wstring reason = SystemReason(ERROR_FILENAME_EXCED_RANGE);
    ASSERT_FALSE(reason.empty());
    EXPECT_NE(std::wstring::npos, balloon.text.find(reason)) << Utf8(balloon.text);
}

}  // namespace
