// The main dialog as built from its template, and its commands.
#include "dialog_fixture.h"
#include <commctrl.h>
#include "given_files.h"
#include "main_dialog.h"
#include "own_manifest.h"
#include "resource_ids.h"

namespace {

using MainDialog = DialogFixture;

const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
const DWORD kLabelNoWrap = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP;
const DWORD kResult = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
const DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

struct ControlRow {
    int id;
    const char* className;
    const char* text;
    int x, y, width, height;
    DWORD style;
    DWORD exStyle;
};

// In template order, which is the order the controls are created and tabbed through.
const ControlRow kControls[] = {
    {1101, "Static", "Input", 3, 6, 17, 9, kLabel, 0},
    {1102, "Static", "Adler32", 20, 22, 29, 9, kLabelNoWrap, 0},
    {1103, "Static", "CRC16", 23, 34, 25, 9, kLabelNoWrap, 0},
    {1105, "Static", "CRC16CCITT", 3, 46, 44, 9, kLabel, 0},
    {1105, "Static", "CRC32", 23, 58, 25, 9, kLabel, 0},
    {1106, "Static", "CRC32b", 20, 71, 29, 9, kLabel, 0},
    {1107, "Static", "MD2", 27, 86, 21, 9, kLabel, 0},
    {1108, "Static", "MD4", 27, 98, 21, 9, kLabel, 0},
    {1109, "Static", "MD5", 27, 111, 21, 9, kLabel, 0},
    {1110, "Static", "SHA-0", 23, 126, 24, 9, kLabel, 0},
    {1111, "Static", "SHA-1", 23, 138, 24, 9, kLabel, 0},
    {1212, "Static", "SHA-256", 17, 151, 31, 9, kLabel, 0},
    {1002, "Edit", "", 50, 22, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1003, "Edit", "", 50, 34, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1004, "Edit", "", 50, 46, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1023, "Edit", "", 50, 86, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1006, "Edit", "", 50, 71, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1005, "Edit", "", 50, 58, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1024, "Edit", "", 50, 98, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1025, "Edit", "", 50, 111, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1032, "Edit", "", 50, 138, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1033, "Edit", "", 50, 151, 177, 22,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE},
    {1031, "Edit", "", 50, 126, 177, 10, kResult, WS_EX_CLIENTEDGE},
    {1213, "Button", "...", 213, 6, 14, 10, kButton, 0},
    {1215, "Button", "About", 110, 175, 57, 13, kButton, 0},
    {1001, "Edit", "", 21, 6, 190, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {1216, "Button", "Save", 50, 175, 57, 13, kButton, 0},
    {1220, "Button", "Exit", 170, 175, 57, 13, kButton, 0},
};

TEST_F(MainDialog, WindowIsBuiltAsTheTemplateSays)
{
    EXPECT_EQ("Morvane's Hash Calculator", WindowText(window));
    LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG wanted = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    EXPECT_EQ(wanted, style & wanted);
    EXPECT_EQ(0, style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    RECT client, size = {0, 0, 231, 192};
    GetClientRect(window, &client);
    MapDialogRect(window, &size);
    EXPECT_EQ(size.right, client.right);
    EXPECT_EQ(size.bottom, client.bottom);
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ("Tahoma", font.lfFaceName);
}

TEST_F(MainDialog, ControlsFollowTheTableInTabOrder)
{
    HWND control = GetWindow(window, GW_CHILD);
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.text[0] ? row.text : std::to_string(row.id));
        ASSERT_NE(nullptr, control);
        char className[32] = "";
        GetClassNameA(control, className, sizeof className);
        EXPECT_EQ(row.id, GetDlgCtrlID(control));
        EXPECT_STRCASEEQ(row.className, className);
        EXPECT_EQ(row.text, WindowText(control));
        EXPECT_EQ(row.style, DWORD(GetWindowLongA(control, GWL_STYLE)))
            << std::hex << GetWindowLongA(control, GWL_STYLE);
        EXPECT_EQ(row.exStyle, DWORD(GetWindowLongA(control, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE);
        // Position and size are each mapped from dialog units, as the dialog manager does.
        RECT wanted = {row.x, row.y, row.width, row.height}, actual;
        MapDialogRect(window, &wanted);
        GetWindowRect(control, &actual);
        MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(wanted.left, actual.left);
        EXPECT_EQ(wanted.top, actual.top);
        EXPECT_EQ(wanted.right, actual.right - actual.left);
        EXPECT_EQ(wanted.bottom, actual.bottom - actual.top);
        control = GetWindow(control, GW_HWNDNEXT);
    }
    EXPECT_EQ(nullptr, control) << "more controls than the table";
}

TEST_F(MainDialog, CarriesItsIcon)
{
    HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(0, SendMessageA(window, WM_GETICON, ICON_SMALL, 0)) << "the small icon belongs to the About box";
    HRSRC group = FindResourceA(NULL, MAKEINTRESOURCEA(IDI_PROGRAM), RT_GROUP_ICON);
    ASSERT_NE(nullptr, group);
    // GRPICONDIR: one entry, 100 x 100 at 32 bits per pixel (a PNG's RGBA).
    const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(NULL, group)));
    EXPECT_EQ(1, directory[4]);
    EXPECT_EQ(100, directory[6]);
    EXPECT_EQ(100, directory[7]);
    EXPECT_EQ(32, directory[12]);
}

// The icon's image is a PNG, which the system must decode: drawn at its own
// size over magenta, the corners show the magenta, the tile teal, the hash
// sign's bars gold.
TEST_F(MainDialog, IconIsDrawnAsATileWithTransparentCorners)
{
    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON,
                                               100, 100, LR_DEFAULTCOLOR));
    ASSERT_NE(nullptr, icon) << "the system could not read the icon's image";
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 100;
    info.bmiHeader.biHeight = -100;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(NULL);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    ReleaseDC(NULL, screen);
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ previous = SelectObject(canvas, bitmap);
    const DWORD magenta = 0xFF00FF;  // 0x00RRGGBB as the DIB holds it
    DWORD* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < 100 * 100; i++)
        pixels[i] = magenta;
    EXPECT_TRUE(DrawIconEx(canvas, 0, 0, icon, 100, 100, 0, NULL, DI_NORMAL));
    GdiFlush();
    auto red = [&](int x, int y) { return int(pixels[y * 100 + x] >> 16 & 0xFF); };
    auto green = [&](int x, int y) { return int(pixels[y * 100 + x] >> 8 & 0xFF); };
    auto blue = [&](int x, int y) { return int(pixels[y * 100 + x] & 0xFF); };
    for (POINT corner : {POINT{0, 0}, POINT{99, 0}, POINT{0, 99}, POINT{99, 99}})
        EXPECT_EQ(magenta, pixels[corner.y * 100 + corner.x] & 0xFFFFFF) << "(" << corner.x << ", " << corner.y << ")";
    EXPECT_GT(green(50, 5), red(50, 5) + 40) << "teal: green well above red";
    EXPECT_GT(blue(50, 5), red(50, 5) + 40) << "teal: blue well above red";
    EXPECT_GT(red(50, 39), 200) << "gold: strong red";
    EXPECT_GT(green(50, 39), 150) << "gold: green below red";
    EXPECT_LT(blue(50, 39), 150) << "gold: little blue";
    SelectObject(canvas, previous);
    DeleteObject(bitmap);
    DeleteDC(canvas);
    DestroyIcon(icon);
}

