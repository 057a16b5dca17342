// The result boxes marked against a hash on the clipboard: the clipboard set
// from this process, the window's own WM_CLIPBOARDUPDATE awaited, and each
// box's colours asked for as the edit control asks for them when it paints.
#include <algorithm>
#include "dialog_fixture.h"
#include <commctrl.h>
#include "balloon.h"
#include "resource_ids.h"

namespace {

const COLORREF kGreen = RGB(144, 238, 144);
const COLORREF kRed = RGB(255, 150, 150);

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}


class ClipboardMatch : public DialogFixture {
protected:
    // Later programs in the same Wine session share the clipboard.
    void TearDown() override
    {
        PutOnClipboard(nullptr);
        DialogFixture::TearDown();
    }

    // The marks as letters, one per box in report order: M green, D red, . the
    // dialog's own colours, ? anything else.
    std::string Marks() const
    {
        std::string letters;
        HDC dc = CreateCompatibleDC(NULL);
        for (int box : kResultBoxes) {
            SetBkColor(dc, RGB(1, 2, 3));
            LRESULT brush = SendMessageA(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(GetDlgItem(window, box)));
            LOGBRUSH fill = {};
            bool painted = brush != 0 && GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof fill, &fill) != 0;
            COLORREF cells = GetBkColor(dc);
            bool marked = fill.lbColor == kGreen || fill.lbColor == kRed || cells == kGreen || cells == kRed;
            if (painted && fill.lbColor == kGreen && cells == kGreen)
                letters += 'M';
            else if (painted && fill.lbColor == kRed && cells == kRed)
                letters += 'D';
            else
                letters += marked ? '?' : '.';
        }
        DeleteDC(dc);
        return letters;
    }

    // The marks once they are as expected, or after 5 s of messages as they are then.
    std::string MarksAfterMessages(const std::string& expected) const
    {
        std::string marks;
        for (int attempt = 0; attempt < 250; attempt++) {
            PumpMessages();
            marks = Marks();
            if (marks == expected)
                break;
            Sleep(20);
        }
        return marks;
    }

    void Paste(const std::wstring& text) const { ASSERT_TRUE(PutOnClipboard(text.c_str())) << "clipboard busy"; }
};

struct PasteCase {
    const wchar_t* text;
    const char* marks;
};

// The results of "abc" against what people copy.
const PasteCase kPastes[] = {
    {L"900150983cd24fb0d6963f7d28e17f72", ".......M..."},
    {L"900150983CD24FB0D6963F7D28E17F72", ".......M..."},
    {L" 9001 5098 3cd2 4fb0\r\n d696 3f7d 28e1 7f72 ", ".......M..."},
    {L"900150983cd24fb0d6963f7d28e17f72 *abc.txt", ".......M..."},
    {L"SHA1 (\u65E5\u672C.txt) = a9993e364706816aba3e25717850c26c9cd0d89d", ".........M."},
    {L"0x024D0127", "M.........."},
    {L"9738", ".M........."},
    {L"900150983cd24fb0d6963f7d28e17f73", ".....DDD..."},
    {L"12345678", "D..DD......"},  // Adler32, CRC32 and CRC32b have 8 digits
    {L"1234", "..........."},
    {L"just some words", "..........."},
    // What pages and tools around a hash add, with the spaces and quotes of typography.
    {L"\u201C900150983cd24fb0d6963f7d28e17f72\u201D", ".......M..."},
    {L"MD5:\u00A0900150983cd24fb0d6963f7d28e17f72", ".......M..."},
    {L"MD5:\u2003900150983cd24fb0d6963f7d28e17f72", ".......M..."},
    {L"SHA-256:\u3000ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\u3000", "..........M"},
    {L"9001\u20095098\u20093cd2\u20094fb0\u2009d696\u20093f7d\u200928e1\u20097f72", ".......M..."},
    {L"9001\u202F5098\u202F3cd2\u202F4fb0\u202Fd696\u202F3f7d\u202F28e1\u202F7f72", ".......M..."},
    {L"sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae", "..........D"},
    {L"SHA1 hash of \u65E5\u672C.txt:\r\na9993e364706816aba3e25717850c26c9cd0d89d\r\n"
     L"CertUtil: -hashfile command completed successfully.\r\n", ".........M."},
    {L"123e4567-e89b-12d3-a456-426614174000", "..........."},
    {L"900150983cd24fb0d6963f7d28e17f72\u2026", "..........."},
};

TEST_F(ClipboardMatch, ResultsOfTypedTextAgainstCopiedTexts)
{
    Type("abc");
    PumpMessages();
    const std::string none = "...........";
    for (const PasteCase& c : kPastes) {
        // From other marks first, so the case's own marks show that its text was read.
        bool unmarked = c.marks == none;
        Paste(unmarked ? L"900150983cd24fb0d6963f7d28e17f72" : L"none");
        ASSERT_EQ(unmarked ? ".......M..." : none, MarksAfterMessages(unmarked ? ".......M..." : none));
        Paste(c.text);
        EXPECT_EQ(c.marks, MarksAfterMessages(c.marks)) << "case " << &c - kPastes;
    }
}

// Marks follow the results: a hash copied first marks the results that come
// later, and a new Input text compares again.
TEST_F(ClipboardMatch, MarksFollowTheResults)
{
    Paste(L"900150983cd24fb0d6963f7d28e17f72  abc.txt");
    EXPECT_EQ("...........", MarksAfterMessages("..........."));
    Type("abc");
    EXPECT_EQ(".......M...", MarksAfterMessages(".......M..."));
    Type("abd");
    EXPECT_EQ(".....DDD...", MarksAfterMessages(".....DDD..."));
    std::string path = WriteFile("abc.txt", "abc");
    Drop({path});
    EXPECT_EQ(".......M...", MarksAfterMessages(".......M..."));
}

