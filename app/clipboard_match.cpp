#include "clipboard_match.h"
#include "digest_panel.h"
#include "hash_text.h"

// Indexed by ResultMark; the unmarked box keeps the system's colours.
static const COLORREF MarkColors[] = {0, RGB(144, 238, 144), RGB(255, 150, 150)};
enum { MarkCount = sizeof MarkColors / sizeof MarkColors[0] };

static HBRUSH MarkBrushes[MarkCount];
static char ClipboardHash[LongestDigestHex + 1];
static ResultMark ShownMarks[DigestCount];
static bool MarksPending;

// Only ASCII matters to a hash: every other character stands as one byte that
// is neither a digit nor a separator.
static size_t NarrowPastedText(const wchar_t* wide, size_t capacity, char* text)
{
    size_t length = 0;
    while (length < capacity && wide[length] != L'\0') {
        text[length] = wide[length] < 0x80 ? char(wide[length]) : '\x80';
        length++;
    }
    return length;
}

static void ReadClipboardHash(HWND window)
{
    static char PastedText[LongestPastedText + 1];
    ClipboardHash[0] = '\0';
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(window))
        return;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* wide = data != NULL ? static_cast<const wchar_t*>(GlobalLock(data)) : NULL;
    if (wide != NULL) {
        // One character more than is looked at, so a longer text shows as too long.
        size_t capacity = GlobalSize(data) / sizeof(wchar_t);
        if (capacity > LongestPastedText + 1)
            capacity = LongestPastedText + 1;
        ReadPastedHash(PastedText, NarrowPastedText(wide, capacity, PastedText), ClipboardHash);
        GlobalUnlock(data);
    }
    CloseClipboard();
}

void StartClipboardMatch(HWND window)
{
    for (int mark = ResultMatches; mark < MarkCount; mark++)
        MarkBrushes[mark] = CreateSolidBrush(MarkColors[mark]);
    for (ResultMark& mark : ShownMarks)
        mark = ResultUnmarked;
    MarksPending = false;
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

INT_PTR ColorResultBox(HDC dc, HWND control)
{
    int id = GetDlgCtrlID(control);
    for (int row = 0; row < DigestCount; row++) {
        if (ResultBoxTable[row] != id || ShownMarks[row] == ResultUnmarked)
            continue;
        SetBkColor(dc, MarkColors[ShownMarks[row]]);
        return reinterpret_cast<INT_PTR>(MarkBrushes[ShownMarks[row]]);
    }
    return 0;
}