// Common controls 6 for x86, so the controls are drawn with visual styles.
TEST_F(MainDialog, CarriesTheCommonControlsManifest)
{
    std::string manifest = OwnManifest();
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(std::string::npos, manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
                                               "processorArchitecture=\"x86\""));
}

// Typing right after the start goes into the Input box.
TEST_F(MainDialog, CaretStartsInTheInputBox) { EXPECT_EQ(GetDlgItem(window, IDC_INPUT), GetFocus()); }

// A pasted text longer than what is hashed is cut, so what is shown is what is hashed.
TEST_F(MainDialog, PasteIsCutTo511Characters)
{
    std::string text;
    for (int i = 0; i < 700; i++)
        text += char('a' + i % 26);
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(copy), text.c_str(), text.size() + 1);
    GlobalUnlock(copy);
    SetClipboardData(CF_TEXT, copy);
    CloseClipboard();
    SendMessageA(GetDlgItem(window, IDC_INPUT), WM_PASTE, 0, 0);
    EXPECT_EQ(text.substr(0, 511), Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults(text.substr(0, 511)), Results());
}

TEST_F(MainDialog, StartsEmpty)
{
    EXPECT_EQ("", Text(IDC_INPUT));
    for (const std::string& result : Results())
        EXPECT_EQ("", result);
}

