#include "clipboard_match.h"
#include <string.h>
#include <commctrl.h>
#include "balloon.h"
#include "hash_text.h"
#include "resource_ids.h"
#include "result_boxes.h"

// Indexed by ResultMark; the unmarked box keeps the system's colours. The ink
// of the check and the cross is dark on either colour, also in grey.
static const COLORREF MarkColors[] = {0, RGB(144, 238, 144), RGB(255, 150, 150)};
static const COLORREF InkColors[] = {0, RGB(0, 100, 0), RGB(150, 0, 0)};
enum { MarkCount = sizeof MarkColors / sizeof MarkColors[0] };

// The labels the window shows beside its boxes, in DigestTable order.
static const char* const ResultLabels[DigestCount] = {
    "Adler32", "CRC16", "CRC16CCITT", "CRC32", "CRC32b", "MD2", "MD4", "MD5", "SHA-0", "SHA-1", "SHA-256",
};

enum { MarkWordsCapacity = 160 };

static HBRUSH MarkBrushes[MarkCount];
static PastedHash ClipboardHash;
static ResultMark ShownMarks[DigestCount];
static char MarkWords[MarkWordsCapacity];
static bool MarksPending;
static bool WordsUnsaid;   // while another program is in front

// Only ASCII matters to a hash; the spaces and quotes that pages use are
// taken as their ASCII forms, every other character as one byte that is
// neither a digit nor a separator.
static char NarrowCharacter(wchar_t c)
{
    if (c < 0x80)
        return char(c);
    // The no-break space, the typographic ones (en and em quads and spaces to
    // the hair space), the narrow no-break, the mathematical and the ideographic space.
    if (c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000)
        return ' ';
    if (c == 0x2018 || c == 0x2019)
        return '\'';
    if (c == 0x201C || c == 0x201D)
        return '"';
    return '\x80';
}

static size_t NarrowPastedText(const wchar_t* wide, size_t capacity, char* text)
{
    size_t length = 0;
    while (length < capacity && wide[length] != L'\0') {
        text[length] = NarrowCharacter(wide[length]);
        length++;
    }
    return length;
}

static void ReadClipboardHash(HWND window)
{
    static char PastedText[LongestPastedText + 1];
    ReadPastedHash("", 0, &ClipboardHash);
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(window))
        return;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* wide = data != NULL ? static_cast<const wchar_t*>(GlobalLock(data)) : NULL;
    if (wide != NULL) {
        // One character more than is looked at, so a longer text shows as too long.
        size_t capacity = GlobalSize(data) / sizeof(wchar_t);
        if (capacity > LongestPastedText + 1)
            capacity = LongestPastedText + 1;
        ReadPastedHash(PastedText, NarrowPastedText(wide, capacity, PastedText), &ClipboardHash);
        GlobalUnlock(data);
    }
    CloseClipboard();
}

static int RowOfBox(int control)
{
    for (int row = 0; row < DigestCount; row++)
        if (ResultBoxTable[row] == control)
            return row;
    return -1;
}

// The box the words are about: the last marked one, so that the balloon below
// it covers no other; the Input box when none is marked.
static int BoxOfWords()
{
    for (int row = DigestCount - 1; row >= 0; row--)
        if (ShownMarks[row] != ResultUnmarked)
            return ResultBoxTable[row];
    return IDC_INPUT;
}

static void WideWords(wchar_t* words)
{
    MultiByteToWideChar(CP_ACP, 0, MarkWords, -1, words, MarkWordsCapacity);
}

// At a marked box, or at the Input box when the words say why nothing is
// marked. The marks of one comparison are all matches or all mismatches.
static void SayMarks(HWND window, int control)
{
    int row = RowOfBox(control);
    ResultMark mark = row >= 0 ? ShownMarks[row] : ResultUnmarked;
    const wchar_t* title = mark == ResultMatches ? L"Match" : mark == ResultDiffers ? L"No match" : L"Not compared";
    int icon = mark == ResultMatches ? TTI_INFO : mark == ResultDiffers ? TTI_ERROR : TTI_WARNING;
    wchar_t words[MarkWordsCapacity];
    WideWords(words);
    ShowBalloon(window, control, BalloonBrief, icon, title, words);
}

// New words are said at once while the window is in front; otherwise when it
// comes to the front.
static void TellMarks(HWND window)
{
    WordsUnsaid = false;
    if (MarkWords[0] == '\0')
        return;
    if (GetForegroundWindow() == window)
        SayMarks(window, BoxOfWords());
    else
        WordsUnsaid = true;
}

