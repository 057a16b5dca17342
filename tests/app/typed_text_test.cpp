// Typed text hashed as ANSI, UTF-8 or UTF-16LE bytes, chosen in the system
// menu; the report's Input line holds the same bytes.
#include "dialog_fixture.h"
#include "resource_ids.h"

namespace {

// The system menu's commands, written out here rather than taken from the code.
const UINT kAnsi = 0x0110, kUtf8 = 0x0120, kUtf16le = 0x0130;

class TypedText : public DialogFixture {
protected:
    void TearDown() override
    {
        Choose(kAnsi);  // the choice outlives the window in this one process
        DialogFixture::TearDown();
    }

    void Choose(UINT command) const { SendMessageA(window, WM_SYSCOMMAND, command, 0); }

    bool Checked(UINT command) const
    {
        return (GetMenuState(GetSystemMenu(window, FALSE), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
};

struct EncodingCase {
    UINT command;
    const wchar_t* text;
    std::string bytes;  // what is hashed, written out byte by byte
};

const EncodingCase kEncodings[] = {
    {kUtf8, L"\u65E5\u672C", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {kUtf16le, L"\u65E5\u672C", std::string("\xE5\x65\x2C\x67", 4)},
    {kAnsi, L"\u65E5\u672C", "??"},
    {kUtf8, L"Gr\u00FC\u00DFe", "Gr\xC3\xBC\xC3\x9F" "e"},
    {kUtf16le, L"ab", std::string("a\0b\0", 4)},
    {kAnsi, L"Gr\u00FC\u00DFe", "Gr\xFC\xDF" "e"},  // Windows-1252, as under Wine with LANG=C.UTF-8
    {kUtf8, L"\U0001F600", "\xF0\x9F\x98\x80"},      // a pair of UTF-16 units
};

TEST_F(TypedText, EachEncodingHashesItsBytes)
{
    ASSERT_EQ(1252u, GetACP()) << "the ANSI rows are written for Windows-1252";
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(testing::Message() << "case " << &c - kEncodings);
        Choose(c.command);
        SetDlgItemTextW(window, IDC_INPUT, c.text);
        EXPECT_EQ(ExpectedResults(c.bytes), Results());
        for (UINT command : {kAnsi, kUtf8, kUtf16le})
            EXPECT_EQ(command == c.command, Checked(command)) << "menu item " << command;
    }
}

TEST_F(TypedText, AnsiIsTheDefault)
{
    EXPECT_TRUE(Checked(kAnsi));
    EXPECT_FALSE(Checked(kUtf8));
    EXPECT_FALSE(Checked(kUtf16le));
}

// Choosing hashes the text already typed again.
TEST_F(TypedText, ChoosingRehashesTheTypedText)
{
    SetDlgItemTextW(window, IDC_INPUT, L"\u65E5\u672C");
    EXPECT_EQ(ExpectedResults("??"), Results());
    Choose(kUtf8);
    EXPECT_EQ(ExpectedResults("\xE6\x97\xA5\xE6\x9C\xAC"), Results());
}

// Files are bytes: choosing leaves a file's results and its path alone.
TEST_F(TypedText, FileResultsStay)
{
    std::string path = WriteFile("content.bin", "file content");
    Drop({path});
    Choose(kUtf16le);
    EXPECT_EQ(path, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults("file content"), Results());
    Click(IDC_SAVE);
    EXPECT_EQ(764 + path.size(), ReadSaved().size());
}

TEST_F(TypedText, ReportHoldsTheHashedBytes)
{
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(testing::Message() << "case " << &c - kEncodings);
        Choose(c.command);
        SetDlgItemTextW(window, IDC_INPUT, c.text);
        Click(IDC_SAVE);
        std::string report = ReadSaved();
        EXPECT_EQ(764 + c.bytes.size(), report.size());
        EXPECT_EQ(0u, report.find(std::string(95, '=') + "\r\nInput: " + c.bytes + "\r\n" + std::string(95, '=')));
    }
}

// The longest typed text, 511 units, at three UTF-8 bytes each, hashed and saved whole.
TEST_F(TypedText, LongestTextInUtf8)
{
    Choose(kUtf8);
    std::wstring text(600, L'\u65E5');
    SetDlgItemTextW(window, IDC_INPUT, text.c_str());
    std::string bytes;
    for (int i = 0; i < 511; i++)
        bytes += "\xE6\x97\xA5";
    EXPECT_EQ(ExpectedResults(bytes), Results());
    Click(IDC_SAVE);
    EXPECT_EQ(764 + bytes.size(), ReadSaved().size());
}

}  // namespace