// The SHA-256 box wraps its text and is set last of all.
TEST_F(ClipboardMatch, Sha256BoxIsMarkedToo)
{
    Paste(L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    Type("abc");
    EXPECT_EQ("..........M", MarksAfterMessages("..........M"));
    Type("abd");
    EXPECT_EQ("..........D", MarksAfterMessages("..........D"));
}

// A large file is hashed in the background, its boxes showing progress until
// each result arrives: a box is marked as soon as its own result is shown,
// while MD2's box still shows progress, and never with the marks of the text
// before the file.
TEST_F(ClipboardMatch, EachResultMarkedAsItArrives)
{
    std::string content(24 << 20, '\0');  // past the job's ring, so MD2 ends well after the others
    for (size_t i = 0; i < content.size(); i++)
        content[i] = char(i * 131 + (i >> 12));
    std::vector<std::string> expected = ExpectedResults(content);
    std::string adler32 = expected[0];
    Paste(std::wstring(adler32.begin(), adler32.end()));
    Type("abc");
    ASSERT_EQ("D..DD......", MarksAfterMessages("D..DD......"));
    Drop({WriteFile("large.bin", content)});
    int progressSeen = 0, markedWhileMd2Runs = 0;
    for (int attempt = 0; attempt < 6000 && Results() != expected; attempt++) {
        std::vector<std::string> results = Results();
        if (std::any_of(results.begin(), results.end(), [](const std::string& text) { return text.find('%') != std::string::npos; })) {
            progressSeen++;
            bool adlerShown = results[0] == adler32;
            EXPECT_EQ(adlerShown ? "M.........." : "...........", Marks())
                << "while showing " << testing::PrintToString(results);
            markedWhileMd2Runs += adlerShown && results[5].find('%') != std::string::npos;
        }
        PumpMessages();
        Sleep(5);
    }
    EXPECT_GT(progressSeen, 0) << "the file was not hashed in the background";
    EXPECT_GT(markedWhileMd2Runs, 0) << "Adler32 was not marked before MD2's result came";
    EXPECT_EQ(expected, Results());
    EXPECT_EQ("M..........", MarksAfterMessages("M.........."));
}

// The words of the marks come as a balloon at the last marked box while the
// window is in front; else once it comes to the front.
TEST_F(ClipboardMatch, WordsWhenTheWindowIsInFront)
{
    Type("abc");
    SetForegroundWindow(window);
    Paste(L"900150983cd24fb0d6963f7d28e17f73");
    ASSERT_EQ(".....DDD...", MarksAfterMessages(".....DDD..."));
    Balloon balloon = ShownBalloon();
    EXPECT_TRUE(balloon.shown);
    EXPECT_EQ(L"Clipboard hash matches none of the 32-digit results", balloon.text);
    EXPECT_EQ(TTI_ERROR, balloon.icon);

    // Another program in front (a window of this test stands for it): the
    // words wait, and come when the window is in front again.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, other);
    SetForegroundWindow(other);
    SendMessageA(window, WM_TIMER, BalloonTimer, 0);  // the last balloon's time is up
    Paste(L"SHA-256: BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ("..........M", MarksAfterMessages("..........M"));
    EXPECT_FALSE(ShownBalloon().shown) << Utf8(ShownBalloon().text);
    SetForegroundWindow(window);
    EXPECT_TRUE(PumpUntil([&] { return ShownBalloon().shown; }, 5));
    EXPECT_EQ(L"Clipboard hash matches SHA-256", ShownBalloon().text);
    EXPECT_EQ(TTI_INFO, ShownBalloon().icon);
    DestroyWindow(other);

    // Words that no longer hold are taken back.
    Paste(L"2024-01-02");
    EXPECT_EQ("...........", MarksAfterMessages("..........."));
    EXPECT_FALSE(ShownBalloon().shown) << Utf8(ShownBalloon().text);
}

// A marked box that takes the focus says its words again, for a screen reader.
TEST_F(ClipboardMatch, FocusOnAMarkedBoxSaysItsWords)
{
    Type("abc");
    SetForegroundWindow(window);
    Paste(L"MD5 (abc.txt) = 900150983cd24fb0d6963f7d28e17f72");
    ASSERT_EQ(".......M...", MarksAfterMessages(".......M..."));
    SendMessageA(window, WM_TIMER, BalloonTimer, 0);
    ASSERT_FALSE(ShownBalloon().shown);
    SetFocus(GetDlgItem(window, IDC_SHA1));
    EXPECT_FALSE(ShownBalloon().shown) << "an unmarked box said " << Utf8(ShownBalloon().text);
    SetFocus(GetDlgItem(window, IDC_MD5));
    EXPECT_TRUE(ShownBalloon().shown);
    EXPECT_EQ(L"Clipboard hash matches MD5", ShownBalloon().text);
}

// Marking colours the boxes only: the texts and the report stay as they were.
TEST_F(ClipboardMatch, MarksChangeNoText)
{
    Type("abc");
    Paste(L"900150983cd24fb0d6963f7d28e17f73");
    ASSERT_EQ(".....DDD...", MarksAfterMessages(".....DDD..."));
    EXPECT_EQ(ExpectedResults("abc"), Results());
    EXPECT_EQ("abc", Text(IDC_INPUT));
    Click(IDC_SAVE);
    std::string report = ReadSaved();
    EXPECT_EQ(767u, report.size());
    EXPECT_NE(std::string::npos, report.find("MD5       : 900150983CD24FB0D6963F7D28E17F72\r\n"));
}

}  // namespace
