#include "file_sign.h"
#include <commctrl.h>
#include "amount_text.h"
#include "resource_ids.h"

static const char SignWord[] = "file, ";
enum { SignCapacity = sizeof SignWord + ByteSizeTextCapacity };

static char SignText[SignCapacity];
static bool SignShown;
static int SignWidth;        // pixels of the margin the sign takes, its gaps included
static DWORD PlainMargins;   // the box's own, put back when the sign goes

static HGDIOBJ SelectBoxFont(HDC dc, HWND input)
{
    return SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(input, WM_GETFONT, 0, 0)));
}

// In grey, like a hint: it is no part of the text that the box holds. The
// box has painted the margin with its background.
static void DrawSign(HWND input)
{
    HDC dc = GetDC(input);
    HGDIOBJ oldFont = SelectBoxFont(dc, input);
    RECT client;
    GetClientRect(input, &client);
    client.right -= SignWidth - SignWidth * 7 / 8;
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, SignText, -1, &client, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(input, dc);
}

static void SetRightMargin(HWND input, int width)
{
    SendMessageW(input, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width));
    InvalidateRect(input, NULL, TRUE);
}

static LRESULT CALLBACK InputProc(HWND input, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT) {
        LRESULT painted = DefSubclassProc(input, message, wParam, lParam);
        if (SignShown)
            DrawSign(input);
        return painted;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(input, InputProc, 0);
    return DefSubclassProc(input, message, wParam, lParam);
}

void StartFileSign(HWND window)
{
    HWND input = GetDlgItem(window, IDC_INPUT);
    SignShown = false;
    PlainMargins = DWORD(SendMessageW(input, EM_GETMARGINS, 0, 0));
    SetWindowSubclass(input, InputProc, 0, 0);
}

void ShowFileSign(HWND window, uint64_t size)
{
    lstrcpyA(SignText, SignWord);
    FormatByteSize(size, SignText + sizeof SignWord - 1);
    SignShown = true;
    // The path keeps clear of the sign and of a gap on either side of it.
    HWND input = GetDlgItem(window, IDC_INPUT);
    HDC dc = GetDC(input);
    HGDIOBJ oldFont = SelectBoxFont(dc, input);
    RECT text = {};
    DrawTextA(dc, SignText, -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(input, dc);
    SignWidth = text.right * 8 / 7;
    SetRightMargin(input, SignWidth);
}

void HideFileSign(HWND window)
{
    if (!SignShown)
        return;
    SignShown = false;
    SetRightMargin(GetDlgItem(window, IDC_INPUT), HIWORD(PlainMargins));
}