// Enter, Esc and a command with no control (wParam 0) change nothing and close nothing.
TEST_F(MainDialog, OkCancelAndEmptyCommandDoNothing)
{
    Type("abc");
    std::vector<std::string> before = Results();
    for (WPARAM command : {WPARAM(IDOK), WPARAM(IDCANCEL), WPARAM(0)}) {
        SendMessageA(window, WM_COMMAND, command, 0);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_TRUE(IsWindowVisible(window));
    }
    EXPECT_EQ("abc", Text(IDC_INPUT));
    EXPECT_EQ(before, Results());
    EXPECT_FALSE(GetFileAttributesA("saved.txt") != INVALID_FILE_ATTRIBUTES);
}

// A dropped file is hashed as a chosen one, and the handle is released.
// (Several files, or a folder, open the list window: list_window_test.cpp.)
TEST_F(MainDialog, DropHashesTheFileAndReleasesTheHandle)
{
    std::string first = WriteFile("first.txt", "first file");
    HGLOBAL drop = nullptr;
    Drop({first}, &drop);
    EXPECT_EQ(first, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults("first file"), Results());
    EXPECT_EQ(UINT(GMEM_INVALID_HANDLE), GlobalFlags(drop)) << "the drop handle was not released";
    EXPECT_FALSE(ShownBalloon().shown);
}

// Files named on the command line reach the dialog as its creation parameter
// and are hashed once it shows, as a dropped file is: a relative path from
// the working folder; a missing one, a device or a path too long for the
// Input box leave the window empty, with a balloon that says why.
class GivenOnTheCommandLine : public DialogFixture {
protected:
    // The dialog made again with these paths, its posted start-up handled.
    void StartWith(const std::vector<std::wstring>& paths)
    {
        DestroyWindow(window);
        pointers.clear();
        for (const std::wstring& path : paths)
            pointers.push_back(path.c_str());
        files = {pointers.data(), uint32_t(pointers.size())};
        window = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDialogProc,
                                    reinterpret_cast<LPARAM>(&files));
        ASSERT_NE(nullptr, window);
        PumpUntil([] { return false; }, 0.3);
    }

    std::vector<const wchar_t*> pointers;
    GivenFiles files;
};

TEST_F(GivenOnTheCommandLine, RelativePathIsHashedFromTheWorkingFolder)
{
    WriteFile("named here.txt", "named on the command line");
    StartWith({L"named here.txt"});
    EXPECT_EQ(PathOf("named here.txt"), Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults("named on the command line"), Results());
    EXPECT_FALSE(ShownBalloon().shown);
}

