// What the window says when what it hashes is not what the Input box shows,
// or showed a moment ago: an edit of a file's path, a paste cut at the box's
// limit, characters the ANSI code page cannot hold. Each is said once.
#include "dialog_fixture.h"
#include <commctrl.h>
#include "resource_ids.h"

namespace {

// Written out here rather than taken from the code.
const char kReplaced[] = "Results are now those of the typed text";
const char kFull[] = "Input holds at most 511 characters";
const char kAnsiLoss[] = "Some characters are hashed as \"?\"";
const UINT kAnsi = 0x0110, kUtf8 = 0x0120;
const int kLimit = 511;

class TypedTextNotice : public DialogFixture {
protected:
    // Nothing on the clipboard: no balloon about a copied hash comes between.
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(PutOnClipboard(nullptr));
    }

    void TearDown() override
    {
        SendMessageA(window, WM_SYSCOMMAND, kAnsi, 0);  // the choice outlives the window in this one process
        PutOnClipboard(nullptr);
        DialogFixture::TearDown();
    }

    HWND Input() const { return GetDlgItem(window, IDC_INPUT); }

    // The balloon once the window has handled what it posted to itself.
    Balloon Settled() const
    {
        PumpUntil([] { return false; }, 0.3);
        return ShownBalloon();
    }

    // A key typed at the end of the text, as the box takes it from the keyboard.
    void TypeKey(wchar_t key) const
    {
        int length = GetWindowTextLengthW(Input());
        SendMessageW(Input(), EM_SETSEL, length, length);
        SendMessageW(Input(), WM_CHAR, key, 0);
    }

    // Ctrl+V over the whole text.
    void PasteOver(const std::wstring& text) const
    {
        ASSERT_TRUE(PutOnClipboard(text.c_str()));
        SendMessageW(Input(), EM_SETSEL, 0, -1);
        SendMessageW(Input(), WM_PASTE, 0, 0);
    }
};

// Editing a chosen file's path says once that the boxes now hold the typed
// text's digests; the text is hashed exactly as typed all the same.
TEST_F(TypedTextNotice, EditingAFilesPathIsToldOnce)
{
    std::string path = WriteFile("chosen.bin", "file content");
    Drop({path});
    ASSERT_EQ(ExpectedResults("file content"), Results());
    EXPECT_EQ(0, Settled().showings);

    TypeKey(L'x');
    Balloon told = Settled();
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(kReplaced, told.title);
    EXPECT_EQ(TTI_INFO, told.icon);
    EXPECT_NE(std::wstring::npos, told.text.find(L"Choose or drop the file again")) << Utf8(told.text);
    EXPECT_EQ(1, told.showings);
    EXPECT_EQ(ExpectedResults(path + "x"), Results());

    // Typing on keeps the notice and does not say it again.
    TypeKey(L'\b');
    Balloon after = Settled();
    EXPECT_TRUE(after.shown);
    EXPECT_EQ(1, after.showings);
    EXPECT_EQ(ExpectedResults(path), Results());

    // A file again, then an edit again: said again.
    Drop({path});
    EXPECT_FALSE(Settled().shown);
    TypeKey(L'y');
    Balloon again = Settled();
    EXPECT_EQ(kReplaced, again.title);
    EXPECT_EQ(2, again.showings);
}

// Typed text that the code page holds, and a file's path set by the window,
// say nothing.
TEST_F(TypedTextNotice, NothingToSayWhenTheTextIsWhatIsHashed)
{
    TypeKey(L'a');
    TypeKey(L'b');
    SetDlgItemTextW(window, IDC_INPUT, L"Gr\u00FC\u00DFe");  // Windows-1252 holds these
    EXPECT_EQ(ExpectedResults("Gr\xFC\xDF" "e"), Results());
    EXPECT_EQ(0, Settled().showings);
    Drop({WriteFile("chosen.bin", "file content")});
    EXPECT_EQ(0, Settled().showings);
}

// ANSI turns the characters it cannot hold into "?": said when a text starts
// to lose characters, pointing to UTF-8, and not again while it goes on.
TEST_F(TypedTextNotice, AnsiQuestionMarksAreToldOnce)
{
    ASSERT_EQ(1252u, GetACP()) << "the cases are written for Windows-1252";
    SetDlgItemTextW(window, IDC_INPUT, L"\u4E2D\u6587 test");
    EXPECT_EQ(ExpectedResults("?? test"), Results());
    Balloon told = Settled();
    EXPECT_EQ(kAnsiLoss, told.title);
    EXPECT_NE(std::wstring::npos, told.text.find(L"\"Typed text as UTF-8\" in the system menu"))
        << Utf8(told.text);
    EXPECT_EQ(1, told.showings);

    SetDlgItemTextW(window, IDC_INPUT, L"\u4E2D\u6587 test!");
    Balloon kept = Settled();
    EXPECT_TRUE(kept.shown);
    EXPECT_EQ(1, kept.showings);

    // In UTF-8 nothing is lost; a text that loses nothing ends the stretch.
    SendMessageA(window, WM_SYSCOMMAND, kUtf8, 0);
    EXPECT_EQ(ExpectedResults("\xE4\xB8\xAD\xE6\x96\x87 test!"), Results());
    SendMessageA(window, WM_SYSCOMMAND, kAnsi, 0);
    EXPECT_EQ(2, Settled().showings) << "back in ANSI the text loses its characters again";
    SetDlgItemTextW(window, IDC_INPUT, L"plain");
    SetDlgItemTextW(window, IDC_INPUT, L"\u0142");  // Polish l with stroke: a look-alike "l" in Windows-1252
    Balloon lookAlike = Settled();
    EXPECT_EQ(kAnsiLoss, lookAlike.title);
    EXPECT_EQ(3, lookAlike.showings);
}

// A paste longer than the box is cut to its 511 characters, and said so; the
// results are those of what the box shows.
TEST_F(TypedTextNotice, PasteCutAtTheLimitIsTold)
{
    std::wstring long700;
    for (int i = 0; i < 700; i++)
        long700 += wchar_t(L'a' + i % 26);
    PasteOver(long700);
    EXPECT_EQ(kLimit, GetWindowTextLengthW(Input()));
    std::string shown(long700.begin(), long700.begin() + kLimit);
    EXPECT_EQ(ExpectedResults(shown), Results());
    Balloon told = Settled();
    EXPECT_EQ(kFull, told.title);
    EXPECT_EQ(1, told.showings);

    // A paste that fits says nothing.
    PasteOver(L"short");
    Balloon after = Settled();
    EXPECT_EQ(1, after.showings);
    EXPECT_EQ(ExpectedResults("short"), Results());
}

// Everything one paste did is said in one balloon: over a file's path, a long
// text that ANSI cannot hold.
TEST_F(TypedTextNotice, OnePasteOneBalloon)
{
    Drop({WriteFile("chosen.bin", "file content")});
    PasteOver(std::wstring(600, L'\u4E2D'));
    EXPECT_EQ(ExpectedResults(std::string(kLimit, '?')), Results());
    Balloon told = Settled();
    EXPECT_EQ(1, told.showings);
    EXPECT_EQ(kReplaced, told.title);
    EXPECT_NE(std::wstring::npos, told.text.find(L"Input holds at most 511 characters")) << Utf8(told.text);
    EXPECT_NE(std::wstring::npos, told.text.find(L"Some characters are hashed as \"?\"")) << Utf8(told.text);
}

}  // namespace
