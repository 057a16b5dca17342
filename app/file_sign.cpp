#include "file_sign.h"
#include <commctrl.h>
#include "amount_text.h"
#include "resource_ids.h"

static wchar_t SignText[ByteSizeTextCapacity];
static bool SignShown;
static DWORD PlainMargins;   // the box's own, put back when the sign goes

// The sign's parts, in pixels of the box's font: a gap, the page, a gap, the
// size, a gap.
struct SignLayout {
    int gap;
    int pageWidth;
    int pageHeight;
    int width;
};
static SignLayout Layout;   // of SignText in the box's font

static SignLayout LayoutSign(HDC dc)
{
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SIZE text = {};
    GetTextExtentPoint32W(dc, SignText, lstrlenW(SignText), &text);
    SignLayout layout;
    layout.gap = metrics.tmAveCharWidth / 2 > 2 ? metrics.tmAveCharWidth / 2 : 2;
    layout.pageHeight = metrics.tmAscent;
    layout.pageWidth = layout.pageHeight * 3 / 4;
    layout.width = 3 * layout.gap + layout.pageWidth + text.cx;
    return layout;
}

// A page with its upper right corner folded, as files are drawn.
static void DrawPage(HDC dc, int left, int top, int width, int height)
{
    int fold = width / 3;
    POINT outline[] = {{left, top}, {left + width - fold, top}, {left + width - 1, top + fold},
                       {left + width - 1, top + height - 1}, {left, top + height - 1}, {left, top}};
    POINT corner[] = {{left + width - fold, top}, {left + width - fold, top + fold}, {left + width - 1, top + fold}};
    Polyline(dc, outline, sizeof outline / sizeof outline[0]);
    Polyline(dc, corner, sizeof corner / sizeof corner[0]);
}

static void DrawSign(HWND input)
{
    HDC dc = GetDC(input);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(input, WM_GETFONT, 0, 0)));
    const SignLayout& layout = Layout;
    RECT client;
    GetClientRect(input, &client);
    RECT area = {client.right - layout.width, client.top, client.right, client.bottom};
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    COLORREF ink = GetSysColor(COLOR_GRAYTEXT);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    DrawPage(dc, area.left + layout.gap, (client.bottom - layout.pageHeight) / 2, layout.pageWidth,
             layout.pageHeight);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetTextColor(dc, ink);
    SetBkMode(dc, TRANSPARENT);
    RECT text = {area.left + 2 * layout.gap + layout.pageWidth, client.top, client.right - layout.gap, client.bottom};
    DrawTextW(dc, SignText, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(input, dc);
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
    char text[ByteSizeTextCapacity];
    FormatByteSize(size, text);
    MultiByteToWideChar(CP_ACP, 0, text, -1, SignText, ByteSizeTextCapacity);
    SignShown = true;
    // The path keeps clear of the sign.
    HWND input = GetDlgItem(window, IDC_INPUT);
    HDC dc = GetDC(input);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(input, WM_GETFONT, 0, 0)));
    Layout = LayoutSign(dc);
    SelectObject(dc, oldFont);
    ReleaseDC(input, dc);
    SendMessageW(input, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, Layout.width));
    InvalidateRect(input, NULL, TRUE);
}

void HideFileSign(HWND window)
{
    if (!SignShown)
        return;
    SignShown = false;
    HWND input = GetDlgItem(window, IDC_INPUT);
    SendMessageW(input, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, HIWORD(PlainMargins)));
    InvalidateRect(input, NULL, TRUE);
}