TEST_F(GivenOnTheCommandLine, RefusedPathLeavesTheWindowEmpty)
{
    const struct {
        std::wstring path;
        DWORD error;
    } refusals[] = {
        {WideFolder() + L"\\missing.bin", ERROR_FILE_NOT_FOUND},
        {L"CON", ERROR_INVALID_NAME},
        {L"\\\\.\\PhysicalDrive0", ERROR_INVALID_NAME},
        {WideFolder() + L"\\" + std::wstring(600, L'x'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& refused : refusals) {
        SCOPED_TRACE(Utf8(refused.path.substr(0, 80)));
        StartWith({refused.path});
        EXPECT_EQ("", Text(IDC_INPUT));
        EXPECT_EQ(std::vector<std::string>(11, ""), Results());
        Balloon balloon = ShownBalloon();
        ASSERT_TRUE(balloon.shown);
        EXPECT_EQ("This file cannot be hashed", balloon.title);
        EXPECT_EQ(TTI_ERROR, balloon.icon);
        std::wstring reason = SystemReason(refused.error);
        ASSERT_FALSE(reason.empty());
        EXPECT_EQ(reason, balloon.text.substr(balloon.text.find(L'\n') + 1)) << Utf8(balloon.text);
    }
}

// A dialog made without files (as every other test makes it) reads nothing.
TEST_F(GivenOnTheCommandLine, NoneGivenNothingHashed)
{
    StartWith({});
    EXPECT_EQ("", Text(IDC_INPUT));
    EXPECT_EQ(std::vector<std::string>(11, ""), Results());
    EXPECT_FALSE(ShownBalloon().shown);
}

TEST_F(MainDialog, SecondDropReplacesTheFirst)
{
    std::string first = WriteFile("first.txt", "first file");
    std::string second = WriteFile("second.txt", std::string("\0\1\2 binary", 10));
    Drop({first});
    Drop({second});
    EXPECT_EQ(second, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults(std::string("\0\1\2 binary", 10)), Results());
}

TEST_F(MainDialog, DropWithoutHandleIsIgnored)
{
    Type("kept");
    std::vector<std::string> before = Results();
    SendMessageA(window, WM_DROPFILES, 0, 0);
    EXPECT_EQ("kept", Text(IDC_INPUT));
    EXPECT_EQ(before, Results());
}

TEST_F(MainDialog, CancelledOpenFileDialogChangesNothing)
{
    Type("kept");
    std::vector<std::string> before = Results();
    bool mainEnabled = false;
    ModalAnswerer cancel(window, [&](HWND dialog) {
        mainEnabled = IsWindowEnabled(window);  // the open-file dialog has no owner
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Click(IDC_BROWSE);
    ASSERT_TRUE(cancel.Answered()) << "no open-file dialog showed up";
    EXPECT_TRUE(mainEnabled);
    EXPECT_EQ("kept", Text(IDC_INPUT));
    EXPECT_EQ(before, Results());
}

// The file-name field of the open-file dialog, whichever form the platform uses.
HWND FileNameField(HWND dialog)
{
    const int fields[] = {0x47C /* cmb13 */, 0x480 /* edt1 */};
    for (int field : fields)
        if (HWND control = GetDlgItem(dialog, field))
            return control;
    return nullptr;
}

// A folder named in scripts outside the ANSI code page, Cyrillic and Japanese,
// holding one file; its wide path.
std::wstring MakeUnicodeFile(const std::wstring& folder, const std::string& content)
{
    std::wstring wideFolder = folder + L"\\\u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C\u8A9E";
    CreateDirectoryW(wideFolder.c_str(), NULL);
    std::wstring path = wideFolder + L"\\\u0444\u0430\u0439\u043B.bin";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, content.data(), content.size(), &written, NULL);
    CloseHandle(file);
    return path;
}

TEST_F(MainDialog, DroppedUnicodePathIsShownAndHashed)
{
    std::wstring path = MakeUnicodeFile(WideFolder(), "unicode named");
    DropWide(path);
    EXPECT_EQ(path, InputTextWide());
    EXPECT_EQ(ExpectedResults("unicode named"), Results());
}

TEST_F(MainDialog, FileChosenInTheOpenFileDialogIsHashed)
{
    std::wstring path = MakeUnicodeFile(WideFolder(), "chosen content");
    std::string prefill;
    ModalAnswerer choose(window, [&](HWND dialog) {
        HWND field = FileNameField(dialog);
        prefill = WindowText(field);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    });
    Type("earlier text");
    Click(IDC_BROWSE);
    ASSERT_TRUE(choose.Answered()) << "no open-file dialog showed up";
    // The field starts with what the shared text buffer last held: the Input text.
    EXPECT_EQ("earlier text", prefill);
    EXPECT_EQ(path, InputTextWide());
    EXPECT_EQ(ExpectedResults("chosen content"), Results());
}

}  // namespace