static void CompareResults(HWND window)
{
    // One character more than the longest result, so a longer text is not taken for one.
    char texts[DigestCount][LongestDigestHex + 2];
    const char* results[DigestCount];
    for (int row = 0; row < DigestCount; row++) {
        GetDlgItemTextA(window, ResultBoxTable[row], texts[row], sizeof texts[row]);
        results[row] = texts[row];
    }
    ResultMark marks[DigestCount];
    MarkResults(ClipboardHash, results, marks);
    for (int row = 0; row < DigestCount; row++) {
        if (marks[row] == ShownMarks[row])
            continue;
        ShownMarks[row] = marks[row];
        InvalidateRect(GetDlgItem(window, ResultBoxTable[row]), NULL, TRUE);
    }
    char words[MarkWordsCapacity];
    DescribeMarks(ClipboardHash, marks, ResultLabels, words, sizeof words);
    if (strcmp(words, MarkWords) == 0)
        return;
    // Words that no longer hold are taken back.
    wchar_t said[MarkWordsCapacity];
    WideWords(said);
    if (BalloonShowsText(window, said))
        HideBalloon(window);
    strcpy(MarkWords, words);
    TellMarks(window);
}

// The side of the square that holds a box's check or cross: five sixths of a
// one-line box's inside height, which follows its text's, so it scales with
// the font and the display.
static int MarkSide;

// The check or the cross at the right end of the box, a quarter of its size
// in from the edge, in strokes that scale with it.
static void DrawMark(HWND box, ResultMark mark)
{
    if (mark == ResultUnmarked)
        return;
    int size = MarkSide;
    RECT client;
    GetClientRect(box, &client);
    int left = client.right - size - size / 4;
    int top = (client.bottom - size) / 2;
    HDC dc = GetDC(box);
    HPEN pen = CreatePen(PS_SOLID, size / 6 > 2 ? size / 6 : 2, InkColors[mark]);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // A check's two strokes, or a cross's two diagonals.
    POINT strokes[] = {{left, top + size / 2}, {left + size / 3, top + size - 1}, {left + size - 1, top},
                       {left, top}, {left + size - 1, top + size - 1}, {left + size - 1, top}, {left, top + size - 1}};
    DWORD counts[] = {3, 2, 2};
    if (mark == ResultMatches)
        Polyline(dc, strokes, 3);
    else
        PolyPolyline(dc, strokes + 3, counts + 1, 2);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(box, dc);
}

// A box that wraps its text (SHA-256's) leaves room for the mark at its
// right, so that its first line never runs under it; the text still takes
// two lines. A one-line box's result ends well before the mark.
static void KeepRoomForMark(HWND box)
{
    if (GetWindowLongW(box, GWL_STYLE) & ES_MULTILINE)
        SendMessageW(box, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, MarkSide + MarkSide / 2));
}

static LRESULT CALLBACK ResultBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR row,
                                      DWORD_PTR)
{
    switch (message) {
    case WM_PAINT: {
        LRESULT painted = DefSubclassProc(box, message, wParam, lParam);
        DrawMark(box, ShownMarks[row]);
        return painted;
    }
    case WM_SETFOCUS:
        if (ShownMarks[row] != ResultUnmarked && MarkWords[0] != '\0')
            SayMarks(GetParent(box), ResultBoxTable[row]);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(box, ResultBoxProc, row);
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

void StartClipboardMatch(HWND window)
{
    for (int mark = ResultMatches; mark < MarkCount; mark++)
        MarkBrushes[mark] = CreateSolidBrush(MarkColors[mark]);
    RECT inside;
    GetClientRect(GetDlgItem(window, ResultBoxTable[0]), &inside);
    MarkSide = inside.bottom * 5 / 6;
    for (int row = 0; row < DigestCount; row++) {
        ShownMarks[row] = ResultUnmarked;
        HWND box = GetDlgItem(window, ResultBoxTable[row]);
        KeepRoomForMark(box);
        SetWindowSubclass(box, ResultBoxProc, row, 0);
    }
    MarkWords[0] = '\0';
    MarksPending = false;
    WordsUnsaid = false;
    AddClipboardFormatListener(window);
    ReadClipboardHash(window);
}

void StopClipboardMatch(HWND window)
{
    RemoveClipboardFormatListener(window);
    for (int mark = ResultMatches; mark < MarkCount; mark++) {
        DeleteObject(MarkBrushes[mark]);
        MarkBrushes[mark] = NULL;
    }
}

void OnClipboardUpdate(HWND window)
{
    ReadClipboardHash(window);
    CompareResults(window);
}

void OnResultBoxChanged(HWND window)
{
    CompareResults(window);
    if (!MarksPending && PostMessageA(window, MarkResultsMessage, 0, 0))
        MarksPending = true;
}

void UpdateResultMarks(HWND window)
{
    MarksPending = false;
    CompareResults(window);
}

void OnWindowActivated(HWND window, WPARAM state)
{
    if (LOWORD(state) != WA_INACTIVE && WordsUnsaid)
        TellMarks(window);
}

INT_PTR ColorResultBox(HDC dc, HWND control)
{
    int row = RowOfBox(GetDlgCtrlID(control));
    if (row < 0 || ShownMarks[row] == ResultUnmarked)
        return 0;
    SetBkColor(dc, MarkColors[ShownMarks[row]]);
    return reinterpret_cast<INT_PTR>(MarkBrushes[ShownMarks[row]]);
}
